// The plugin's root object: the class factory of the Quorvex control ("QuorvexOCX.Quorvex").
// A host loads libquorvex.so with QPluginLoader and calls create() by name.
#pragma once

#include <QObject>

class QWidget;

class QuorvexFactory : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "QuorvexOCX.Quorvex" FILE "quorvex.json")

public:
    explicit QuorvexFactory(QObject* parent = nullptr);

    // A new control on parent (which then owns it); without a parent the caller owns it.
    Q_INVOKABLE QObject* create(QWidget* parent);
};
