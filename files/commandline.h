#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class ConfigFiles;
class FormModel;
class Messages;
class FormHost;
class RunLock;
class Writing;
struct FormState;

// Started with one argument, the path of a configuration file, the program connects to
// the USB reader, loads the file, writes it to the reader and ends, without a person.
class CommandLine {
public:
    // What the unattended run tells its caller (a script configuring many readers).
    enum ExitStatus {
        Configured = 0,     // the reader holds the file's configuration (written or equal)
        WrongArguments = 2, // more than one argument
        FileUnreadable = 3, // the file cannot be read or has fewer than 47 lines
        NoReader = 4,       // no reader connected, or another run was configuring readers
        WriteFailed = 5,    // the configuration could not be written (or read first)
    };

    // arguments: the program's arguments without its own name, as the system hands them
    // over, already split (the shell has dealt with quotes and blanks).
    CommandLine(FormModel& model, Messages& messages, FormHost& host, FormState& state,
                RunLock& runLock, Writing& writing, ConfigFiles& files,
                std::function<void(int)>& endProgram, QStringList arguments)
        : model_(model), messages_(messages), host_(host), state_(state), runLock_(runLock),
          writing_(writing), files_(files), endProgram_(endProgram),
          arguments_(std::move(arguments)) {}

    // The window became the active window of the program.
    void windowActivated();
    // The window has been shown for the first time and the event loop runs. A window
    // system may refuse to activate the window (Wayland does), so the unattended run
    // starts from here too; whichever comes first starts it, the other finds it begun.
    void windowShownFirst();

    // The argument list: position 0 empty, then the arguments. Blank arguments do not
    // count; blanks and tabs around an argument are dropped. Collects at most maxArguments.
    // onlyArgument becomes the single argument, or empty when there is none. More than one
    // argument: the message, then the program ends.
    QStringList collectArguments(QString& onlyArgument, int maxArguments = 10);

    ExitStatus configureUnattended(const QString& path);

    // How long the run waits for another run that holds the run lock.
    static constexpr std::chrono::seconds kRunLockWait{5};

    static QString wrongArgumentsMessage() {
        return QStringLiteral("Wrong number of arguments, only 1 accepted");
    }

private:
    FormModel& model_;
    Messages& messages_;
    FormHost& host_;
    FormState& state_;
    RunLock& runLock_;
    Writing& writing_;
    ConfigFiles& files_;
    std::function<void(int)>& endProgram_;
    QStringList arguments_;
    bool ending_ = false;
};
