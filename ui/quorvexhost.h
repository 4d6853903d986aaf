// Quorvex1: the program's hidden instance of the Quorvex card bit filter control.
//
// The control lives in its own plugin, plugins/libquorvex.so in the program's library folders
// (core/programfolders.h; the environment variable TORMELIN_PLUGIN_DIR names another folder). The
// host finds it at start and loads it when it is first needed (the first GET ID), creates the
// control on the main window in place of the window's stand-in, keeps it hidden and calls it only
// by name through the meta-object system. Without the plugin the host is absent: the program
// still starts and every call reports nothing.
#pragma once

#include <QMetaMethod>
#include <QPluginLoader>
#include <QPointer>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

class QuorvexHost {
public:
    // Settles on the plugin file; its first use loads it and places the control, hidden, on
    // form (which then owns it).
    explicit QuorvexHost(QWidget* form);

    QuorvexHost(const QuorvexHost&) = delete;
    QuorvexHost& operator=(const QuorvexHost&) = delete;

    // The file the host loads the control from.
    static QString pluginFile();

    // False when the plugin could not be loaded or the control not created.
    bool isPresent();
    // The control, or null when absent.
    QObject* control();

    // DoTheSplit of the control: the facility and ID bits of hex by mask. fac and id are
    // cleared first; false, with both empty, when the control is absent or the split fails.
    bool doTheSplit(QString mask, QString hex, QString& fac, QString& id);
    // BinaryToDecimal of the control: invalid when bits hold no "1", when the control is
    // absent or the call fails; an int below 2^31, a double from there on.
    QVariant binaryToDecimal(const QString& bits);

private:
    // Loads the plugin and makes the control, the first time only.
    void load();

    QPointer<QWidget> m_form;
    bool m_loaded = false;
    QString m_pluginFile;
    QPluginLoader m_loader;
    QPointer<QObject> m_control;
    // The control's methods, looked up by name once when the control is made and invoked from
    // then on; invalid (every call fails) when the control lacks one.
    QMetaMethod m_doTheSplit;
    QMetaMethod m_binaryToDecimal;
};
