#pragma once

#include <QIcon>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QMainWindow;
class QTabWidget;
class QWidget;
class TabPages;
namespace Ui {
class frmMain;
}

// The toolbar's image list: pictures by key. The window holds one as imlToolbarIcons.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr) : QObject(parent) {}

    void add(const QString& key, const QIcon& icon) { icons_.insert(key, icon); }
    QIcon icon(const QString& key) const { return icons_.value(key); }
    QStringList keys() const { return icons_.keys(); }

private:
    QMap<QString, QIcon> icons_;
};

// The dynamic property that carries a toolbar button's key ("Open", "Save").
inline constexpr char kToolbarKeyProperty[] = "key";

// Builds frmMain's widgets from the .ui: Ui::frmMain::setupUi, compiled once, in
// frmmain_form.cpp. The generated function is some 800 lines; every file that called it would
// compile its own copy.
void setUpFrmMainForm(QMainWindow* window, Ui::frmMain& ui);

// Completes frmMain after setupUi with what a .ui file cannot hold: the window icon
// (ui/pictures.h), the named menu separators, the toolbar keys and its image list, the status
// bar panels, the holder fields kept from the focus and (once assistive technology is on) from
// screen readers, the window flags and size, and a placeholder for Quorvex1 when the window has
// none yet. What the form's model
// holds (texts, states, lists, enabled and shown) the widgets take from it when the binder
// binds them.
void completeFrmMainLayout(QMainWindow* window, Ui::frmMain& ui);

// Completes a tab page just made (TabPages) as completeFrmMainLayout the window: the typing
// limits and lists, the pictures of the About page, the maker's web address in the captions,
// the lists named for screen readers.
void completeTabPage(TabPages& pages, QWidget* page);

// Gives the captions and frames under `within` (the window before its first frame, or a tab page
// made later) their colours (the textColour property).
void colourCaptions(QWidget* within, QTabWidget* tabs, TabPages& pages);
