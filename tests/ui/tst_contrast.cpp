// The coloured captions of the main window are readable in the palette in use: drawn in the
// light palette and in dark ones (Fusion with a dark palette, and the "darker" scheme of the
// desktop's Qt settings tool), each caption's colour stands out at least 4.5:1 from every colour
// of the window or tab page drawn behind it, hatch lines included; the About box's text too.
#include "formfixture.h"
#include "ui/frmabout.h"

#include <QApplication>
#include <QStyle>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Contrast as the Web Content Accessibility Guidelines count it.
double luminance(const QColor& c) {
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette palette(const QString& name) {
    if (name == QLatin1String("light"))
        return QApplication::style()->standardPalette();
    // Colours by role: window text, button, light, midlight, dark, mid, text, bright text,
    // button text, base, window, shadow, highlight, highlighted text, link.
    const bool fusion = name == QLatin1String("dark");
    const QStringList colours =
        fusion ? QStringList{"#ffffff", "#353535", "#505050", "#424242", "#232323",
                             "#2c2c2c", "#ffffff", "#ff0000", "#ffffff", "#2a2a2a",
                             "#353535", "#141414", "#2a82da", "#000000", "#2a82da"}
               : QStringList{"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e",
                             "#4a4947", "#ffffff", "#ffffff", "#ffffff", "#3d3d3d",
                             "#222020", "#e7e4e0", "#12608a", "#f9f9f9", "#0986d3"};
    const QPalette::ColorRole roles[] = {QPalette::WindowText, QPalette::Button,
                                         QPalette::Light,      QPalette::Midlight,
                                         QPalette::Dark,       QPalette::Mid,
                                         QPalette::Text,       QPalette::BrightText,
                                         QPalette::ButtonText, QPalette::Base,
                                         QPalette::Window,     QPalette::Shadow,
                                         QPalette::Highlight,  QPalette::HighlightedText,
                                         QPalette::Link};
    QPalette dark;
    for (int i = 0; i < colours.size(); ++i)
        dark.setColor(roles[i], QColor(colours.at(i)));
    return dark;
}

// The captions drawn in a colour of their own, and the one drawn over a hatch.
const char* const kCaptions[] = {"Label39",    "Label15", "Label50",   "Label49",
                                 "bFixLenDsp", "Label48", "bStripFac", "Label11",
                                 "Label47",    "Label53", "Label22",   "Label23",
                                 "Label24",    "Label25", "Label40",   "frmAbout/Label1"};

} // namespace

class TestContrast : public QObject {
    Q_OBJECT

private slots:
    void captionsStandOut_data();
    void captionsStandOut();

private:
    FormFixture& windowIn(const QString& paletteName);

    QString paletteName_;
    std::unique_ptr<FormFixture> t_;
};

FormFixture& TestContrast::windowIn(const QString& paletteName) {
    if (paletteName != paletteName_ || !t_) {
        t_.reset();
        QApplication::setPalette(palette(paletteName));
        paletteName_ = paletteName;
        t_ = std::make_unique<FormFixture>();
        t_->start();
        t_->window->show();
        if (!QTest::qWaitForWindowExposed(t_->window.get()))
            qFatal("the window was not shown");
    }
    return *t_;
}

void TestContrast::captionsStandOut_data() {
    QTest::addColumn<QString>("paletteName");
    QTest::addColumn<QString>("caption");
    for (const char* paletteName : {"light", "dark", "darker"})
        for (const char* caption : kCaptions)
            QTest::addRow("%s %s", paletteName, caption) << paletteName << caption;
}

void TestContrast::captionsStandOut() {
    QFETCH(QString, paletteName);
    QFETCH(QString, caption);
    FormFixture& t = windowIn(paletteName);
    // Every tab page made, its tab clicked as a person does.
    t.widgets();
    // "frmAbout/NAME": a caption of the About box.
    std::unique_ptr<FrmAbout> about;
    QWidget* window = t.window.get();
    if (caption.startsWith(QLatin1String("frmAbout/"))) {
        about = std::make_unique<FrmAbout>(t.window.get());
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        window = about.get();
    }
    auto* widget = window->findChild<QWidget*>(caption.section(QLatin1Char('/'), -1));
    QVERIFY(widget);
    QTabWidget* tabs = t.ui().SSTab1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(widget))
            tabs->setCurrentIndex(i);
    QVERIFY(widget->isVisible());

    const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QColor text = widget->palette().color(widget->foregroundRole());
    const QImage drawn = window->grab(place).toImage();
    widget->hide();
    const QImage behind = window->grab(place).toImage();
    widget->show();

    QVERIFY2(drawn != behind, "the caption draws nothing");

    // Every colour that covers a twentieth of what lies behind the caption.
    QHash<QRgb, int> shares;
    for (int y = 0; y < behind.height(); ++y)
        for (int x = 0; x < behind.width(); ++x)
            ++shares[behind.pixel(x, y)];
    double worst = 21;
    QString against;
    for (auto it = shares.cbegin(); it != shares.cend(); ++it) {
        if (it.value() * 20 < behind.width() * behind.height())
            continue;
        const double ratio = contrast(text, QColor(it.key()));
        if (ratio < worst) {
            worst = ratio;
            against = QColor(it.key()).name();
        }
    }
    qInfo("%s: %s on %s, %.2f:1", qPrintable(caption), qPrintable(text.name()), qPrintable(against),
          worst);
    QVERIFY2(worst >= 4.5, qPrintable(QString::number(worst, 'f', 2)));
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
