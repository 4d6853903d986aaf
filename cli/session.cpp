#include "cli/session.h"

#include "cli/fieldlabels.h"
#include "files/commandline.h"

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
    form.startup.Load();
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
    if (!form.isConnected())
        return choice.rs232 ? QStringLiteral("no RS-232 reader found")
                            : QStringLiteral("no USB reader found");
    return {};
}

QList<int> ReaderSession::addresses() const {
    QList<int> found;
    for (int i = 0; i < model.LuidList->count(); ++i)
        found << model.LuidList->itemText(i).toInt();
    return found;
}

int ReaderSession::positionOf(int address) const {
    return static_cast<int>(addresses().indexOf(address));
}

bool ReaderSession::select(int address) {
    const int position = positionOf(address);
    if (position < 0)
        return false;
    model.LuidList->setCurrentIndex(position);
    model.ChangeReader->click();
    return model.LuidList->currentIndex() == position;
}

ReaderInfo ReaderSession::active() const {
    ReaderInfo info;
    info.address = model.LuidList->currentText().toInt();
    info.kind = model.Option1->isChecked() ? QStringLiteral("rs232") : QStringLiteral("usb");
    if (model.Option1->isChecked())
        info.port = model.CPort->text();
    // The window spaces every digit ("v  0 5. 6 1"); a column of a terminal's table and a
    // script's field want one word.
    info.firmware = QString(model.Text1->text()).remove(u' ');
    return info;
}

QList<ReaderInfo> ReaderSession::readers() {
    const QList<int> listed = addresses();
    QList<ReaderInfo> found;
    for (int address : listed) {
        if (listed.size() > 1)
            select(address);
        found << active();
    }
    if (listed.size() > 1)
        select(listed.first());
    return found;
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
        found.append({field, fieldlabels::label(field), unquoted(lines.value(i).trimmed())});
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
    form.changes.CheckUpdate();
    differs = model.ConfigChanged->state() == 1;

    QList<Difference> differences;
    for (qsizetype i = 0; i < fileFields.size(); ++i) {
        const FieldValue& file = fileFields.at(i);
        if (file.value != readerFields.at(i).value)
            differences.append({file.field, file.label, file.value, readerFields.at(i).value});
    }
    return differences;
}
