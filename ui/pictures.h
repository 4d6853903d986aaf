// The pictures of the program's windows: the program's icon, the maker's logo and banner, the
// toolbar's Open and Save. They are built into the program as pixels, so that showing one
// reads no file and decodes nothing: a PNG would also make the toolkit load every image plugin
// it has, to ask each whether it claims the format. Each comes twice: as designed, and drawn
// with twice the pixels for screens of higher density, where the first would be enlarged and
// blurred.
#pragma once

#include <QIcon>
#include <QPixmap>

class QLabel;

enum class Picture { App, Logo, Banner, Open, Save };

// The picture, pixel for pixel as its PNG file reads; null if the build lacks it.
QPixmap picture(Picture which);
// The picture for a screen of devicePixelRatio: above 1, the one drawn with twice the pixels,
// carrying the ratio 2, so that it is shown the same size and never enlarged.
QPixmap picture(Picture which, qreal devicePixelRatio);
// The picture as an icon (window icons, toolbar buttons): each screen takes the one that fits
// its density.
QIcon pictureIcon(Picture which);
// Shows the picture in a label that stretches it to fit, in the density of the label's screen.
void showPicture(QLabel* label, Picture which);
