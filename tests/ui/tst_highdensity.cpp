// The window's pictures on a screen of higher density (run with QT_SCALE_FACTOR 2 and 1.5): the
// toolbar's pictures, the logo and the banner of the About tab and of the About box are drawn
// from pictures with at least as many pixels as the screen shows, so they are as sharp as the
// screen allows: each is compared, edge for edge, with the same control showing the picture made
// for ordinary screens, which the screen has to enlarge.
#include "formfixture.h"
#include "ui/frmabout.h"
#include "ui/pictures.h"

#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// How sharp a picture is: the mean square of the steps between neighbouring pixels, across and
// down. Enlarging smears an edge's step over several pixels: the steps add up to the same, their
// squares to less.
double sharpness(const QImage& shot) {
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            const QRgb here = image.pixel(x, y);
            for (const QRgb next : {image.pixel(x + 1, y), image.pixel(x, y + 1)})
                for (const int step : {qRed(here) - qRed(next), qGreen(here) - qGreen(next),
                                       qBlue(here) - qBlue(next)})
                    squares += double(step) * step;
        }
    return squares / (image.width() * image.height());
}

} // namespace

class TestHighDensity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void picturesAreSharp_data();
    void picturesAreSharp();

private:
    FormFixture t_;
    std::unique_ptr<FrmAbout> about_;
};

void TestHighDensity::initTestCase() {
    QVERIFY2(qApp->devicePixelRatio() > 1, "run with QT_SCALE_FACTOR above 1");
    t_.start();
    t_.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(t_.window.get()));
    t_.ui().SSTab1->setCurrentWidget(t_.ui().tabAbout);
    about_ = std::make_unique<FrmAbout>(t_.window.get());
    about_->show();
    QVERIFY(QTest::qWaitForWindowExposed(about_.get()));
}

void TestHighDensity::cleanupTestCase() {
    about_.reset();
    t_.window->close();
}

void TestHighDensity::picturesAreSharp_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("which");
    QTest::newRow("toolbar Open") << "tbToolBarOpen" << int(Picture::Open);
    QTest::newRow("toolbar Save") << "tbToolBarSave" << int(Picture::Save);
    QTest::newRow("About tab logo") << "tabAbout/Image2" << int(Picture::Logo);
    QTest::newRow("About tab banner") << "tabAbout/Image1" << int(Picture::Banner);
    QTest::newRow("About box logo") << "frmAbout/Image2" << int(Picture::Logo);
    QTest::newRow("About box banner") << "frmAbout/Image1" << int(Picture::Banner);
}

void TestHighDensity::picturesAreSharp() {
    QFETCH(QString, control);
    QFETCH(int, which);
    const auto picked = static_cast<Picture>(which);

    QWidget* shown = nullptr;
    std::function<void(const QPixmap&)> showOnly;
    std::function<void()> restore;
    if (auto* action = t_.window->findChild<QAction*>(control)) {
        shown = t_.ui().tbToolBar->widgetForAction(action);
        const QIcon icon = action->icon();
        showOnly = [action](const QPixmap& pixmap) { action->setIcon(QIcon(pixmap)); };
        restore = [action, icon] { action->setIcon(icon); };
    } else {
        const QStringList path = control.split(QLatin1Char('/'));
        QWidget* home = path.first() == QLatin1String("frmAbout")
                            ? static_cast<QWidget*>(about_.get())
                            : t_.window->findChild<QWidget*>(path.first());
        auto* label = home->findChild<QLabel*>(path.last());
        QVERIFY(label);
        shown = label;
        const QPixmap pixmap = label->pixmap();
        showOnly = [label](const QPixmap& p) { label->setPixmap(p); };
        restore = [label, pixmap] { label->setPixmap(pixmap); };
    }
    QVERIFY(shown && shown->isVisible());

    // The picture the screen gets has the screen's density.
    const qreal ratio = shown->devicePixelRatioF();
    const QPixmap dense = picture(picked, ratio);
    QCOMPARE(dense.devicePixelRatio(), 2.0);
    QCOMPARE(dense.size(), picture(picked).size() * 2);

    const QImage asShown = shown->grab().toImage();
    showOnly(picture(picked));
    const QImage enlarged = shown->grab().toImage();
    restore();
    QCOMPARE(asShown.size(), enlarged.size());
    const double sharp = sharpness(asShown);
    const double blurred = sharpness(enlarged);
    qInfo("%s at %.1fx: %.1f against %.1f enlarged", qPrintable(control), ratio, sharp, blurred);
    QVERIFY2(sharp > blurred * 1.05, qPrintable(QString::number(sharp / blurred, 'f', 3)));
}

QTEST_MAIN(TestHighDensity)
#include "tst_highdensity.moc"
