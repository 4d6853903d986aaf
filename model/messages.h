#pragma once

#include <QString>

// Every message of the program goes through this: the window shows message boxes, a run
// with nobody at the screen logs each message and answers it with its default button, and
// the tests script the answers. File choosers go through it too (a headless run cancels).
class Messages {
public:
    enum class Icon { None, Critical, Question, Warning, Information };
    // The buttons of a box; a box's buttons are these or'ed together.
    enum Button : int { NoButton = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
    struct Box {
        QString title;
        QString text;
        Icon icon = Icon::None;
        int buttons = Ok;
        Button defaultButton = NoButton;
        // A question's words for a run where nobody is asked: what happened. Empty: the
        // text says it.
        QString statement = {};
    };

    virtual ~Messages() = default;

    // Shows the box and gives the button that closed it.
    virtual Button show(const Box& box) = 0;
    // The chosen path, or the empty text when the user cancels.
    virtual QString openFileName(const QString& title, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter) = 0;

    // A notice: OK button only, no icon, the application title unless one is given.
    void notice(const QString& text, const QString& title = {});
    // A question: Yes and No, the critical-stop icon, No the default. True for Yes.
    bool askYesNo(const QString& text, const QString& title = {});

    // The button a person who only presses Enter would give: the default, else OK or Yes.
    static Button defaultAnswer(const Box& box);
    static QString applicationTitle();
    // The text on one line: a backslash, line end, carriage return and tab written \\, \\n,
    // \\r and \\t, any other control character \\xHH.
    static QString oneLine(QString text);
};

// For runs with nobody at the screen (the tests of the real program set the environment
// variable TORMELIN_MESSAGE_LOG): every box is appended to the log file as one line, its
// title, a tab and its text, and answered with its default button without being shown.
// Within title and text a line end is written \n, a carriage return \r, a tab \t and a
// backslash \\, so that a text taken from a file never splits its box's line. File choosers
// are cancelled.
class LoggedMessages : public Messages {
public:
    explicit LoggedMessages(QString logPath) : logPath_(std::move(logPath)) {}

    // The log file named by the environment variable TORMELIN_MESSAGE_LOG; empty when
    // messages are shown.
    static QString configuredLog();

    Button show(const Box& box) override;
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }

private:
    QString logPath_;
};
