#pragma once

#include "model/controls.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

class FormModel;
class Messages;
class QComboBox;
class QMainWindow;
class QObject;
class QWidget;
class TabPages;

// The form's controls that a window cannot show: it has no widget of their name, or one of a
// kind that cannot show them (a text field's name on a push button). Such a window is a fault
// of the program, refused whole before anything is bound.
class UnboundControls : public std::runtime_error {
public:
    explicit UnboundControls(const QStringList& names);
    const QStringList& names() const { return names_; }

    // A window built without a widget for a control of the form is a fault of the program:
    // said with the controls' names, on standard error and in a notice.
    void tell(Messages& messages) const;

private:
    QStringList names_;
};

// Binds the window's widgets to the form's model, each by its name: what a person does goes
// to the model (whose rules then run), and what the rules change is shown in the widgets.
// Showing a change never hands it back to the model, so no rule runs twice.
class Binder {
public:
    // Each widget starts as its control in the model stands: text, state, list, enabled and
    // shown come from the model alone, none from the window's layout. Throws UnboundControls,
    // naming every control the window cannot show, and then binds nothing. A control whose
    // widget is on a tab page not made yet (pages) waits for bindPage.
    Binder(FormModel& model, QMainWindow& window, const TabPages* pages = nullptr);
    // The widgets outlive the binder (the window deletes them last): their signals stop here.
    ~Binder();
    Binder(const Binder&) = delete;
    Binder& operator=(const Binder&) = delete;

    // Binds the controls that wait for this page, just made, as the constructor binds the
    // window's; throws UnboundControls, naming each control the page cannot show.
    void bindPage(QWidget* page);

    // The widget that shows the control; null while it is not bound.
    QObject* widgetOf(const Control& control) const;

private:
    // Shows a control's value in its widget; Control::Change::Items asks for all of it.
    using ShowValue = std::function<void(Control::Change)>;

    // What binds a control to a widget; empty when the widget cannot show the control.
    std::function<void()> binding(Control& control, QObject* widget);
    void show(Control& control, QObject* widget, ShowValue showValue);
    static void showItems(const ListControl& items, QComboBox* list);
    // Binds each control to the object of its name, or none when one of them has none it can
    // be shown in.
    void bindAll(const std::vector<Control*>& controls, const QHash<QString, QObject*>& objects);

    // While a change of the model is being shown: the widgets' own signals are not the
    // person's input then.
    bool showing_ = false;
    QList<QMetaObject::Connection> connections_;
    std::map<const Control*, QObject*> widgets_;
    std::map<const QWidget*, std::vector<Control*>> waiting_;
};

// Corrects a field within `within` (the window, or a tab page just made) as its parameter's row
// says when a person leaves it for another control of the window.
void installLeavingChecks(const FormModel& model, const Binder& binder, QWidget& within);
