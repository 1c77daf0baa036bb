#pragma once

#include "core/text/string_view.h"

class VUZE_Dictionary;
class VUZE_Object;

// Both replace the keys and names of ISO 32000-1, tables 93 and 94, at any depth of an inline image's dictionary.
// A key that is given both in full and abbreviated keeps the value of its full name.
void PDF_ExpandInlineImageDict(VUZE_Object& object);
void PDF_AbbreviateInlineImageDict(VUZE_Object& object);

// The filter that the stored data meets first; empty when there is none.
CQX_ByteStringView FirstInlineFilter(const VUZE_Dictionary& dict);
