#include "ui/pictures.h"

#include "ui/picturepixels.h"

#include <QByteArray>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>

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

namespace {

// An icon that draws each size from the picture with enough pixels for it: the one with twice
// the pixels reduced, where the picture as designed would have to be enlarged (the toolkit's own
// icons take the designed one for every ratio below 2).
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(Picture which) : PictureIconEngine(which, picture(which)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const bool enlarged =
            size.width() > designedSize_.width() || size.height() > designedSize_.height();
        return (enlarged ? dense() : designed_).pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), shown);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return designed_.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return designed_.availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new PictureIconEngine(*this); }

private:
    PictureIconEngine(Picture which, const QPixmap& designed)
        : which_(which), designedSize_(designed.size()), designed_(designed) {}

    // The picture with twice the pixels, made when a size larger than the designed one is
    // first asked for.
    const QIcon& dense() {
        if (dense_.isNull())
            dense_ = QIcon(builtIn(QByteArray(fileName(which_)) + "@2x"));
        return dense_;
    }

    Picture which_;
    QSize designedSize_;
    QIcon designed_;
    QIcon dense_;
};

} // namespace

QIcon pictureIcon(Picture which) {
    return QIcon(new PictureIconEngine(which));
}

void showPicture(QLabel* label, Picture which) {
    label->setPixmap(picture(which, label->devicePixelRatioF()));
}
