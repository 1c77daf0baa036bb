/*
 * Turns an open FreeType face into the descriptor that an installed font is looked up by.
 * DescribeFace first takes weight and flags from the OS/2 table, with the style and PostScript
 * names as a fallback, then the code pages, then the names, and last the supplementary ranges of
 * the charmap. The order matters: the family must be set before the code pages are corrected by
 * it, and the code pages before QxParseNameTable, which derives them from a Macintosh record just
 * while HasCodePages is false. CompleteNames then fills what that parse left empty.
 */
#include "content/font/system/face_description.h"

#include <algorithm>
#include <string_view>

#include "content/font/face/cjk_name_words.h"
#include "content/font/face/freetype.h"
#include "content/font/face/style_words.h"
#include "core/io/byte_reader.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TYPE1_TABLES_H

namespace font {
namespace {

// Null for a face without the table; the face owns what is returned.
const TT_OS2* Os2Table(FT_Face face) {
  return static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
}

int QxFaceWeight(FT_Face face) {
  struct NamedWeight {
    std::string_view name;
    int weight;
  };
  constexpr NamedWeight kWeights[] = {{"Thin", 100},     {"UltraLight", 200}, {"ExtraLight", 200}, {"Light", 300},
                                      {"Book", 400},     {"Regular", 400},    {"Normal", 400},     {"Medium", 500},
                                      {"DemiBold", 600}, {"SemiBold", 600},   {"Bold", 700},       {"ExtraBold", 800},
                                      {"Heavy", 900},    {"Black", 900},      {"Ultra", 900},      {"UltraBlack", 900},
                                      {"Fat", 1000},     {"ExtraBlack", 1000}};
  // The table's class is taken as it stands and outranks any weight name.
  if (const TT_OS2* os2 = Os2Table(face))
    return os2->usWeightClass;
  PS_FontInfoRec info = {};
  if (FT_Get_PS_Font_Info(face, &info) != FT_Err_Ok || !info.weight)
    return face->style_flags & FT_STYLE_FLAG_BOLD ? kBoldWeight : kNormalWeight;
  const NamedWeight* found = std::ranges::find(kWeights, std::string_view(info.weight), &NamedWeight::name);
  // The match is exact, case included, so a name outside the list gives 0, which QxStyleFromNames
  // can still raise.
  return found != std::end(kWeights) ? found->weight : 0;
}

bool HasSerifs(const TT_OS2& os2) {
  constexpr int kLatinText = 2;
  constexpr int kCove = 2, kExaggerated = 9, kFlared = 14;
  const int style = os2.panose[1];
  // Styles 10 to 13 fall between the two ranges: 11 gives false, 9 and 14 give true.
  return os2.panose[0] == kLatinText && ((style >= kCove && style <= kExaggerated) || style >= kFlared);
}

uint32_t QxFaceFlags(FT_Face face) {
  constexpr int kItalicBit = 1 << 0, kBoldBit = 1 << 5, kRegularBit = 1 << 6, kObliqueBit = 1 << 9;
  uint32_t flags = FT_IS_FIXED_WIDTH(face) ? font_flag::kFixedPitch : 0;
  const TT_OS2* os2 = Os2Table(face);
  if (!os2)
    return flags;
  if (os2->ulCodePageRange1 & code_page_bit::kSymbol)
    flags |= font_flag::kSymbolic;
  if (HasSerifs(*os2))
    flags |= font_flag::kSerif;
  // The regular bit overrides style bits set beside it: a selection of 0x41, regular and italic,
  // yields no italic flag.
  if (os2->fsSelection & kRegularBit)
    return flags;
  return flags | (os2->fsSelection & (kItalicBit | kObliqueBit) ? font_flag::kItalic : 0) |
         (os2->fsSelection & kBoldBit ? font_flag::kForceBold : 0);
}

// Spaces and case are dropped first, so "Bold Italic" compares as "bolditalic". The style must
// equal a word as a whole, while the PostScript name need just hold it after a hyphen, as
// "Foo-BoldMT" does.
void QxStyleFromNames(FT_Face face, CQXFM_FontDescriptor& font) {
  constexpr int kSemiBoldWeight = 600;
  CQX_ByteString style = Without(font.style, " ");
  CQX_ByteString postscript_name = Without(FT_Get_Postscript_Name(face), " ");
  style.MakeLower();
  postscript_name.MakeLower();
  const auto is = [&](CQX_ByteStringView word) {
    return style == word || postscript_name.Find(CQX_ByteString("-", word)) >= 0;
  };
  // "-bolditalic" also contains "-bold", so the longer word is asked for again to decide on the
  // italic flag.
  if (is("bolditalic") || is("bold")) {
    font.flags |= font_flag::kForceBold | (is("bolditalic") ? font_flag::kItalic : 0);
    font.weight = std::max(font.weight, kBoldWeight);
  } else if (is("italic")) {
    font.flags |= font_flag::kItalic;
  } else if (Holds(style.AsView(), "bold")) {
    font.flags |= font_flag::kForceBold;
    // Reached by styles such as "SemiBold" that merely contain the word; a weight already above
    // normal is more exact and stays.
    font.weight = font.weight <= kNormalWeight ? kSemiBoldWeight : font.weight;
  }
}

void QxFaceCodePages(FT_Face face, CQXFM_FontDescriptor& font) {
  using namespace code_page_bit;
  // Fonts whose own statement is known to be wrong.
  struct Correction {
    std::string_view family;
    uint32_t added;
    // By default a correction just adds bits; a mask here also removes some. For "PCMyungjo"
    // nothing but kWansung survives, and that only if the table states it.
    uint32_t kept = UINT32_MAX;
  };
  constexpr Correction kCorrections[] = {{"GungSeo", kWansung},
                                         {"Heiti TC", 0, ~(kWansung | kJohab)},
                                         {"Heiti SC", 0, ~(kWansung | kJohab)},
                                         {"Osaka", kJapanese},
                                         {"PCMyungjo", 0, kWansung},
                                         {"Noto Sans Thai", kThai}};
  // FT_ULong has 64 bits on some platforms, while these fields have 32.
  const auto low = [](FT_ULong bits) { return static_cast<uint32_t>(bits); };
  font.code_pages = {kAny, 0};
  if (const TT_OS2* os2 = Os2Table(face)) {
    font.code_pages = {low(os2->ulCodePageRange1), low(os2->ulCodePageRange2)};
    font.unicode_ranges = {low(os2->ulUnicodeRange1), low(os2->ulUnicodeRange2), low(os2->ulUnicodeRange3),
                           low(os2->ulUnicodeRange4)};
  }
  for (const Correction& correction : kCorrections) {
    if (font.family == correction.family)
      font.code_pages[0] = (font.code_pages[0] | correction.added) & correction.kept;
  }
}

// Leaves the reader at the start of the subtable, or failed.
void SeekCharmapSubtable(ByteReader& cmap, CharmapId id) {
  cmap.U16BE();  // The version.
  for (uint16_t count = cmap.U16BE(); count > 0; --count) {
    // Braces guarantee that the platform is read before the encoding; as arguments in parentheses
    // the two reads could come in either order.
    const CharmapId own = {cmap.U16BE(), cmap.U16BE()};
    const uint32_t offset = cmap.U32BE();
    if (own == id) {
      // Offsets count from the start of the cmap table, so the reader must span the whole table.
      cmap.Seek(offset);
      return;
    }
  }
  cmap.Skip(SIZE_MAX);
}

void ReadSupplementaryRanges(FT_Face face, CQXFM_FontDescriptor& font) {
  constexpr int kSegmentedCoverage = 12;
  // Format 12 has 12 bytes before its group count (format, reserved, length, language), and each
  // group is three 32-bit numbers.
  constexpr size_t kGroupCountOffset = 12, kGroupSize = 12;
  if ((!IsSelected(face, kMicrosoftUcs4Charmap) && !IsSelected(face, kUnicodeFullCharmap)) ||
      FT_Get_CMap_Format(face->charmap) != kSegmentedCoverage)
    return;
  const HeapBytes table = LoadSfntTable(face, TTAG_cmap).value_or(HeapBytes());
  ByteReader cmap(table.Span());
  SeekCharmapSubtable(cmap, {face->charmap->platform_id, face->charmap->encoding_id});
  cmap.Skip(kGroupCountOffset);
  // The count comes from the font and may be far too large; the check on the remaining bytes ends
  // the loop with the table.
  for (uint32_t count = cmap.U32BE(); count > 0 && cmap.Remaining() >= kGroupSize; --count) {
    const std::pair<uint32_t, uint32_t> range = {cmap.U32BE(), cmap.U32BE()};
    cmap.U32BE();  // The first glyph.
    // A group that straddles the border is kept whole, so a stored range may begin below the
    // supplementary planes, as U+FF00 to U+1000F would.
    if (std::max(range.first, range.second) >= kFirstSupplementaryCodePoint)
      font.supplementary_ranges.push_back(range);
  }
}

void CompleteNames(FT_Face face, CQXFM_FontDescriptor& font) {
  if (font.local_family.empty())
    font.local_family = CQX_WideString::FromUTF8Text(CQX_ByteStringView(face->family_name));
  if (!font.full_name.empty() || font.local_family.empty())
    return;
  font.full_name = font.local_family;
  const CQX_WideString style = font.style.DecodeUTF8();
  // "Foo" with style "Bold" becomes "Foo Bold", but "Foo Bold" is not given the word twice, and
  // "Regular" is left out.
  if (!style.empty() && font.full_name.Find(style) < 0 && !font.style.EqualIgnoringCase("regular"))
    font.full_name += QX_WIDE(" ") + style;
}

}  // namespace

std::optional<CQXFM_FontDescriptor> DescribeFace(FT_Face face, MacLanguage language) {
  const CQX_ByteStringView family = face->family_name;
  const std::optional<HeapBytes> name_table = LoadSfntTable(face, TTAG_name);
  if (family.starts_with('.') || !name_table)
    return std::nullopt;

  CQXFM_FontDescriptor font;
  font.family = family.empty() ? "Untitled" : family;
  font.style = face->style_name;
  font.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
  // The weight has to be known before the names are consulted, since QxStyleFromNames raises it
  // relative to this value.
  font.weight = QxFaceWeight(face);
  font.flags = QxFaceFlags(face);
  if (!font.Has(font_flag::kItalic | font_flag::kForceBold))
    QxStyleFromNames(face, font);
  QxFaceCodePages(face, font);

  font.postscript_name = CQX_WideString::FromUTF8Text(CQX_ByteStringView(FT_Get_Postscript_Name(face)));
  // These go in ahead of the table's names, so a record that folds to one of them adds no entry to
  // `name_records`.
  AddFontName(CQX_WideString::FromUTF8Text(family), font);
  AddFontName(font.postscript_name, font);
  QxParseNameTable(name_table->Span(), language, font);
  CompleteNames(face, font);
  // FreeType answers null for a face without variation selectors, and keeps ownership of the list
  // otherwise.
  font.has_variation_selectors = IsSelected(face, FT_ENCODING_UNICODE) && FT_Face_GetVariantSelectors(face);
  ReadSupplementaryRanges(face, font);
  return font;
}

}  // namespace font
