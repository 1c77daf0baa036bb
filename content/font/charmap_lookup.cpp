/*
 * Looks up glyphs through a face's charmaps and swaps in GSUB vertical forms for vertical fonts.
 * Unicode lookup prefers the Unicode charmap and can fall back to a code page one; both paths end
 * in the same charmap and GSUB step. The face's selected charmap is shared state that decides the
 * path.
 */
#include "content/font/charmap_lookup.h"

#include "content/font/cmap/code_page_codes.h"

#include FT_TRUETYPE_TAGS_H

namespace font {

FT_Encoding CharmapEncodingOf(CharacterCollection collection) {
  constexpr std::array<FT_Encoding, kCollectionCount> kEncodings = {FT_ENCODING_UNICODE, FT_ENCODING_PRC,
                                                                    FT_ENCODING_BIG5,    FT_ENCODING_SJIS,
                                                                    FT_ENCODING_WANSUNG, FT_ENCODING_UNICODE};
  return kEncodings[IndexOf(collection)];
}

FoundGlyph CharmapLookup::GlyphIndexWithGSUB(uint32_t code) {
  // Vertical CMaps already give this CID where the horizontal line is meant; the font must not turn it back.
  constexpr char32_t kVerticalLine = 0x2502;
  const EngineLock lock;
  const uint32_t glyph = FT_Get_Char_Index(face_.GetHandle(), code);
  if (glyph == 0 || !vertical_ || code == kVerticalLine)
    return {glyph};
  // Tried once, at the first lookup that needs it: a missing or unreadable table leaves an empty
  // one here, so later calls skip the load.
  if (!gsub_) {
    const std::optional<HeapBytes> table = LoadSfntTable(face_.GetHandle(), TTAG_GSUB);
    if (!table || !gsub_.emplace().Load(table->Span()))
      gsub_.emplace();
  }
  const std::optional<uint32_t> vertical_form = gsub_->GetVerticalGlyph(glyph);
  return {vertical_form.value_or(glyph), vertical_form.has_value()};
}

FoundGlyph CharmapLookup::GlyphForUnicode(char32_t unicode, CharacterCollection collection) {
  // GlyphIndexWithGSUB locks again under this one, so the lock must nest within a thread.
  const EngineLock lock;
  const FT_Face face = face_.GetHandle();
  if (!face || unicode == 0)
    return {};
  if (face->charmap && (IsSelected(face, FT_ENCODING_UNICODE) || SelectEncoding(face, FT_ENCODING_UNICODE)))
    return NoneIfMissing(GlyphIndexWithGSUB(unicode));
  return !face->charmap || IsSelected(face, FT_ENCODING_SJIS) ? GlyphForCodePage(unicode, collection) : FoundGlyph();
}

FoundGlyph CharmapLookup::GlyphForCodePage(char32_t unicode, CharacterCollection collection) {
  const FT_Face face = face_.GetHandle();
  // May be null, and must be put back: if a GB1 lookup left the PRC charmap selected, the next
  // call would find neither Unicode nor Shift-JIS and return no glyph.
  const FT_CharMap previous = face->charmap;
  if (!SelectEncoding(face, CharmapEncodingOf(collection)))
    return {};
  const uint32_t code = CodeInCodePage(CodePageOf(collection), unicode);
  const FoundGlyph glyph = code ? NoneIfMissing(GlyphIndexWithGSUB(code)) : FoundGlyph();
  face->charmap = previous;  // FT_Set_Charmap cannot select none.
  return glyph;
}

}  // namespace font
