// The configuration file loader, on any bytes, into a real main window: the demo reader is
// connected and read, so the keystroke lists are filled and every handler a load raises runs.
// Message boxes go to the scripted dialog service. After each load the form is saved, so the
// writer meets whatever the handlers left in the fields.
#include "form/form.h"
#include "core/readerlibrary.h"
#include "fuzz/invariant.h"
#include "scripteddialogs.h"
#include "ui/frmmain.h"
#include "ui_frmmain.h"

#include <QApplication>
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

struct Window {
    QTemporaryDir dir{scratchFolder()};
    ScriptedDialogs dialogs;
    ReaderLibrary lib;
    FrmMain* window = nullptr;
    QString input;
};

Window* setUp(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    auto* w = new Window;
    FUZZ_ASSERT(w->dir.isValid());
    // The simulator's demo reader, with a state file of its own; files land in the folder.
    qunsetenv("VELCONSIM_SCENARIO");
    qunsetenv("VELCONSIM_FAULTS");
    qunsetenv("VELCONSIM_CALLLOG");
    qputenv("VELCONSIM_STATE", QFile::encodeName(w->dir.filePath("reader.state")));
    QDir::setCurrent(w->dir.path());
    w->input = w->dir.filePath("input.hwg");
    w->window = new FrmMain(w->lib, w->dialogs);
    w->window->ui.CheckCnct->setState(1);
    FUZZ_ASSERT(w->window->ui.CheckCnct->isChecked());
    FUZZ_ASSERT(w->window->ui.Combo3->count() > 0);
    return w;
}

Window* window = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    window = setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile file(window->input);
        FUZZ_ASSERT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_ASSERT(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    Form& form = window->window->form();
    window->dialogs.clear();
    const bool loaded = form.files.loadConfigData(window->input);
    // A refused file says why, in one notice; a loaded one shows only the handlers' messages.
    if (!loaded)
        FUZZ_ASSERT(window->dialogs.shown().size() == 1);
    form.files.mnuFileSave_Click();
    FUZZ_ASSERT(QFile::exists(QStringLiteral("Default.hwg")));
    return 0;
}
