#pragma once

#include <QString>
#include <QTimer>

class FormCore;
class SerialLine;

// The RS-232 test: the program opens the reader's COM port itself and shows what the
// reader sends in the card view field Text7.
class Rs232Test {
public:
    explicit Rs232Test(FormCore& form) : f(form) {}
    // The port outlives the form's behaviour: closing it at the end may still raise events.
    ~Rs232Test();
    Rs232Test(const Rs232Test&) = delete;
    Rs232Test& operator=(const Rs232Test&) = delete;

    void connectHandlers();

    void Test232_Click();
    // Every event of the port, whatever its kind, drains the waiting characters.
    void MSComm1_OnComm();

    // A start that fails: no port of that number, or it cannot be opened.
    static QString failureMessage() {
        return QStringLiteral(" Cannot connect to the RS-232 reader");
    }
    // The line went away while the test ran (the other end closed, the cable was pulled).
    static QString lineLostMessage() {
        return QStringLiteral(" The connection to the RS-232 reader was lost");
    }
    // Text7 keeps at most this many characters, the newest. Past it the oldest quarter goes
    // at once, so that it is cut again only after another quarter has arrived.
    static constexpr int kCardViewLength = 4 * 1024 * 1024;
    static constexpr int kCardViewKeptAfterCut = kCardViewLength / 4 * 3;

    // Whether "Connect Search RS-232 Only" was ticked when the current test began.
    bool Restore232Search = false;

private:
    void start();
    void stop();
    bool openPort();
    void fail(const QString& message);
    void showReceived();
    void lineLost();

    FormCore& f;
    SerialLine* MSComm1 = nullptr;
    // The start sequence has run and the stop sequence has not.
    bool running_ = false;
    // Whether "Auto-Connect" was ticked when the current test began.
    bool restoreUsb_ = false;
    // Received and not shown yet; shown when showTimer_ runs out, or when the test ends.
    QString received_;
    QTimer showTimer_;
    // The wait before received characters are shown; grows with the time showing takes.
    int showDelayMs_ = 0;
};
