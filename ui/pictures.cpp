#include "ui/pictures.h"

#include "ui/picturepixels.h"

#include <QByteArray>
#include <QLabel>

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

QPixmap builtIn(const QByteArray& name) {
    for (const PicturePixels* const* pixels = kPicturePixels; *pixels; ++pixels) {
        const PicturePixels& p = **pixels;
        if (name != p.name)
            continue;
        // The image only looks at the built-in pixels; the pixmap takes a copy of them.
        const QImage image(reinterpret_cast<const uchar*>(p.words), p.width, p.height,
                           p.width * qsizetype(sizeof(quint32)), p.format);
        return QPixmap::fromImage(image);
    }
    return {};
}

QPixmap doubleDensity(Picture which) {
    QPixmap pixmap = builtIn(QByteArray(fileName(which)) + "@2x");
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

} // namespace

QPixmap picture(Picture which) {
    return builtIn(fileName(which));
}

QPixmap picture(Picture which, qreal devicePixelRatio) {
    return devicePixelRatio > 1 ? doubleDensity(which) : picture(which);
}

QIcon pictureIcon(Picture which) {
    QIcon icon(picture(which));
    icon.addPixmap(doubleDensity(which));
    return icon;
}

void showPicture(QLabel* label, Picture which) {
    label->setPixmap(picture(which, label->devicePixelRatioF()));
}
