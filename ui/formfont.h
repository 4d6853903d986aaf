#pragma once

#include <QFont>
#include <QObject>

class QWidget;

// While a Designer form is made into `root`, the application's default font is the form's own
// font, and it is given back after. A QLineEdit lays out its empty text once in the default
// font before it takes its own; in a window whose texts all have a font of their own, that
// looks up and loads a font nothing shows (a fontconfig sort and a font file: about 5 M
// instructions, a fourteenth of an unattended run). Widgets keep the fonts they would have had:
// each takes its parent's, and a form sets its root's font before it makes any widget. A window
// made meanwhile (a menu), which takes the default font, settles its font again at the end.
class FormFontWhileBuilding : public QObject {
public:
    explicit FormFontWhileBuilding(QWidget* root);
    ~FormFontWhileBuilding() override;

protected:
    // The root's font set by the form becomes the default font too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* root_;
    QFont applicationFont_;
};
