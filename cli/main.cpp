// tormelinctl: the readers' configuration from a terminal or a script, without a window.
#include "cli/commands.h"
#include "cli/report.h"
#include "cli/session.h"
#include "session/startup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using Command = std::function<Report(ReaderSession&, const CommandOptions&)>;

struct CommandEntry {
    Command run;
    bool takesFile; // or, for set-address, the new address
    // The options it takes beside --json, --help and --version: any other is refused.
    QStringList options;
};

const std::map<QString, CommandEntry>& commands() {
    const QString rs232 = QStringLiteral("rs232");
    const QString reader = QStringLiteral("reader");
    const QString index = QStringLiteral("index");
    const QString all = QStringLiteral("all");
    const QString backupDir = QStringLiteral("backup-dir");
    const QString noBackup = QStringLiteral("no-backup");
    static const std::map<QString, CommandEntry> table{
        {QStringLiteral("list"), {listCommand, false, {rs232}}},
        {QStringLiteral("show"), {showCommand, false, {rs232, reader, index, "output"}}},
        {QStringLiteral("check"), {checkCommand, true, {rs232, reader, index, all}}},
        {QStringLiteral("apply"),
         {applyCommand, true, {rs232, reader, index, all, backupDir, noBackup}}},
        {QStringLiteral("set-address"), {setAddressCommand, true, {rs232, reader, index}}},
        {QStringLiteral("card"), {cardCommand, false, {rs232, reader, index, "mask", "watch"}}},
        {QStringLiteral("doctor"), {doctorCommand, false, {rs232}}},
        {QStringLiteral("provision"),
         {provisionCommand,
          true,
          {rs232, backupDir, noBackup, "address-from", "count", "log", "interval"}}},
    };
    return table;
}

// Options every command takes.
bool takenByAll(const QString& option) {
    return option == u"json" || option == u"help" || option == u"h" || option == u"version";
}

// Why the options given do not suit the command (one it does not take, or a value given twice);
// empty when they do.
QString optionMisfit(const QString& command, const QCommandLineParser& parser,
                     const QList<QCommandLineOption>& options) {
    const QStringList given = parser.optionNames();
    for (const QString& name : given) {
        if (takenByAll(name) || commands().at(command).options.contains(name))
            continue;
        QStringList takers;
        for (const auto& [other, entry] : commands())
            if (entry.options.contains(name))
                takers << other;
        return QStringLiteral("--%1 is not an option of %2; %3 %4 it")
            .arg(name, command, takers.join(QStringLiteral(", ")),
                 takers.size() == 1 ? QStringLiteral("takes") : QStringLiteral("take"));
    }
    for (const QCommandLineOption& option : options)
        if (!option.valueName().isEmpty() && given.count(option.names().constLast()) > 1)
            return QStringLiteral("--%1 is given %2 times; it takes one value")
                .arg(option.names().constLast())
                .arg(given.count(option.names().constLast()));
    return {};
}

const char* const kDescription =
    "Configures Velcon and Orvane Diriva proximity-card readers without a window.\n"
    "\n"
    "Commands:\n"
    "  list                 the readers attached: index, address, kind, port, firmware\n"
    "  show                 the reader's configuration as a configuration file\n"
    "  check FILE.hwg       compare readers with the file; writes nothing\n"
    "  apply FILE.hwg       back up, then write the file to readers that differ\n"
    "  set-address NEW      give the reader (--index N) the address NEW (0 to 15)\n"
    "  card                 the last card the reader saw (GET ID)\n"
    "  doctor               the reader library, readers, COM map and paths\n"
    "  provision FILE.hwg   wait for readers; configure each one plugged in, in turn\n"
    "\n"
    "Readers are chosen by --index N (the position 'list' shows), --reader ADDR (an address\n"
    "only one reader has) or, for check and apply, --all (every reader, by position); else the\n"
    "active reader. An option the command does not take, or a value given twice, is refused.\n"
    "\n"
    "Exit statuses: 0 success (apply: every chosen reader holds the file; check: every one\n"
    "equals it), 1 check found differences (doctor: a problem), 2 usage (or an address that\n"
    "several readers share), 3 file refused, 4 no reader or the readers cannot be listed,\n"
    "5 a reader's read or write failed.";

int usageError(const QString& text) {
    std::fprintf(stderr, "tormelinctl: %s\nTry 'tormelinctl --help'.\n", qPrintable(text));
    return Report::Usage;
}

// The COM ports the reader library searches.
constexpr int kFirstComPort = 1;
constexpr int kLastComPort = 255;

