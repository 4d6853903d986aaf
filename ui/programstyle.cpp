#include "ui/programstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QList>
#include <QMetaEnum>
#include <QPalette>
#include <QPointer>
#include <QStyleOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// An icon of the base style whose pictures are read when it is first drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
    // option, when given, is kept for the reading: it carries the layout direction that picks
    // the arrow's side.
    DeferredIconEngine(QStyle* base, QStyle::StandardPixmap which, const QStyleOption* option)
        : base_(base), which_(which) {
        if (option)
            option_ = *option;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& icon() {
        if (!read_ && base_) {
            icon_ = base_->standardIcon(which_, option_ ? &*option_ : nullptr);
            read_ = true;
        }
        return icon_;
    }

    QPointer<QStyle> base_;
    QStyle::StandardPixmap which_;
    std::optional<QStyleOption> option_;
    QIcon icon_;
    bool read_ = false;
};

} // namespace

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    if (hint == QStyle::SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIconEngine(baseStyle(), which, option));
    return QProxyStyle::standardIcon(which, option, widget);
}

void useProgramStyle() {
    if (dynamic_cast<ProgramStyle*>(QApplication::style()))
        return;
    // The application owns its style. Set before the window's lists exist, the style is theirs
    // from the start: a style set on each list afterwards would rebuild every list's pop-up.
    QApplication::setStyle(new ProgramStyle);
}

namespace {

double linearChannel(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The linear light of each eight-bit channel value, worked out once: the search below asks
// for it at every step.
const std::array<double, 256>& linearEightBitChannels() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> linear{};
        for (int value = 0; value < 256; ++value)
            linear[value] = linearChannel(value / 255.0);
        return linear;
    }();
    return table;
}

// A channel of sixteen bits (QColor keeps them so) that holds an eight-bit value repeated.
double linearSixteenBitChannel(int sixteenBits) {
    constexpr int kEightBitStep = 0x101;
    return sixteenBits % kEightBitStep == 0 ? linearEightBitChannels()[sixteenBits / kEightBitStep]
                                            : linearChannel(sixteenBits / 65535.0);
}

double relativeLuminance(const QColor& colour) {
    const QRgba64 rgb = colour.rgba64();
    return 0.2126 * linearSixteenBitChannel(rgb.red()) +
           0.7152 * linearSixteenBitChannel(rgb.green()) +
           0.0722 * linearSixteenBitChannel(rgb.blue());
}

// In channels of eight bits, as the colour is drawn.
QColor withLightness(const QColor& colour, double lightness) {
    return QColor(QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), lightness).rgb());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

namespace {

QColor searchReadableColour(const QColor& colour, const QColor& background, double ratio) {
    // Away from the background first: a colour lighter than it grows lighter. Where even white
    // (or black) would not do, the other way.
    bool lighter = relativeLuminance(colour) > relativeLuminance(background);
    if (contrastRatio(lighter ? Qt::white : Qt::black, background) < ratio)
        lighter = !lighter;
    // Halving the step between the colour's lightness (not enough) and the end (enough).
    double near = colour.toHsl().lightnessF();
    double far = lighter ? 1.0 : 0.0;
    for (int step = 0; step < 24; ++step) {
        const double middle = (near + far) / 2;
        (contrastRatio(withLightness(colour, middle), background) >= ratio ? far : near) = middle;
    }
    // Rounding to eight bits may take the lightness found back below the ratio.
    QColor readable = withLightness(colour, far);
    const double nudge = lighter ? 1.0 / 255 : -1.0 / 255;
    while (contrastRatio(readable, background) < ratio && far > 0.0 && far < 1.0) {
        far = std::clamp(far + nudge, 0.0, 1.0);
        readable = withLightness(colour, far);
    }
    return readable;
}

} // namespace

QColor readableColour(const QColor& colour, const QColor& background, double ratio) {
    if (contrastRatio(colour, background) >= ratio)
        return colour;
    // Many captions share a colour and what lies behind them: each pair is searched once.
    struct Search {
        quint64 colour;
        quint64 background;
        double ratio;
        bool operator==(const Search&) const = default;
    };
    static QList<std::pair<Search, QColor>> found;
    const Search search{colour.rgba64(), background.rgba64(), ratio};
    for (const auto& [done, readable] : found)
        if (done == search)
            return readable;
    const QColor readable = searchReadableColour(colour, background, ratio);
    found.append({search, readable});
    return readable;
}

QColor namedTextColour(const QWidget* widget) {
    const QString name = widget->property(kTextColourProperty).toString();
    if (name.isEmpty())
        return {};
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    bool isRole = false;
    const int role = roles.keyToValue(name.toLatin1().constData(), &isRole);
    if (isRole)
        return widget->palette().color(QPalette::Active, static_cast<QPalette::ColorRole>(role));
    return QColor(name);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role :
             {widget->foregroundRole(), QPalette::WindowText, QPalette::Text})
            palette.setColor(group, role, colour);
    widget->setPalette(palette);
}
