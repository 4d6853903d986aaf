#pragma once

#include "cli/printedmessages.h"
#include "core/formhost.h"
#include "core/formmodel.h"
#include "core/readerlibrary.h"
#include "filter/bitsplit.h"
#include "form/form.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// One reader as the reader list shows it.
struct ReaderInfo {
    int address = 0;
    QString kind;     // "usb" or "rs232"
    QString port;     // the COM number of an RS-232 reader, empty for USB
    QString firmware; // the window's version text without its blanks: "v05.61"
};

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

// The whole form without a window, driven as a technician drives the window: connect, pick a
// reader in the reader list, Read, load a file, write. Messages are printed and answered
// with their defaults.
class ReaderSession {
public:
    ReaderSession();

    PrintedMessages messages;
    ReaderLibrary lib;
    FormModel model;
    CardFilterHost host;
    Form form;

    // Takes the run lock (waiting a little for another run), then ticks the connection box.
    // Empty when connected, otherwise why not.
    QString connect(const ConnectionChoice& choice);
    // The addresses the reader list shows, in its order.
    QList<int> addresses() const;
    // The readers of the connection, each selected and read in turn; the list's first one
    // stays active.
    QList<ReaderInfo> readers();
    // Selects the reader with this address in the reader list and reads it, as "Change
    // Reader" does. False when the list has no such reader.
    bool select(int address);
    // The active reader as the list and the form show it.
    ReaderInfo active() const;
    // Whether the last copy of the reader's records into the form fetched them all.
    bool readComplete() const { return form.state.UnreadRecord.isEmpty(); }
    // What File > Save writes now.
    QByteArray configText() { return form.files.savedText(); }
    // Each field File > Save writes now, in the file's order (a line the file repeats is
    // named once).
    QList<FieldValue> fields();
    // Loads the file onto the form as it stands and compares with the active reader by the
    // change detection: the fields that differ (empty when equal). False in `loaded` when
    // the file was refused.
    QList<Difference> compareWithFile(const QString& path, bool& loaded, bool& differs);

private:
    int positionOf(int address) const;
};
