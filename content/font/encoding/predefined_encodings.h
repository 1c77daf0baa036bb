#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/text/byte_string.h"

// The single-byte encodings of ISO 32000-1, Annex D, and that of TrueType symbol fonts.
enum class BaseEncoding : uint32_t {
  None,
  WinAnsi,
  MacRoman,
  MacExpert,
  Standard,
  Symbol,
  ZapfDingbats,
  PdfDoc,
  TrueTypeSymbol,
};

// The names of a font's Differences by code: 256 of them, or none at all when the font has no such array.
using GlyphDifferences = std::vector<CQX_ByteString>;

// The Unicode values of the 256 codes; empty for BaseEncoding::None.
std::span<const uint16_t> PDF_PredefinedEncodingTable(BaseEncoding encoding);
std::optional<BaseEncoding> PDF_EncodingNumberFromName(CQX_ByteStringView name);
// Both answer an empty view for a code without a name.
CQX_ByteStringView PDF_EncodingGlyphName(BaseEncoding encoding, uint32_t code);
CQX_ByteStringView PDF_CodeGlyphName(BaseEncoding base, const GlyphDifferences& differences, uint32_t code);

// Between Unicode and the codes of a charmap whose encoding is one of FreeType's tags; 0 when there is no equivalent.
char32_t PDF_UnicodeFromCharcode(uint32_t encoding_tag, uint32_t code);
uint32_t PDF_CharcodeFromUnicode(uint32_t encoding_tag, char32_t unicode);
