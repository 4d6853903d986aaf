// Quorvex, loaded from its plugin as the program loads it, with each of its eight methods
// called by name on any arguments. A method may refuse its arguments with QuorvexError (the
// control's documented error); anything else is a finding.
//
// Input: byte 0 picks the method, byte 1 the kind of a number argument; the rest is the
// method's text arguments, separated by newlines.
#include "filter/quorvexerror.h"
#include "fuzz/invariant.h"
#include "ui/quorvexhost.h"

#include <QApplication>
#include <QByteArrayList>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

#include <array>
#include <cstring>

namespace {

QObject* control = nullptr;

QString argument(const QByteArrayList& parts, qsizetype i) {
    return QString::fromLatin1(parts.value(i));
}

QVariant numberArgument(uint8_t kind, const QString& text) {
    switch (kind % 4) {
    case 0:
        return QVariant(text);
    case 1:
        return QVariant(text.toInt());
    case 2:
        return QVariant(text.toDouble());
    default:
        return QVariant(text.toLongLong());
    }
}

void call(uint8_t method, uint8_t kind, const QByteArrayList& parts) {
    QString a = argument(parts, 0), b = argument(parts, 1), c = argument(parts, 2),
            d = argument(parts, 3), e = argument(parts, 4);
    const auto invoke = [](const char* name, auto... arguments) {
        FUZZ_ASSERT(QMetaObject::invokeMethod(control, name, Qt::DirectConnection, arguments...));
    };
    switch (method % 8) {
    case 0:
        invoke("Mask", Q_ARG(QString&, a), Q_ARG(QString&, b), Q_ARG(QString&, c),
               Q_ARG(QString&, d), Q_ARG(QString&, e));
        break;
    case 1:
        invoke("DoTheSplit", Q_ARG(QString&, a), Q_ARG(QString&, b), Q_ARG(QString&, c),
               Q_ARG(QString&, d));
        break;
    case 2: {
        QVariant value;
        invoke("BinaryToDecimal", Q_RETURN_ARG(QVariant, value), Q_ARG(QString, a));
        break;
    }
    case 3:
        invoke("Decimal2Bin", Q_ARG(QString&, a), Q_ARG(QString&, b), Q_ARG(QString&, c));
        break;
    case 4: {
        QVariant number = numberArgument(kind, a);
        QString bits;
        invoke("dec2bin", Q_RETURN_ARG(QString, bits), Q_ARG(QVariant&, number));
        break;
    }
    case 5:
        invoke("Hex2Bin", Q_ARG(QString&, a), Q_ARG(QString&, b));
        break;
    case 6: {
        qint32 number = 0;
        const QByteArray bytes = parts.value(0);
        std::memcpy(&number, bytes.constData(), std::min<size_t>(sizeof number, bytes.size()));
        QString bits;
        invoke("Binary", Q_RETURN_ARG(QString, bits), Q_ARG(qint32&, number));
        break;
    }
    default: {
        double value = 0;
        invoke("HexToDec", Q_RETURN_ARG(double, value), Q_ARG(QString&, a));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static QWidget form;
    static QuorvexHost host(&form);
    FUZZ_ASSERT(host.isPresent());
    control = host.control();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    try {
        call(data[0], data[1], rest.split('\n'));
    } catch (const QuorvexError& error) {
        FUZZ_ASSERT(error.number() == QuorvexError::Overflow ||
                    error.number() == QuorvexError::TypeMismatch);
    }
    return 0;
}
