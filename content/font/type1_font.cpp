/*
 * Ties each of a simple font's codes to a glyph of its FreeType face and to the Unicode value of
 * its text. Load matches the base font name against the standard fonts first, since the preset
 * flags, widths and base encoding and the later tests for a symbol font depend on that index.
 * LoadGlyphMap picks one of three ways to fill glyphs_ and encoding_.unicodes: through the
 * charmaps of a substitute, by glyph name for text, or by name and font code for symbols.
 */
#include "content/font/type1_font.h"

#include <unordered_map>

#include "content/font/encoding/glyph_list.h"
#include "content/font/face/freetype.h"
#include "document/objects/dictionary.h"

bool VUZE_Type1Font::Load() {
  standard_index_ = QxMatchStandardFont(base_font_);
  if (standard_index_ != kNoStandardFont)
    LoadStandardFontDefaults();
  LoadCommon();
  return true;
}

void VUZE_Type1Font::LoadStandardFontDefaults() {
  constexpr float kCourierWidth = 600;
  const VUZE_Dictionary* descriptor = dict_->GetDict("FontDescriptor");
  const int32_t usual_flags = IsStandardSymbolFont() ? font_flag::kSymbolic : font_flag::kNonsymbolic;
  flags_ = descriptor ? descriptor->GetIntegerOr("Flags", usual_flags) : usual_flags;
  if (standard_index_ < kHelveticaFont)
    widths_.fill(kCourierWidth);
  // The two symbol fonts get their own encoding whatever the flags say. A standard text font gets
  // the Standard one only if its flags include kNonsymbolic; otherwise base_encoding_ stays as it
  // was.
  if (IsStandardSymbolFont())
    base_encoding_ = standard_index_ == kSymbolFont ? BaseEncoding::Symbol : BaseEncoding::ZapfDingbats;
  else if (flags_ & font_flag::kNonsymbolic)
    base_encoding_ = BaseEncoding::Standard;
}

void VUZE_Type1Font::LoadGlyphMap(const GlyphDifferences& differences) {
  if (!IsEmbedded() && !IsStandardSymbolFont() && face_.IsSfnt())
    return MapCodesInSfntSubstitute(differences);
  const FT_Face face = face_.GetHandle();
  // The charmap selection stands first because it must run for every font that gets here:
  // MapUnnamedSymbolicCode looks codes up in the charmap it leaves selected.
  if (PDF_SelectNonUnicodeCharmap(face) && !dict_->KeyExist("Encoding") && IsEmbedded() &&
      font::IsSelected(face, FT_ENCODING_ADOBE_STANDARD))
    base_encoding_ = BaseEncoding::Standard;
  if (flags_ & font_flag::kSymbolic)
    MapSymbolicCodes(differences);
  else
    MapTextCodes(differences);
}

void VUZE_Type1Font::MapCodesInSfntSubstitute(const GlyphDifferences& differences) {
  if (MapCodesBySymbolCharmap())
    return;
  const FT_Face face = face_.GetHandle();
  font::SelectEncoding(face, FT_ENCODING_UNICODE);
  // Without a base encoding, only the codes in the differences would have a name, and the loop
  // would skip the rest.
  if (base_encoding_ == BaseEncoding::None)
    base_encoding_ = BaseEncoding::Standard;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_ByteStringView name = PDF_CodeGlyphName(base_encoding_, differences, code);
    if (name.empty())
      continue;
    // This must come before the glyph lookup, which goes by the Unicode value stored for the code
    // and not by the name.
    SetUnicodeFromName(code, name);
    if (name == ".notdef")
      encoding_.unicodes[code] = ' ';
    glyphs_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, encoding_.unicodes[code]));
  }
}

void VUZE_Type1Font::MapTextCodes(const GlyphDifferences& differences) {
  const FT_Face face = face_.GetHandle();
  const bool by_unicode = font::SelectEncoding(face, FT_ENCODING_UNICODE);
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_ByteStringView name = PDF_CodeGlyphName(base_encoding_, differences, code);
    if (name.empty())
      continue;
    SetUnicodeFromName(code, name);
    uint32_t glyph = font::GlyphOfName(face, name);
    // A .notdef or space that the face has no glyph for counts as a blank, so its text is a space.
    // Only code 32 named space still tries the charmap; what stays at 0 becomes kUnmapped.
    if (glyph == 0 && (name == ".notdef" || name == "space")) {
      encoding_.unicodes[code] = ' ';
      if (name == "space" && code == ' ' && by_unicode)
        glyph = FT_Get_Char_Index(face, ' ');
      glyph = glyph ? glyph : kUnmapped;
    } else if (glyph == 0) {
      // A name unknown to the face falls back on the charmap: "A" is looked up as U+0041, or by
      // its raw code when there is no Unicode charmap.
      glyph = FT_Get_Char_Index(face, by_unicode ? encoding_.unicodes[code] : code);
    }
    glyphs_[code] = static_cast<uint16_t>(glyph);
  }
}

