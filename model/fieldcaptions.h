#pragma once

#include <QString>

// How messages name a configuration field, the same everywhere: the caption a person sees
// beside it on the window, then its internal name in brackets ("Data is valid for
// (iIDHoldTO)"); the internal name alone for a field without a caption of its own (a
// keystroke code shown through its list, a hidden box).
namespace fieldcaptions {
// The caption on the window; empty when the field has none.
QString caption(const QString& field);
// "caption (field)"; `givenCaption` stands in for a field the table does not caption.
QString named(const QString& field, const QString& givenCaption = {});
} // namespace fieldcaptions
