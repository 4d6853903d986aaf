// The program's style: the platform's own, with two changes made once for the whole program
// (useProgramStyle() before the first window is built).
//  - Lists open as a scrolling pop-up of their visible items, not as a menu over the box:
//    styles that open a menu (Fusion among them) ignore the number of visible items and would
//    fill the screen with 133 keystrokes. A style rather than a style sheet: no sheet is
//    parsed while a window is built.
//  - The toolbar and menu bar extension arrows are drawn from the platform style's pictures
//    only when first shown. The toolkit reads those pictures from PNG files, which makes it
//    load every image plugin it has; the menu bar asks for its arrow when it is made, and the
//    arrow shows only on a window too narrow for its menus.
#pragma once

#include <QProxyStyle>

class ProgramStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes ProgramStyle the application's style; once is enough, later calls do nothing.
void useProgramStyle();
