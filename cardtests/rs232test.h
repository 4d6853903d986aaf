#pragma once

#include <QString>
#include <QTimer>

class FormModel;
class ReaderLibrary;
class Messages;
class ErrorReport;
class FormHost;
class Connection;
class Reading;
class Writing;
class SerialLine;

// The RS-232 test: the program opens the reader's COM port itself and shows what the
// reader sends in the card view field Text7.
class Rs232Test {
public:
    Rs232Test(FormModel& model, ReaderLibrary& lib, Messages& messages, ErrorReport& errors,
              FormHost& host, Connection& connection, Reading& reading, Writing& writing)
        : model_(model), lib_(lib), messages_(messages), errors_(errors), host_(host),
          connection_(connection), reading_(reading), writing_(writing) {}
    // The port outlives the form's behaviour: closing it at the end may still raise events.
    ~Rs232Test();
    Rs232Test(const Rs232Test&) = delete;
    Rs232Test& operator=(const Rs232Test&) = delete;

    void connectHandlers();

    void testBoxChanged();
    // Every event of the port, whatever its kind, drains the waiting characters.
    void portEvent();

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

    FormModel& model_;
    ReaderLibrary& lib_;
    Messages& messages_;
    ErrorReport& errors_;
    FormHost& host_;
    Connection& connection_;
    Reading& reading_;
    Writing& writing_;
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
