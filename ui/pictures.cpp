#include "ui/pictures.h"

#include "ui/picturepixels.h"

#include <cstring>

namespace {

const char* fileName(Picture which) {
    switch (which) {
    case Picture::App:
        return "app";
    case Picture::Logo:
        return "logo";
    case Picture::Banner:
        return "banner";
    case Picture::Open:
        return "open";
    case Picture::Save:
        return "save";
    }
    return "";
}

} // namespace

QPixmap picture(Picture which) {
    const char* name = fileName(which);
    for (const PicturePixels* const* pixels = kPicturePixels; *pixels; ++pixels) {
        const PicturePixels& p = **pixels;
        if (std::strcmp(p.name, name) != 0)
            continue;
        // The image only looks at the built-in pixels; the pixmap takes a copy of them.
        const QImage image(reinterpret_cast<const uchar*>(p.words), p.width, p.height,
                           p.width * qsizetype(sizeof(quint32)), p.format);
        return QPixmap::fromImage(image);
    }
    return {};
}

QIcon pictureIcon(Picture which) {
    return QIcon(picture(which));
}
