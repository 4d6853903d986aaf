#pragma once

#include "cli/printedmessages.h"
#include "filter/bitsplit.h"
#include "form/form.h"
#include "model/formhost.h"
#include "model/formmodel.h"
#include "model/textfile.h"
#include "reader/readerlibrary.h"
#include "session/errorreport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// GET ID's split without a window: Quorvex's arithmetic, the same the control on the window runs.
class CardFilterHost : public FormHost {
public:
    bool doTheSplit(const QString& mask, const QString& hex, QString& fac, QString& id) override {
        return bitsplit::doTheSplit(mask, hex, fac, id);
    }
    QVariant binaryToDecimal(const QString& bits) override {
        return bitsplit::binaryToDecimal(bits);
    }
};

// How to reach the readers: USB, or an RS-232 search over COM ports first to last (last 0:
// the first port alone).
struct ConnectionChoice {
    bool rs232 = false;
    int firstPort = 0;
    int lastPort = 0;
};

// One reader as the library lists it: its position (the index SetActDev takes), address,
// kind, port and firmware. Readers may share an address; the index tells them apart.
struct ReaderInfo {
    int index = -1;
    int address = -1; // -1 when the reader could not be asked (failure says why)
    QString kind;     // "usb" or "rs232"
    QString port;     // the COM number of an RS-232 reader, empty for USB
    QString firmware; // one word: "v05.61", or "unknown" when the word holds no version
    // Why the reader could not be listed whole; empty when it was.
    std::optional<LibraryFailure> failure;
};

// The readers of the connection, by position. The count is the library's (GetDevCnt); a
// count that cannot be had is a failed enumeration, never an empty list.
struct AttachedReaders {
    QList<ReaderInfo> readers;
    std::optional<LibraryFailure> failure;
    // The readers at this address, by index.
    QList<ReaderInfo> at(int address) const;
    // The reader at this position, or nothing.
    std::optional<ReaderInfo> byIndex(int index) const;
};

// The reader's address as GetLUID gives it; -1 when the call failed, with the failure. GetLUID
// answers 0 both for address 0 and when it fails, and a failure may come without a code: the
// last error is first set to a known code. A caller whose next step reports the last error (an
// RS-232 connection, or its end, does) leaves it alone (setLastError false): a failure without
// a code then passes for address 0.
int askAddress(ReaderLibrary& lib, std::optional<LibraryFailure>& failure,
               bool setLastError = true);

// One field that differs between a configuration file and a reader.
struct Difference {
    QString field;
    QString label;
    QString file;
    QString reader;
};

// One field of the form as a configuration file holds it.
struct FieldValue {
    QString field;
    QString label;
    QString value;
};

// A configuration file loaded onto the form of the reader just read, against that reader.
struct FileComparison {
    enum class Outcome {
        Equal,
        Differs,
        // The form does not take the file as it is (its load, a rule of the form, a value the
        // write would refuse): `why` says why. It is refused for every reader.
        FileRefused,
        // A record could not be fetched to compare: nothing is known of the reader.
        ReadFailed,
    };
    Outcome outcome = Outcome::Equal;
    QList<Difference> differences; // when it differs: the fields, each as file and reader hold it
    QString why;
    std::optional<LibraryFailure> failure; // the failed fetch
    // What File > Save wrote before the file was loaded: the reader as read (its backup).
    QByteArray readerText;
};

// The whole form without a window, driven as a technician drives the window: connect, pick a
// reader in the reader list, Read, load a file, write. Messages are printed and answered
// with their defaults.
class ReaderSession {
public:
    explicit ReaderSession(const RecordingChoice& recording = RecordingChoice::configured());

    PrintedMessages messages;
    ReaderLibrary lib;
    FormModel model;
    CardFilterHost host;
    Form form;
    // Fields and texts put over a configuration file's each time one is loaded (apply and
    // check --card-format: the format's bit counts), as if typed after the load.
    QList<std::pair<QString, QString>> overFile;

    // Takes the run lock (waiting a little for another run), then ticks the connection box.
    // Empty when connected, otherwise why not.
    QString connect(const ConnectionChoice& choice);
    // The readers of the connection, each asked in turn through the library; the reader
    // active before stays active.
    AttachedReaders attached();
    // The index of the active reader (the one used without --reader, --index or --all).
    int activeIndex() { return lib.GetActDev(); }
    // Makes the reader at this position active and reads it into the form, as picking it
    // in the reader list and "Change Reader" do.
    ReaderSelection select(const ReaderInfo& reader) {
        return form.connection.selectReader(reader.index);
    }
    // The failures of library calls since the last call, which forgets them.
    QList<LibraryFailure> takeFailures() { return form.errors.takeFailures(); }
    // What File > Save writes now.
    QByteArray configText() { return form.files.savedText(); }
    // Each field File > Save writes now, in the file's order (a line the file repeats is
    // named once).
    QList<FieldValue> fields();
    // Loads the file onto the form as it stands (the active reader just read) and compares
    // with the reader by the change detection. The file is refused when the form would hold
    // anything but what it says: a message of the form's rules while it loads, a line the
    // form then holds otherwise, a value the write would refuse.
    FileComparison compareWithFile(const QString& path);
    // The file the command took (ConfigFiles::strictRefusal's lines): its loads and
    // comparisons use these lines, read once, rather than the file again for each reader.
    void keepFile(const QString& path, const textfile::Lines& lines) { kept_ = {path, lines}; }
    // Each load reads the file again (provision waits for readers as long as it runs: each
    // gets the file as it is then).
    void forgetFile() { kept_.reset(); }

private:
    // The file's first lines: the kept ones, or read now.
    textfile::Lines fileLines(const QString& path) const;
    // Why the form, holding `held` (what File > Save writes), does not hold the file as its
    // lines say; empty when it does.
    QString formRefusal(const textfile::Lines& file, qsizetype printedBefore,
                        const QByteArray& held);

    std::optional<std::pair<QString, textfile::Lines>> kept_;
};