void VUZE_Type1Font::MapSymbolicCodes(const GlyphDifferences& differences) {
  // The Symbol font keeps its glyphs whatever encoding it is given, but that encoding says what the text is.
  BaseEncoding text_encoding = base_encoding_;
  // Glyphs go by base_encoding_ and text by text_encoding. Symbol with WinAnsiEncoding draws code
  // 97 as alpha, while its text is "a".
  if (standard_index_ == kSymbolFont)
    text_encoding = PDF_EncodingNumberFromName(dict_->GetStringView("Encoding")).value_or(base_encoding_);

  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    CQX_ByteStringView name = PDF_CodeGlyphName(base_encoding_, differences, code);
    if (name.empty()) {
      MapUnnamedSymbolicCode(code);
      continue;
    }
    glyphs_[code] = static_cast<uint16_t>(font::GlyphOfName(face_.GetHandle(), name));
    if (text_encoding != base_encoding_)
      name = PDF_EncodingGlyphName(text_encoding, code);
    if (name.empty())
      SetUnicode(code, code, false);
    else
      SetUnicodeFromName(code, name);
  }
  // Runs last, as it reads the glyphs and the gaps in the Unicode values that the loop leaves.
  GuessUnicodeOfRenamedGlyphs(differences);
}

void VUZE_Type1Font::MapUnnamedSymbolicCode(uint32_t code) {
  const FT_Face face = face_.GetHandle();
  glyphs_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, code));
  if (glyphs_[code] == 0)
    return;
  const char32_t standard = PDF_UnicodeFromCharcode(FT_ENCODING_ADOBE_STANDARD, code);
  SetUnicode(code, standard ? standard : PDF_UnicodeFromGlyphNameEx(font::NameOfGlyph(face, glyphs_[code])).unicode,
             false);
}

// A glyph whose name says nothing is taken for the character whose code it has in the font program.
void VUZE_Type1Font::GuessUnicodeOfRenamedGlyphs(const GlyphDifferences& differences) {
  std::unordered_map<uint32_t, uint32_t> code_of_glyph;
  for (uint32_t code = 0; code < differences.size(); ++code) {
    // Glyph 0 is kept out because FT_Get_Char_Index returns 0 for a code that the charmap lacks,
    // and each such code would match it below. Where codes share a glyph, the highest one is kept.
    if (!differences[code].empty() && glyphs_[code] != 0)
      code_of_glyph[glyphs_[code]] = code;
  }
  for (uint32_t own_code = 0; own_code < differences.size(); ++own_code) {
    const auto found = code_of_glyph.find(FT_Get_Char_Index(face_.GetHandle(), own_code));
    // If code 200 has no Unicode value and its glyph sits at code 65 in the charmap, it becomes
    // U+0041. Values already found are not replaced.
    if (found != code_of_glyph.end() && encoding_.unicodes[found->second] == 0)
      SetUnicode(found->second, own_code, false);
  }
}

bool VUZE_Type1Font::GetGlyphNameMap(GlyphNameMap& names) const {
  if (!IsEmbedded())
    return false;
  const font::EngineLock lock;
  const FT_Face face = face_.GetHandle();
  font::ForEachCharacter(face, [&](uint32_t code, uint32_t glyph) {
    if (const CQX_ByteString name = font::NameOfGlyph(face, glyph); !name.empty())
      names.emplace(code, name);
  });
  return !names.empty();
}

uint32_t VUZE_Type1Font::CodeFromUnicode(char32_t unicode) const {
  // The value is itself the code here, so 97 gives 97 and the base class lookup is bypassed.
  if (IsStandardSymbolFont() && !IsEmbedded() && unicode < UINT8_MAX)
    return unicode;
  return VUZE_SimpleFont::CodeFromUnicode(unicode);
}
