#pragma once

#include <QCheckBox>

// A check box with the reader's three flag states: 0 cleared, 1 ticked, 2 greyed.
// Only code sets the greyed state (a reader or a file may hold 2); a click by the
// user toggles between cleared and ticked, and from greyed goes to ticked.
class FlagCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    int state() const { return static_cast<int>(checkState()); }
    void setState(int state) { setCheckState(static_cast<Qt::CheckState>(state)); }

protected:
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};
