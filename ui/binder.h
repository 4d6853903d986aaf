#pragma once

#include <QList>
#include <QMetaObject>

class Control;
class Form;
class FormModel;
class ListControl;
class QComboBox;
class QMainWindow;
class QObject;

// Binds the window's widgets to the form's model, each by its name: what a person does goes
// to the model (whose rules then run), and what the rules change is shown in the widgets.
// Showing a change never hands it back to the model, so no rule runs twice. The window also
// tells the model's rules when a person leaves one of the checked fields.
class Binder {
public:
    Binder(FormModel& model, Form& form, QMainWindow& window);
    // The widgets outlive the binder (the window deletes them last): their signals stop here.
    ~Binder();
    Binder(const Binder&) = delete;
    Binder& operator=(const Binder&) = delete;

private:
    void bind(Control& control, QObject* widget);
    static void showItems(const ListControl& items, QComboBox* list);
    void installLeavingChecks(Form& form, QMainWindow& window);

    // While a change of the model is being shown: the widgets' own signals are not the
    // person's input then.
    bool showing_ = false;
    QList<QMetaObject::Connection> connections_;
};
