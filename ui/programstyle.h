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

#include <QColor>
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

// The contrast ratio of two colours as the Web Content Accessibility Guidelines count it: from 1
// (the same) to 21 (black on white). Readable text needs 4.5.
double contrastRatio(const QColor& a, const QColor& b);

// The contrast that readable text needs against what lies behind it.
inline constexpr double kReadableContrast = 4.5;

// colour, made lighter or darker in its own hue only as far as it needs to stand out from
// background by ratio; colour itself where it already does.
QColor readableColour(const QColor& colour, const QColor& background, double ratio);

// The dynamic property, set in the .ui files, that gives a label or frame a text colour of its
// own: a palette role ("Highlight") or a colour ("#c00000").
inline constexpr char kTextColourProperty[] = "textColour";

// The colour that widget's textColour property names, in widget's palette; invalid for none.
QColor namedTextColour(const QWidget* widget);

// Draws widget's text (and a frame's lines) in colour, enabled and disabled alike: through its
// palette, as a style sheet would cost a parse for each widget.
void setTextColour(QWidget* widget, const QColor& colour);
