// The toolkit's floor for the unattended run: a bare Qt main window of the program's size
// that is shown, becomes active and ends, with nothing else in it.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>

namespace {
class FloorWindow : public QMainWindow {
protected:
    void changeEvent(QEvent* event) override {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow())
            QCoreApplication::exit(0);
    }
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FloorWindow window;
    window.resize(625, 546);
    window.show();
    window.activateWindow();
    return app.exec();
}
