#include "ui/quorvexhost.h"

#include "reader/programfolders.h"
#include "ui/accessibility.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QWidget>
#include <QtDebug>

#include <exception>

namespace {

// The control's method of that signature, or an invalid one (whose calls fail) without it.
QMetaMethod methodBySignature(const QObject* control, const char* signature) {
    const QMetaObject* meta = control->metaObject();
    return meta->method(meta->indexOfMethod(QMetaObject::normalizedSignature(signature)));
}

} // namespace

QuorvexHost::QuorvexHost(QWidget* form) : m_form(form), m_pluginFile(pluginFile()) {}

void QuorvexHost::load() {
    if (m_loaded)
        return;
    m_loaded = true;
    QWidget* form = m_form.data();
    if (!form)
        return;
    QPointer<QWidget> standIn = form->findChild<QWidget*>(QStringLiteral("Quorvex1"));
    // Given to the loader only now: naming the file makes it open the file and read its
    // description, which a run without GET ID has no use for.
    m_loader.setFileName(m_pluginFile);
    QObject* factory = m_loader.instance();
    if (!factory) {
        qWarning("Quorvex is not available: %s", qPrintable(m_loader.errorString()));
        return;
    }
    QObject* created = nullptr;
    if (!QMetaObject::invokeMethod(factory, "create", Qt::DirectConnection,
                                   Q_RETURN_ARG(QObject*, created), Q_ARG(QWidget*, form)) ||
        !created) {
        qWarning("Quorvex is not available: its factory made no control");
        return;
    }
    // The window was laid out with a hidden stand-in of that name; the control takes its place.
    delete standIn;
    created->setObjectName(QStringLiteral("Quorvex1"));
    if (auto* widget = qobject_cast<QWidget*>(created)) {
        widget->hide();
        keepFromAssistiveTechnology(widget);
    }
    m_control = created;
    m_doTheSplit = methodBySignature(created, "DoTheSplit(QString&,QString&,QString&,QString&)");
    m_binaryToDecimal = methodBySignature(created, "BinaryToDecimal(QString)");
}

QString QuorvexHost::pluginFile() {
    const QString fileName = QStringLiteral("libquorvex.so");
    const QString configured = qEnvironmentVariable("TORMELIN_PLUGIN_DIR");
    if (!configured.isEmpty())
        return QDir(configured).filePath(fileName);
    const QStringList folders = programLibraryFolders();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral("plugins/") + fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return QDir(folders.constLast()).filePath(QStringLiteral("plugins/") + fileName);
}

bool QuorvexHost::isPresent() {
    load();
    return !m_control.isNull();
}

QObject* QuorvexHost::control() {
    load();
    return m_control.data();
}

bool QuorvexHost::doTheSplit(QString mask, QString hex, QString& fac, QString& id) {
    fac.clear();
    id.clear();
    load();
    if (!m_control)
        return false;
    try {
        if (m_doTheSplit.invoke(m_control.data(), Qt::DirectConnection, Q_ARG(QString&, mask),
                                Q_ARG(QString&, hex), Q_ARG(QString&, fac), Q_ARG(QString&, id)))
            return true;
    } catch (const std::exception& error) {
        qWarning("Quorvex DoTheSplit: %s", error.what());
    }
    fac.clear();
    id.clear();
    return false;
}

QVariant QuorvexHost::binaryToDecimal(const QString& bits) {
    load();
    if (!m_control)
        return {};
    QVariant value;
    try {
        if (m_binaryToDecimal.invoke(m_control.data(), Qt::DirectConnection,
                                     Q_RETURN_ARG(QVariant, value), Q_ARG(QString, bits)))
            return value;
    } catch (const std::exception& error) {
        qWarning("Quorvex BinaryToDecimal: %s", error.what());
    }
    return {};
}
