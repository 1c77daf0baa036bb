#include "content/font/truetype_font.h"

#include <algorithm>
#include <numeric>

#include "content/font/face/freetype.h"
#include "core/io/byte_reader.h"
#include "core/text/code_point.h"
#include "document/objects/dictionary.h"

#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TAGS_H

namespace {

// Whether the program's own cmap table has a subtable of the charmap. FreeType also offers a Unicode charmap that it
// makes from the glyph names of a program without one, which the viewer that draws a code's own glyph knows nothing
// of.
bool HasOwnCharmap(FT_Face face, font::CharmapId id) {
  constexpr size_t kRecordSize = 8;
  const std::optional<HeapBytes> table = font::LoadSfntTable(face, TTAG_cmap);
  if (!table)
    return false;
  ByteReader cmap(table->Span());
  cmap.U16BE();  // The version.
  for (uint16_t count = cmap.U16BE(); count > 0 && cmap.Remaining() >= kRecordSize; --count) {
    const int platform = cmap.U16BE(), encoding = cmap.U16BE();
    cmap.U32BE();  // Where the subtable starts.
    if (font::CharmapId{platform, encoding} == id)
      return true;
  }
  return false;
}

}  // namespace

uint32_t VUZE_TrueTypeFont::GlyphFromGlyphName(CQX_ByteStringView name) {
  const CQX_ByteStringView digits = name.Mid(1);
  const bool is_number = std::ranges::all_of(digits, [](char digit) { return IsAsciiDigit(digit); });
  return name.starts_with('g') && is_number ? digits.ToInteger() : 0;
}

bool VUZE_TrueTypeFont::Load() {
  LoadCommon();
  return true;
}

void VUZE_TrueTypeFont::LoadGlyphMap(const GlyphDifferences& differences) {
  const BaseEncoding base = EncodingThatTheProgramServes();
  const bool is_plain = (base == BaseEncoding::WinAnsi || base == BaseEncoding::MacRoman) && differences.empty();
  if (is_plain || (flags_ & font_flag::kNonsymbolic))
    return MapEncodedCodes(base, differences);
  if (!MapThroughMicrosoftUnicode(base, differences) && !MapThroughMicrosoftSymbol(base, differences) &&
      !MapThroughProgramNames(base, differences) && !MapThroughMacRoman() && !MapThroughAnyUnicode(base, differences))
    std::iota(glyphs_.begin(), glyphs_.end(), uint16_t{0});
}

// The viewer that measures the program draws, at a code that the Differences call .notdef, the program's glyph of the
// replacement character U+FFFD: by its name, or for a font that is not only symbolic through a Unicode charmap too. A
// font that is only symbolic and has a Microsoft Symbol charmap shows the code's own glyph instead. Without any of
// these it shows the code's own glyph through the Microsoft Unicode charmap, by the code where the font is only
// symbolic and else by the base encoding's character, or through the Macintosh Roman one by the code. Where none of
// these leads anywhere it takes a glyph that is not known here.
std::optional<uint32_t> VUZE_TrueTypeFont::GlyphAtUndefinedCode(uint32_t code) const {
  constexpr char32_t kReplacementCharacter = 0xFFFD;
  const FT_Face face = face_.GetHandle();
  const bool only_symbolic = (flags_ & font_flag::kSymbolic) && !(flags_ & font_flag::kNonsymbolic);
  const FT_CharMap selected = face->charmap;
  uint32_t glyph = 0;
  if (only_symbolic && PDF_SelectCharmap(face, font::kMicrosoftSymbolCharmap))
    glyph = font::GlyphOfSymbolCode(face, code);
  else if (glyph = font::GlyphOfName(face, "uniFFFD");
           glyph == 0 && !only_symbolic && PDF_SelectCharmap(face, font::kMicrosoftUnicodeCharmap))
    glyph = FT_Get_Char_Index(face, kReplacementCharacter);
  if (glyph == 0 && PDF_SelectCharmap(face, font::kMicrosoftUnicodeCharmap)) {
    const std::span<const uint16_t> table = PDF_PredefinedEncodingTable(BaseEncoding::WinAnsi);
    const char32_t own = only_symbolic || base_encoding_ != BaseEncoding::WinAnsi || table.empty() ? code : table[code];
    glyph = FT_Get_Char_Index(face, own);
  }
  if (glyph == 0 && PDF_SelectCharmap(face, font::kMacRomanCharmap))
    glyph = FT_Get_Char_Index(face, code);
  if (selected)
    FT_Set_Charmap(face, selected);
  return glyph != 0 ? std::optional(glyph) : std::nullopt;
}

