#pragma once

#include <memory>

#include "content/font/mapper/system_font_info.h"

class VUZE_Document;
class VUZE_Font;
struct VUZE_EncodingTable;

// Fonts for new content. Both functions add the dictionaries to the document, embed no program, and answer a use of
// the font in the document's cache.

// Null unless the name is that of a standard font or an alias of one. A loaded font that is just the same is reused;
// without an encoding, any will do.
std::shared_ptr<VUZE_Font> AddStandardFont(VUZE_Document& document, CQX_ByteStringView name,
                                           const VUZE_EncodingTable* encoding = nullptr);

// A TrueType font with the widths of the installed font or, for a CJK charset, a Type 0 font, to which the two flags
// apply. Null, with nothing added, for a font without outlines.
std::shared_ptr<VUZE_Font> AddWindowsFont(VUZE_Document& document, const SystemFontQuery& font, bool vertical,
                                          bool use_postscript_name);
