// The program's pictures as pixels, made from ui/resources/*.png when the program is built
// (ui/resources/makepixels.cpp).
#pragma once

#include <QImage>
#include <QtGlobal>

struct PicturePixels {
    const char* name; // the picture's file name without ".png"
    int width;
    int height;
    QImage::Format format; // the format the picture reads as; its pixels are 32-bit words
    const quint32* words;  // width * height, line by line
};

// Every picture, ended by a null pointer.
extern const PicturePixels* const kPicturePixels[];