// The viewer that measures such a code by a standard font draws the code's own glyph there through a Microsoft Symbol
// charmap, or for a font flagged symbolic through a Macintosh Roman charmap where the program has no Microsoft Unicode
// one of its own, and the program's first glyph otherwise.
std::optional<uint32_t> VUZE_TrueTypeFont::OtherGlyphAtUndefinedCode(uint32_t code) const {
  const FT_Face face = face_.GetHandle();
  const FT_CharMap selected = face->charmap;
  const std::span<FT_CharMap> charmaps = font::Charmaps(face);
  const auto has = [&](font::CharmapId id) {
    return std::ranges::any_of(charmaps, [&](FT_CharMap charmap) {
      return font::CharmapId{charmap->platform_id, charmap->encoding_id} == id;
    });
  };
  uint32_t glyph = 0;
  if (has(font::kMicrosoftSymbolCharmap) && PDF_SelectCharmap(face, font::kMicrosoftSymbolCharmap))
    glyph = font::GlyphOfSymbolCode(face, code);
  else if ((flags_ & font_flag::kSymbolic) && !HasOwnCharmap(face, font::kMicrosoftUnicodeCharmap) &&
           PDF_SelectCharmap(face, font::kMacRomanCharmap))
    glyph = FT_Get_Char_Index(face, code);
  if (selected)
    FT_Set_Charmap(face, selected);
  return glyph;
}

BaseEncoding VUZE_TrueTypeFont::EncodingThatTheProgramServes() const {
  const std::span<FT_CharMap> charmaps = font::Charmaps(face_.GetHandle());
  if (!IsEmbedded() || charmaps.empty() || !(flags_ & font_flag::kSymbolic))
    return base_encoding_;
  const auto has_platform = [&](int id) { return std::ranges::count(charmaps, id, &FT_CharMapRec::platform_id) > 0; };
  const bool serves_windows = has_platform(TT_PLATFORM_APPLE_UNICODE) || has_platform(TT_PLATFORM_MICROSOFT);
  const bool serves_mac = has_platform(TT_PLATFORM_MACINTOSH);
  if (base_encoding_ == BaseEncoding::WinAnsi && !serves_windows)
    return serves_mac ? BaseEncoding::MacRoman : BaseEncoding::None;
  if (base_encoding_ == BaseEncoding::MacRoman && !serves_mac)
    return serves_windows ? BaseEncoding::WinAnsi : BaseEncoding::None;
  return base_encoding_;
}

void VUZE_TrueTypeFont::MapEncodedCodes(BaseEncoding base, const GlyphDifferences& differences) {
  const FT_Face face = face_.GetHandle();
  if (!FT_HAS_GLYPH_NAMES(face) && font::Charmaps(face).empty())
    return MapCodesByPosition();
  const Charmap charmap = SelectCharmapForNames();
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    CQX_ByteStringView name = PDF_CodeGlyphName(base, differences, code);
    if (name == "nobreakspace")
      name = "space";
    uint32_t glyph = kUnmapped;
    if (!name.empty()) {
      SetUnicodeFromName(code, name);
      glyph = GlyphOfNamedCode(code, name, charmap);
      if (glyph == 0)
        glyph = GuessGlyph(code, name, !differences.empty());
    } else if (IsEmbedded()) {
      glyph = charmap == Charmap::MicrosoftSymbol ? font::GlyphOfSymbolCode(face, code) : FT_Get_Char_Index(face, code);
    }
    glyphs_[code] = static_cast<uint16_t>(glyph);
  }
}

