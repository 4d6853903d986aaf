#pragma once

#include "cli/report.h"
#include "cli/session.h"

#include <QString>

// What the command line chose for a command.
struct CommandOptions {
    ConnectionChoice connection;
    int reader = -1;     // the address of --reader; -1 when not given
    int index = -1;      // the position of --index; -1 when not given
    int newAddress = -1; // set-address: the reader's new address
    bool all = false;
    QString file;   // check, apply: the configuration file
    QString output; // show: the file to write instead of standard output
    QString backupDir;
    bool noBackup = false;
    QString mask;        // card
    QString formatsFile; // card: the user's card formats (--formats)
    QString cardFormat;  // apply, check: the file's bit counts are this format's
    bool watch = false;  // card: every new card until interrupted
    bool json = false;
    // provision
    int addressFrom = -1; // the first address to give; -1: the readers keep theirs
    int count = 0;        // readers to configure before ending; 0: until interrupted
    QString log;          // the CSV log to append to
    int interval = 250;   // milliseconds between two looks for readers
};

// Each command, run in a fresh session; the report carries its exit status.
Report listCommand(ReaderSession& s, const CommandOptions& o);
Report showCommand(ReaderSession& s, const CommandOptions& o);
Report checkCommand(ReaderSession& s, const CommandOptions& o);
Report applyCommand(ReaderSession& s, const CommandOptions& o);
Report setAddressCommand(ReaderSession& s, const CommandOptions& o);
Report cardCommand(ReaderSession& s, const CommandOptions& o);
Report doctorCommand(ReaderSession& s, const CommandOptions& o);
Report provisionCommand(ReaderSession& s, const CommandOptions& o);

// Connects as the window does; on failure the report says why, with the status of "no
// reader".
bool connectReaders(ReaderSession& s, const CommandOptions& o, Report& report);

// Adds every attached reader to the report, by position, with its table lines; a reader
// that cannot be asked fails it.
void listAttached(ReaderSession& s, const CommandOptions& o, Report& report);

// doctor --record: reads every reader of the connection, and asks one in quiet mode for its
// last card, so that the recording shows how the readers answer. A line a reader in the text.
void recordDiagnosticSession(ReaderSession& s, Report& report);

// The default folder of apply's backups: $XDG_DATA_HOME/tormelin/backups.
QString defaultBackupDir();

// A file is taken only when every line holds what its rule takes as written; otherwise it is
// refused before any reader is touched, saying why, with the status of a refused file. The
// session keeps the lines taken: the command loads them for each reader.
bool fileAccepted(ReaderSession& s, const QString& path, Report& report);

// Saves the reader's configuration as it was read (File > Save's text then) into `folder`;
// the path, or empty with a message, which `problem` holds too.
QString backUp(ReaderSession& s, const QString& folder, const ReaderInfo& reader,
               const QByteArray& configuration, QString& problem);

// Why a reader could not be selected and read, in words ("its Flags record could not be
// read"); empty when it is selected, at the address it was listed with.
QString whyNotSelected(const ReaderSelection& selection, const ReaderInfo& reader);
