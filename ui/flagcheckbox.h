#pragma once

#include <QCheckBox>

// A check box with the reader's three flag states: 0 cleared, 1 ticked, 2 greyed.
// Qt numbers its states differently (Unchecked 0, PartiallyChecked 1, Checked 2), so the
// flag state is always mapped, never cast: a tick by the user must read as 1.
// Only code sets the greyed state (a reader or a file may hold 2); a click by the
// user toggles between cleared and ticked, and from greyed goes to ticked.
class FlagCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    int state() const { return flagState(checkState()); }
    void setState(int state) { setCheckState(qtState(state)); }

    static int flagState(Qt::CheckState state) {
        switch (state) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        case Qt::Unchecked:
            break;
        }
        return 0;
    }
    static Qt::CheckState qtState(int state) {
        switch (state) {
        case 1:
            return Qt::Checked;
        case 2:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
        }
    }

protected:
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};
