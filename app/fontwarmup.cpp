#include "app/fontwarmup.h"

#include <QLibrary>

namespace {

using FcInitFunction = int (*)();

// FcInit of the fontconfig library the toolkit uses (already loaded with it): loads the
// system's configuration and font list once per process, and the toolkit's own call later
// returns at once. Safe to call from any thread. Looked up on the calling thread: the toolkit
// takes the first thread that runs any of its code for the program's main thread.
FcInitFunction fontconfigInit() {
    return reinterpret_cast<FcInitFunction>(
        QLibrary::resolve(QStringLiteral("fontconfig"), 1, "FcInit"));
}

} // namespace

FontConfigurationWarmUp::FontConfigurationWarmUp() {
    if (FcInitFunction init = fontconfigInit())
        reader_ = std::thread(init); // no toolkit code on this thread
}

FontConfigurationWarmUp::~FontConfigurationWarmUp() {
    wait();
}

void FontConfigurationWarmUp::wait() {
    if (reader_.joinable())
        reader_.join();
}
