#include "quorvexfactory.h"

#include "quorvex.h"

QuorvexFactory::QuorvexFactory(QObject* parent) : QObject(parent) {}

QObject* QuorvexFactory::create(QWidget* parent) {
    return new Quorvex(parent);
}
