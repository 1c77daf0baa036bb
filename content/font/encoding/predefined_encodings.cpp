/*
 * Answers what the codes of the single-byte encodings stand for, as Unicode values or glyph names,
 * and finds the code for a character. Everything rests on two generated tables with a row for each
 * encoding. Charmap tags are first turned into one of these encodings, except Unicode, whose codes
 * are already the characters.
 */
#include "content/font/encoding/predefined_encodings.h"

#include <algorithm>

#include "content/font/character_code.h"
#include "content/font/data/encoding_data.h"
#include "content/font/face/freetype.h"

namespace {

// The row of an encoding in the generated tables; beyond them for BaseEncoding::None.
size_t RowOf(BaseEncoding encoding) {
  // None is 0, so the subtraction wraps to the largest size_t and fails the bounds checks of the
  // callers; WinAnsi gets row 0.
  return static_cast<size_t>(encoding) - 1;
}

BaseEncoding EncodingOfTextCharmap(uint32_t tag) {
  switch (tag) {
    case FT_ENCODING_ADOBE_LATIN_1:
      return BaseEncoding::WinAnsi;
    case FT_ENCODING_APPLE_ROMAN:
      return BaseEncoding::MacRoman;
    case FT_ENCODING_ADOBE_EXPERT:
      return BaseEncoding::MacExpert;
    case FT_ENCODING_ADOBE_STANDARD:
      return BaseEncoding::Standard;
    default:
      return BaseEncoding::None;
  }
}

}  // namespace

std::span<const uint16_t> PDF_PredefinedEncodingTable(BaseEncoding encoding) {
  if (RowOf(encoding) >= std::size(font::kEncodingUnicodes))
    return {};
  return font::kEncodingUnicodes[RowOf(encoding)];
}

std::optional<BaseEncoding> PDF_EncodingNumberFromName(CQX_ByteStringView name) {
  if (name == "WinAnsiEncoding")
    return BaseEncoding::WinAnsi;
  if (name == "MacRomanEncoding")
    return BaseEncoding::MacRoman;
  if (name == "MacExpertEncoding")
    return BaseEncoding::MacExpert;
  if (name == "PDFDocEncoding")
    return BaseEncoding::PdfDoc;
  // Standard, Symbol and the other encodings have no name here and end up as unknown.
  return std::nullopt;
}

CQX_ByteStringView PDF_EncodingGlyphName(BaseEncoding encoding, uint32_t code) {
  if (RowOf(encoding) >= std::size(font::kEncodingNames) || code >= kSimpleCodeCount)
    return {};
  return font::kEncodingNames[RowOf(encoding)][code];
}

CQX_ByteStringView PDF_CodeGlyphName(BaseEncoding base, const GlyphDifferences& differences, uint32_t code) {
  // An empty entry means no difference, and the base encoding decides. The view may point into the
  // differences, so they must outlive it.
  return code < differences.size() && !differences[code].empty() ? differences[code].AsView()
                                                                 : PDF_EncodingGlyphName(base, code);
}

char32_t PDF_UnicodeFromCharcode(uint32_t encoding_tag, uint32_t code) {
  if (encoding_tag == FT_ENCODING_UNICODE)
    return code;
  const std::span<const uint16_t> table = PDF_PredefinedEncodingTable(EncodingOfTextCharmap(encoding_tag));
  // Only the low byte counts: code 0x141 is looked up as 0x41.
  return table.empty() ? 0 : table[code % kSimpleCodeCount];
}

uint32_t PDF_CharcodeFromUnicode(uint32_t encoding_tag, char32_t unicode) {
  if (encoding_tag == FT_ENCODING_UNICODE)
    return unicode;
  // The symbol and custom tags are translated in this direction only; PDF_UnicodeFromCharcode
  // answers 0 for them.
  const BaseEncoding encoding = encoding_tag == FT_ENCODING_MS_SYMBOL      ? BaseEncoding::TrueTypeSymbol
                                : encoding_tag == FT_ENCODING_ADOBE_CUSTOM ? BaseEncoding::PdfDoc
                                                                           : EncodingOfTextCharmap(encoding_tag);
  const std::span<const uint16_t> table = PDF_PredefinedEncodingTable(encoding);
  // If several codes have the character, the lowest wins. An empty table finds nothing, so an
  // unknown tag gives 0 as well.
  const auto found = std::find(table.begin(), table.end(), unicode);
  return found != table.end() ? static_cast<uint32_t>(found - table.begin()) : 0;
}
