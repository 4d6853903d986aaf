// The configuration file loader, on any bytes, into the form's model, with no window: the demo
// reader is connected and read, so the keystroke lists are filled and every rule a load raises
// runs. Messages are counted and answered with their defaults. After each load the form is
// saved, so the writer meets whatever the rules left in the fields.
#include "form/form.h"
#include "fuzz/invariant.h"
#include "model/formhost.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "reader/readerlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Saves are synced to the disk: a folder in memory, where there is one, keeps that quick.
QString scratchFolder() {
    return QDir(QStringLiteral("/dev/shm")).exists()
               ? QStringLiteral("/dev/shm/tormelin-fuzz-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/tormelin-fuzz-XXXXXX");
}

class CountedMessages : public Messages {
public:
    Button show(const Box& box) override {
        ++shown;
        return defaultAnswer(box);
    }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }
    int shown = 0;
};

struct Session {
    QTemporaryDir dir{scratchFolder()};
    CountedMessages messages;
    ReaderLibrary lib;
    FormModel model;
    FormHost host;
    Form* form = nullptr;
    QString input;
};

Session* setUp(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    auto* w = new Session;
    FUZZ_ASSERT(w->dir.isValid());
    // The simulator's demo reader, with a state file of its own; files land in the folder.
    qunsetenv("VELCONSIM_SCENARIO");
    qunsetenv("VELCONSIM_FAULTS");
    qunsetenv("VELCONSIM_CALLLOG");
    qputenv("VELCONSIM_STATE", QFile::encodeName(w->dir.filePath("reader.state")));
    QDir::setCurrent(w->dir.path());
    w->input = w->dir.filePath("input.hwg");
    w->form = new Form(w->model, w->lib, w->messages, w->host);
    w->form->startup.loadForm();
    w->model.CheckCnct->setState(1);
    FUZZ_ASSERT(w->model.CheckCnct->isChecked());
    FUZZ_ASSERT(w->model.Combo3->count() > 0);
    return w;
}

Session* session = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    session = setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile file(session->input);
        FUZZ_ASSERT(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        FUZZ_ASSERT(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    Form& form = *session->form;
    session->messages.shown = 0;
    const bool loaded = form.files.loadConfigData(session->input);
    // A refused file says why, in one notice; a loaded one shows only the rules' messages.
    if (!loaded)
        FUZZ_ASSERT(session->messages.shown == 1);
    form.files.save();
    FUZZ_ASSERT(QFile::exists(QStringLiteral("Default.hwg")));
    return 0;
}
