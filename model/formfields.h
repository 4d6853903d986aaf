#pragma once

#include "model/controls.h"
#include "model/numbertext.h"

// Small helpers for reading and setting the form's configuration fields.
namespace formfields {

// A text field's numeric value as the reader stores it.
inline qint16 value(const TextControl* field) {
    return numbertext::value16(field->text());
}
// A text field's number, unrounded, as the keystroke and option rules read it.
inline double leadingValue(const TextControl* field) {
    return numbertext::leadingValue(field->text());
}
// A time field's number as the write sends it: the whole text one number, rounded
// down; nothing when the reader could not take it.
inline std::optional<qint16> timeValue(const TextControl* field) {
    return numbertext::strictFloorValue16(field->text());
}
inline void setNumber(TextControl* field, qint64 number) {
    field->setText(numbertext::text(number));
}

// A check box takes only 0, 1 and 2; false (nothing set) for any other value.
inline bool setState(CheckControl* box, int state) {
    if (state < 0 || state > 2)
        return false;
    box->setState(state);
    return true;
}
inline bool isTicked(const CheckControl* box) {
    return box->state() == 1;
}

// Selects a list position; false (nothing selected) when the list has no such position.
inline bool selectPosition(ListControl* list, int position) {
    if (position < 0 || position >= list->count())
        return false;
    list->setCurrentIndex(position);
    return true;
}

} // namespace formfields
