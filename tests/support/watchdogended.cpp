// Qt Test runs a watchdog thread ("QtTest Watchdog") beside the test functions. It is told to
// end before main returns, but the thread frees its thread data (152 bytes, allocated inside
// libQt6Core) on its very last steps, and those can still be under way when the process ends
// and LeakSanitizer looks: the data is then reported as a leak, now and then, under load. The
// report names no function (Qt is built without frame pointers), so a suppression would have to
// name all of libQt6Core. Instead every test program waits, at exit and before the leak check
// (registered at start, so run last), until that thread is gone, for 10 seconds at most.
// Qt's global thread pool ends its threads ("Thread (pooled)") the same way at exit, and a
// window test that used it was seen to leak their 152 bytes once in ten suite runs: they are
// waited for too.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

bool qtThreadEnding() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && (name == "QtTest Watchdog" || name == "Thread (pooled)"))
            return true;
    }
    return false;
}

struct WaitForWatchdogAtExit {
    ~WaitForWatchdogAtExit() {
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (qtThreadEnding() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }
} waitForWatchdogAtExit;

} // namespace