// The program has the font's characters in order, after the three glyphs that every TrueType font begins with.
void VUZE_TrueTypeFont::MapCodesByPosition() {
  constexpr uint32_t kFirstOrdinaryGlyph = 3;
  const auto first = static_cast<uint32_t>(dict_->GetInteger("FirstChar"));
  for (uint32_t code = 0; first < kSimpleCodeCount && code < kSimpleCodeCount; ++code)
    glyphs_[code] = static_cast<uint16_t>(code < first ? 0 : code - first + kFirstOrdinaryGlyph);
}

VUZE_TrueTypeFont::Charmap VUZE_TrueTypeFont::SelectCharmapForNames() const {
  const FT_Face face = face_.GetHandle();
  if (font::IsSelected(face, font::kMicrosoftUcs4Charmap) || PDF_SelectCharmap(face, font::kMicrosoftUnicodeCharmap))
    return Charmap::MicrosoftUnicode;
  if ((flags_ & font_flag::kNonsymbolic) && PDF_SelectCharmap(face, font::kMacRomanCharmap))
    return Charmap::MacRoman;
  if (PDF_SelectCharmap(face, font::kMicrosoftSymbolCharmap))
    return Charmap::MicrosoftSymbol;
  return PDF_SelectCharmap(face, font::kMacRomanCharmap) ? Charmap::MacRoman : Charmap::None;
}

uint32_t VUZE_TrueTypeFont::GlyphOfNamedCode(uint32_t code, CQX_ByteStringView name, Charmap charmap) const {
  const FT_Face face = face_.GetHandle();
  const char32_t unicode = encoding_.unicodes[code];
  if (charmap == Charmap::MicrosoftSymbol)
    return font::GlyphOfSymbolCode(face, code);
  if (charmap == Charmap::None || unicode == 0)
    return 0;
  return charmap == Charmap::MacRoman ? font::GlyphOfMacRomanCharacter(face, unicode, name)
                                      : FT_Get_Char_Index(face, unicode);
}

// For a name that the charmap does not lead anywhere from. May also learn the code's Unicode value.
uint32_t VUZE_TrueTypeFont::GuessGlyph(uint32_t code, CQX_ByteStringView name, bool has_differences) {
  const FT_Face face = face_.GetHandle();
  if (name == ".notdef")
    return FT_Get_Char_Index(face, ' ');
  uint32_t glyph = GlyphFromGlyphName(name);
  if (glyph == 0)
    glyph = font::GlyphOfName(face, name);
  if (dict_->KeyExist("ToUnicode")) {
    const CQX_WideString stated = UnicodeTextFromCode(code, true);
    const CQX_WideString text = stated.empty() ? UnicodeTextFromCode(code) : stated;
    if (!text.empty())
      SetUnicode(code, FirstCodePoint(text), !stated.empty() || reliable_[code]);
    if (!text.empty() && glyph == 0)
      glyph = FT_Get_Char_Index(face, FirstCodePoint(text));
  }
  if (glyph == 0 && (encoding_.unicodes[code] == 0 || !has_differences))
    glyph = FT_Get_Char_Index(face, code);
  return glyph;
}

bool VUZE_TrueTypeFont::MapThroughMicrosoftUnicode(BaseEncoding base, const GlyphDifferences& differences) {
  const FT_Face face = face_.GetHandle();
  if (!PDF_SelectCharmap(face, font::kMicrosoftUnicodeCharmap) || (IsEmbedded() && base != BaseEncoding::Symbol))
    return false;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_ByteStringView name = PDF_CodeGlyphName(base, differences, code);
    if (name.empty())
      SetUnicodeFromEncoding(code, base);
    else
      SetUnicodeFromName(code, name);
    uint32_t glyph = FT_Get_Char_Index(face, encoding_.unicodes[code]);
    if (glyph == 0 && !name.empty())
      glyph = name == ".notdef" ? FT_Get_Char_Index(face, ' ') : font::GlyphOfName(face, name);
    glyphs_[code] = static_cast<uint16_t>(glyph);
  }
  return HasAnyGlyph();
}

