// Turns the program's pictures into C++ source at build time:
//   tormelin_pixels OUTPUT.cpp NAME=PICTURE.png...
// writes OUTPUT.cpp with one PicturePixels entry a picture (ui/picturepixels.h): its name, size,
// the image format the picture reads as, and its pixels as 32-bit words (0xAARRGGBB).
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

// The formats whose pixels are 32-bit words; a picture reading as another is converted to
// ARGB32.
QImage asWords(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(QImage::Format_ARGB32);
    }
}

QByteArray entry(const QString& name, const QImage& image, int index) {
    QString text = QString::asprintf("const quint32 kWords%d[] = {\n", index);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            text += QString::asprintf("0x%08x,%s", line[x], (x + 1) % 8 ? " " : "\n");
    }
    text += QString::asprintf("};\nconstexpr PicturePixels kPicture%d{\"%s\", %d, %d, "
                              "QImage::Format(%d), kWords%d};\n\n",
                              index, qPrintable(name), image.width(), image.height(),
                              int(image.format()), index);
    return text.toLatin1();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp NAME=PICTURE.png...\n", argv[0]);
        return 2;
    }
    QByteArray source =
        "// Made by tormelin_pixels from the pictures in ui/resources; not edited.\n"
        "#include \"ui/picturepixels.h\"\n\nnamespace {\n\n";
    QByteArray table = "} // namespace\n\nconst PicturePixels* const kPicturePixels[] = {";
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(u'=');
        if (equals <= 0) {
            std::fprintf(stderr, "%s: not NAME=PICTURE.png: %s\n", argv[0], argv[i]);
            return 2;
        }
        const QImage image(argument.mid(equals + 1));
        if (image.isNull()) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0],
                         qPrintable(argument.mid(equals + 1)));
            return 1;
        }
        source += entry(argument.left(equals), asWords(image), i);
        table += QString::asprintf("&kPicture%d, ", i).toLatin1();
    }
    source += table + "nullptr};\n";
    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly) || output.write(source) != source.size()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
