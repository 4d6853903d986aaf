#include "ui/typinglimit.h"

#include <QLineEdit>

TypingLimit::TypingLimit(QLineEdit* field, int limit)
    : QValidator(field), field_(field), limit_(limit), shownLength_(field->text().size()) {
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString& text) { shownLength_ = text.size(); });
}

void TypingLimit::install(QLineEdit* field, int limit) {
    field->setValidator(new TypingLimit(field, limit));
}

QValidator::State TypingLimit::validate(QString& input, int&) const {
    // Only a field with the focus receives what a person types or pastes; text set while
    // the field has no focus comes from the program. Accepting that text also keeps the
    // field's input valid, so that the next edit by a person is checked again.
    if (input.size() <= limit_ || !field_->hasFocus() || input.size() <= shownLength_)
        return Acceptable;
    return Invalid;
}