bool VUZE_TrueTypeFont::MapThroughMicrosoftSymbol(BaseEncoding base, const GlyphDifferences& differences) {
  if (!MapCodesBySymbolCharmap())
    return false;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    if (base == BaseEncoding::None)
      SetUnicodeFromEncoding(code, BaseEncoding::WinAnsi);
    else if (const CQX_ByteStringView name = PDF_CodeGlyphName(base, differences, code); !name.empty())
      SetUnicodeFromName(code, name);
  }
  return true;
}

bool VUZE_TrueTypeFont::MapThroughMacRoman() {
  const FT_Face face = face_.GetHandle();
  if (!PDF_SelectCharmap(face, font::kMacRomanCharmap))
    return false;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    glyphs_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, code));
    SetUnicodeFromEncoding(code, BaseEncoding::MacRoman);
  }
  return IsEmbedded() || HasAnyGlyph();
}

// An embedded font flagged only symbolic whose Differences change a Windows or Macintosh base encoding, without a
// Microsoft Symbol charmap: both viewers read each code by the name that the encoding gives it, and the one that
// measures the program draws the glyph of that name where the program names its glyphs, else the code's own through
// the Microsoft Unicode charmap, else through the Macintosh Roman one. (The Macintosh Roman charmap alone would give
// `0xCA` the no-break space, where both show and measure Ecircumflex.)
bool VUZE_TrueTypeFont::MapThroughProgramNames(BaseEncoding base, const GlyphDifferences& differences) {
  if (!IsEmbedded() || differences.empty() || (base != BaseEncoding::WinAnsi && base != BaseEncoding::MacRoman))
    return false;
  const FT_Face face = face_.GetHandle();
  const bool has_names = FT_HAS_GLYPH_NAMES(face);
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_ByteStringView name = PDF_CodeGlyphName(base, differences, code);
    uint32_t glyph = 0;
    if (!name.empty()) {
      SetUnicodeFromName(code, name);
      if (has_names && name != ".notdef")
        glyph = font::GlyphOfName(face, name);
    }
    glyphs_[code] = static_cast<uint16_t>(glyph);
  }
  // A Unicode charmap that FreeType made of the names would read the code as a character.
  for (const font::CharmapId by_code : {font::kMicrosoftUnicodeCharmap, font::kMacRomanCharmap}) {
    if (!HasOwnCharmap(face, by_code) || !PDF_SelectCharmap(face, by_code))
      continue;
    for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
      if (glyphs_[code] == 0)
        glyphs_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, code));
    }
  }
  // Later look-ups by character go through the Unicode charmap where there is one.
  PDF_SelectCharmap(face, font::kMicrosoftUnicodeCharmap);
  return HasAnyGlyph();
}

bool VUZE_TrueTypeFont::MapThroughAnyUnicode(BaseEncoding base, const GlyphDifferences& differences) {
  const FT_Face face = face_.GetHandle();
  if (!font::SelectEncoding(face, FT_ENCODING_UNICODE))
    return false;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_ByteStringView name = PDF_CodeGlyphName(BaseEncoding::None, differences, code);
    if (IsEmbedded())
      SetUnicode(code, code, false);
    else if (name.empty())
      SetUnicodeFromEncoding(code, base);
    else
      SetUnicodeFromName(code, name);
    glyphs_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, encoding_.unicodes[code]));
  }
  return HasAnyGlyph();
}

void VUZE_TrueTypeFont::SetUnicodeFromEncoding(uint32_t code, BaseEncoding encoding) {
  if (const std::span<const uint16_t> table = PDF_PredefinedEncodingTable(encoding); !table.empty())
    SetUnicode(code, table[code], true);
}
