#pragma once

#include <QValidator>

class QLineEdit;

// A text field's maximum length as a limit on what a person types. Text set by the program
// (a read, a file load) stays whole, however long; Qt's own maximum length would cut it.
// A person may shorten or change an over-long text but not make it longer; an edit that
// would make a text longer than the limit is refused.
class TypingLimit : public QValidator {
    Q_OBJECT
public:
    // Installs the limit on the field, which owns it.
    static void install(QLineEdit* field, int limit);

    int limit() const { return limit_; }
    State validate(QString& input, int& pos) const override;

private:
    TypingLimit(QLineEdit* field, int limit);

    QLineEdit* field_;
    int limit_;
    qsizetype shownLength_; // the length of the text before the edit being validated
};
