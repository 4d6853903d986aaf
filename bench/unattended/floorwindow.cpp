// The toolkit's floor for the unattended run: a bare Qt main window of the program's size
// that is shown, becomes active and ends, with nothing else in it. With --label it shows
// one line of text, so that the toolkit's font set-up is counted too. With --stay it stays open
// once active, for the first-paint probe (firstpaint.cpp) to end it.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

namespace {
class FloorWindow : public QMainWindow {
public:
    bool stay = false;

protected:
    void changeEvent(QEvent* event) override {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && !stay)
            QCoreApplication::exit(0);
    }
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FloorWindow window;
    window.resize(625, 546);
    window.stay = QCoreApplication::arguments().contains(QStringLiteral("--stay"));
    if (QCoreApplication::arguments().contains(QStringLiteral("--label")))
        window.setCentralWidget(new QLabel(QStringLiteral("Velcon Configuration Utility")));
    window.show();
    window.activateWindow();
    return app.exec();
}