// "3-7" or "3": the RS-232 search range, within the COM ports the library searches.
bool parseRange(const QString& text, ConnectionChoice& choice) {
    static const QRegularExpression range(QStringLiteral("^(\\d{1,3})(?:-(\\d{1,3}))?$"));
    const auto match = range.match(text);
    if (!match.hasMatch())
        return false;
    choice.rs232 = true;
    choice.firstPort = match.captured(1).toInt();
    choice.lastPort = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    const auto isPort = [](int port) { return port >= kFirstComPort && port <= kLastComPort; };
    return isPort(choice.firstPort) &&
           (choice.lastPort == 0 ||
            (isPort(choice.lastPort) && choice.lastPort >= choice.firstPort));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The window's name: messages and settings are the window's.
    QCoreApplication::setApplicationName(Startup::applicationTitle());
    QCoreApplication::setApplicationVersion(Startup::softwareVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("the command"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("check, apply: FILE.hwg"),
                                 QStringLiteral("[FILE.hwg]"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Shows the program's version."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON document on standard output."));
    const QCommandLineOption reader(QStringLiteral("reader"),
                                    QStringLiteral("The reader with this address."),
                                    QStringLiteral("ADDR"));
    const QCommandLineOption index(
        QStringLiteral("index"), QStringLiteral("The reader at this position (tormelinctl list)."),
        QStringLiteral("N"));
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Every reader attached, by position."));
    const QCommandLineOption rs232(QStringLiteral("rs232"),
                                   QStringLiteral("Search RS-232 readers on COM FROM to TO."),
                                   QStringLiteral("FROM-TO|PORT"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("show: write the file here."),
                                    QStringLiteral("FILE.hwg"));
    const QCommandLineOption backupDir(QStringLiteral("backup-dir"),
                                       QStringLiteral("apply: the backups' folder."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption noBackup(QStringLiteral("no-backup"),
                                      QStringLiteral("apply: no backup."));
    const QCommandLineOption watch(QStringLiteral("watch"),
                                   QStringLiteral("card: every new card until Ctrl+C."));
    const QCommandLineOption mask(QStringLiteral("mask"),
                                  QStringLiteral("card: the filter mask (P, F, I)."),
                                  QStringLiteral("MASK"));
    const QCommandLineOption addressFrom(
        QStringLiteral("address-from"),
        QStringLiteral("provision: give each reader the next free address from N (0-15)."),
        QStringLiteral("N"));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("provision: end after N readers."),
                                   QStringLiteral("N"));
    const QCommandLineOption log(
        QStringLiteral("log"), QStringLiteral("provision: append a row a reader to this CSV file."),
        QStringLiteral("FILE.csv"));
    const QCommandLineOption interval(
        QStringLiteral("interval"),
        QStringLiteral("provision: milliseconds between two looks for readers (250)."),
        QStringLiteral("MS"));
    const QList<QCommandLineOption> allOptions{
        help,      version,  json, reader, index,       all,   rs232, output,
        backupDir, noBackup, mask, watch,  addressFrom, count, log,   interval};
    parser.addOptions(allOptions);
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(
            qPrintable(parser.helpText().replace(QStringLiteral("Velcon Configuration Utility"),
                                                 QStringLiteral("tormelinctl"))),
            stdout);
        return Report::Success;
    }
    if (parser.isSet(version)) {
        std::printf("tormelinctl %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return Report::Success;
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usageError(QStringLiteral("a command is needed"));
    const auto command = commands().find(args.first());
    if (command == commands().end())
        return usageError(QStringLiteral("unknown command \"%1\"").arg(args.first()));
    if (const QString misfit = optionMisfit(args.first(), parser, allOptions); !misfit.isEmpty())
        return usageError(misfit);
    const bool setAddress = args.first() == u"set-address";
    if (args.size() != (command->second.takesFile ? 2 : 1))
        return usageError(setAddress ? QStringLiteral("set-address needs the new address")
                          : command->second.takesFile
                              ? QStringLiteral("%1 needs one configuration file").arg(args.first())
                              : QStringLiteral("%1 takes no file").arg(args.first()));

    CommandOptions options;
    if (setAddress) {
        // The window writes addresses 0 to 15 only.
        bool ok = false;
        options.newAddress = args.at(1).toInt(&ok);
        if (!ok || options.newAddress < 0 || options.newAddress > 15)
            return usageError(QStringLiteral("set-address wants an address from 0 to 15"));
    } else if (command->second.takesFile) {
        options.file = args.at(1);
    }
    if (parser.isSet(rs232) && !parseRange(parser.value(rs232), options.connection))
        return usageError(QStringLiteral("--rs232 wants FROM-TO or PORT, COM ports from %1 to %2")
                              .arg(kFirstComPort)
                              .arg(kLastComPort));
    if (int(parser.isSet(reader)) + int(parser.isSet(index)) + int(parser.isSet(all)) > 1)
        return usageError(QStringLiteral("--reader, --index and --all exclude each other"));
    if (parser.isSet(backupDir) && parser.isSet(noBackup))
        return usageError(QStringLiteral("--backup-dir and --no-backup exclude each other"));
    if (parser.isSet(reader)) {
        bool ok = false;
        options.reader = parser.value(reader).toInt(&ok);
        if (!ok || options.reader < 0)
            return usageError(QStringLiteral("--reader wants an address"));
    }
    if (parser.isSet(index)) {
        bool ok = false;
        options.index = parser.value(index).toInt(&ok);
        if (!ok || options.index < 0)
            return usageError(QStringLiteral("--index wants a position from 0"));
    }
    options.all = parser.isSet(all);
    options.output = parser.value(output);
    options.backupDir = parser.value(backupDir);
    options.noBackup = parser.isSet(noBackup);
    options.mask = parser.value(mask);
    options.watch = parser.isSet(watch);
    options.json = parser.isSet(json);
    options.log = parser.value(log);
    const struct {
        const QCommandLineOption& option;
        int& value;
        int lowest;
        int highest;
    } numbers[] = {{addressFrom, options.addressFrom, 0, 15},
                   {count, options.count, 1, INT_MAX},
                   {interval, options.interval, 10, 60000}};
    for (const auto& number : numbers) {
        if (!parser.isSet(number.option))
            continue;
        bool ok = false;
        number.value = parser.value(number.option).toInt(&ok);
        if (!ok || number.value < number.lowest || number.value > number.highest)
            return usageError(QStringLiteral("--%1 wants a number from %2 to %3")
                                  .arg(number.option.names().first())
                                  .arg(number.lowest)
                                  .arg(number.highest));
    }

    ReaderSession session;
    const Report report = command->second.run(session, options);
    if (!report.silent)
        printReport(report, parser.isSet(json));
    return report.status;
}
