#include "cli/session.h"

#include "files/commandline.h"
#include "model/fieldcaptions.h"
#include "reader/firmwareversion.h"

#include <QSet>

namespace {

// A line of a configuration file as the field holds it: a text without its quotes.
QString unquoted(const QByteArray& line) {
    const bool quoted = line.size() > 1 && line.startsWith('"') && line.endsWith('"');
    return QString::fromLatin1(quoted ? line.mid(1, line.size() - 2) : line);
}

} // namespace

ReaderSession::ReaderSession() : form(model, lib, messages, host) {
    // The form never ends the program by itself here: each command decides its status.
    form.endProgram = [](int) {};
    form.startup.loadForm();
}

QString ReaderSession::connect(const ConnectionChoice& choice) {
    if (const QString refusal = form.runLock.take(CommandLine::kRunLockWait); !refusal.isEmpty())
        return refusal;
    if (choice.rs232) {
        model.ComMin->setText(QString::number(choice.firstPort));
        model.ComMax->setText(QString::number(choice.lastPort));
        model.CheckCnct232->setState(1);
    } else {
        model.CheckCnct->setState(1);
    }
    if (!form.model.isConnected())
        return choice.rs232 ? QStringLiteral("no RS-232 reader found")
                            : QStringLiteral("no USB reader found");
    return {};
}

QList<ReaderInfo> AttachedReaders::at(int address) const {
    QList<ReaderInfo> found;
    for (const ReaderInfo& reader : readers)
        if (reader.address == address && !reader.failure)
            found << reader;
    return found;
}

std::optional<ReaderInfo> AttachedReaders::byIndex(int index) const {
    for (const ReaderInfo& reader : readers)
        if (reader.index == index)
            return reader;
    return std::nullopt;
}

AttachedReaders ReaderSession::attached() {
    AttachedReaders list;
    const qint16 active = lib.GetActDev();
    const qint16 count = lib.GetDevCnt();
    // A connection has at least one reader: a count of 0 is a failure.
    if (count <= 0) {
        list.failure = LibraryFailure{QStringLiteral("GetDevCnt"), lib.GetLastLibErr()};
        return list;
    }
    for (qint16 i = 0; i < count; ++i) {
        ReaderInfo info;
        info.index = i;
        if (!lib.SetActDev(i)) {
            info.failure = LibraryFailure{QStringLiteral("SetActDev"), lib.GetLastLibErr()};
            info.firmware = FirmwareVersion::compactText(0);
            list.readers << info;
            continue;
        }
        info.address = lib.GetLUID();
        info.firmware = FirmwareVersion::compactText(lib.GetDID());
        const bool rs232 = lib.rf_GetDevType() != 0;
        info.kind = rs232 ? QStringLiteral("rs232") : QStringLiteral("usb");
        if (rs232) {
            QByteArray name;
            info.port = QString::number(lib.GetDevName(name));
        }
        list.readers << info;
    }
    if (active >= 0 && active < count)
        lib.SetActDev(active);
    return list;
}

QList<FieldValue> ReaderSession::fields() {
    const QList<QByteArray> lines = configText().split('\n');
    QList<FieldValue> found;
    QSet<QString> named;
    for (int i = 0; i < ConfigFiles::lineCount(); ++i) {
        const QString field = form.files.lineField(i);
        if (named.contains(field))
            continue;
        named.insert(field);
        found.append({field, fieldcaptions::caption(field), unquoted(lines.value(i).trimmed())});
    }
    return found;
}

QList<Difference> ReaderSession::compareWithFile(const QString& path, bool& loaded, bool& differs) {
    const QList<FieldValue> readerFields = fields();
    loaded = form.files.loadConfigData(path);
    differs = false;
    if (!loaded)
        return {};
    const QList<FieldValue> fileFields = fields();
    form.changes.compare();
    differs = model.ConfigChanged->state() == 1;

    QList<Difference> differences;
    for (qsizetype i = 0; i < fileFields.size(); ++i) {
        const FieldValue& file = fileFields.at(i);
        if (file.value != readerFields.at(i).value)
            differences.append({file.field, file.label, file.value, readerFields.at(i).value});
    }
    return differences;
}
