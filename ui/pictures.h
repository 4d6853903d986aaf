// The pictures of the program's windows: the program's icon, the maker's logo and banner, the
// toolbar's Open and Save. They are built into the program as pixels, so that showing one
// reads no file and decodes nothing: a PNG would also make the toolkit load every image plugin
// it has, to ask each whether it claims the format.
#pragma once

#include <QIcon>
#include <QPixmap>

enum class Picture { App, Logo, Banner, Open, Save };

// The picture, pixel for pixel as its PNG file reads; null if the build lacks it.
QPixmap picture(Picture which);
// The picture as an icon (window icons, toolbar buttons).
QIcon pictureIcon(Picture which);
