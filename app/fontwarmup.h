// Reads the system's font configuration on a second thread while the toolkit starts.
//
// The toolkit reads it (fontconfig: some dozens of XML files) when the window lays out its
// first text, which made a third of the program's start. Begun before QApplication, on a
// second processor it is done by the time the window is built, and the toolkit finds it
// ready. Where the library is missing this does nothing; the toolkit then reads what it uses
// itself, as before.
#pragma once

#include <thread>

class FontConfigurationWarmUp {
public:
    FontConfigurationWarmUp();
    // Waits for the reading to end.
    ~FontConfigurationWarmUp();

    FontConfigurationWarmUp(const FontConfigurationWarmUp&) = delete;
    FontConfigurationWarmUp& operator=(const FontConfigurationWarmUp&) = delete;

    void wait();

private:
    std::thread reader_;
};
