#pragma once

#include "core/text/utf8.h"

// The predefined entity of a unit (XML 1.0, 4.6); empty for any other.
CQX_WideStringView QxXmlEntityFor(QxWChar unit);

// Both append UTF-8 to `out`.

// Escapes markup, quotes, control characters and a space at either end, which a parser would trim; `raw` nothing.
void QxXmlEscapeText(CQX_WideStringView text, CQX_Utf8Builder& out, bool raw = false);
// Escapes only what would break a value in double quotes.
void QxXmlEscapeAttribute(CQX_WideStringView value, CQX_Utf8Builder& out);
