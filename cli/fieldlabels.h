#pragma once

#include <QString>

// The caption a person sees beside a configuration field on the window; empty for a field
// that has none of its own (a keystroke code shown through its list, a hidden box).
namespace fieldlabels {
QString label(const QString& field);
// How a message names a field: its caption, then its internal name in brackets ("Data is valid
// for (iIDHoldTO)"); the internal name alone for a field without a caption.
QString named(const QString& field);
} // namespace fieldlabels
