// From a CID font's codes to glyphs and their boxes.

#include <algorithm>
#include <cmath>

#include "content/font/charmap_lookup.h"
#include "content/font/cid_font.h"
#include "content/font/cmap/cid_to_unicode_map.h"
#include "content/font/cmap/cmap.h"
#include "content/font/encoding/glyph_list.h"
#include "content/font/encoding/predefined_encodings.h"
#include "content/font/half_width_fallback.h"
#include "content/font/japan1_transforms.h"
#include "core/io/byte_reader.h"
#include "core/text/code_point.h"
#include "document/objects/dictionary.h"

#include FT_OUTLINE_H

namespace {

// The missing-glyph value is ruled out before the bit is tested, so it never counts as a glyph of
// the auxiliary face, whatever bits it has.
bool IsAuxiliary(uint32_t glyph) {
  return glyph != kNoGlyph && (glyph & kAuxiliaryGlyphBit);
}

// Without anything better to go by, a code is taken for a glyph index.
FoundGlyph CodeAsGlyph(uint32_t code) {
  return code <= UINT16_MAX ? font::NoneIfMissing({code}) : FoundGlyph();
}

// The glyphs of CourierStd are in ASCII order from CID 1 on.
FoundGlyph CourierGlyph(FT_Face face, uint32_t cid) {
  // CID 1 gives 32, the space, and CID 34 gives 65, the letter A.
  const uint32_t code = cid + ' ' - 1;
  if (!face)
    return CodeAsGlyph(code);
  const font::EngineLock lock;
  // The charmap selected here stays in force for the glyph lookup below, so the encoding that
  // names the code has to match the charmap that was found.
  const BaseEncoding encoding = PDF_SelectCharmap(face, font::kMicrosoftUnicodeCharmap) ? BaseEncoding::WinAnsi
                                : PDF_SelectCharmap(face, font::kMacRomanCharmap)       ? BaseEncoding::MacRoman
                                                                                        : BaseEncoding::Standard;
  const CQX_ByteStringView name = PDF_EncodingGlyphName(encoding, code);
  const char32_t unicode = PDF_UnicodeFromGlyphNameEx(name).unicode;
  uint32_t glyph = 0;
  if (unicode != 0)
    glyph = encoding == BaseEncoding::MacRoman ? font::GlyphOfMacRomanCharacter(face, unicode, name)
                                               : FT_Get_Char_Index(face, unicode);
  // Where the name gives no character or the charmap no glyph, the code itself is tried as a glyph
  // index.
  return CodeAsGlyph(glyph ? glyph : code);
}

// For a face without a Unicode charmap: selects the first charmap that has the code, and answers its form there.
uint32_t SelectCharmapForCode(FT_Face face, uint16_t code) {
  for (const FT_CharMap charmap : font::Charmaps(face)) {
    // A result of 0 means that this charmap lacks the code, and the search goes on. The charmap
    // that answers is left selected, because the caller looks up the returned code in it.
    if (const uint32_t own_code = PDF_CharcodeFromUnicode(charmap->encoding, code)) {
      FT_Set_Charmap(face, charmap);
      return own_code;
    }
  }
  // No charmap has the code: the first is selected all the same and the code goes back unchanged,
  // so the caller still has something to look up.
  if (!font::Charmaps(face).empty())
    FT_Set_Charmap(face, font::Charmaps(face).front());
  return code;
}

// The outlines of a tricky font are put together by its hinting, so they must be loaded at a size.
std::optional<CQX_RectI> TrickyGlyphBox(FT_Face face, uint32_t glyph) {
  if (FT_Load_Glyph(face, glyph, FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_BITMAP) != FT_Err_Ok)
    return std::nullopt;
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  constexpr double kUnitsPerPixel = 64;
  // The outline is in 64ths of a pixel at the face's current size, so its box is divided by 64 and
  // then scaled by the em over the pixels per em. The lower bound of 1 keeps a face without a size
  // from dividing by zero.
  const double scale = double{font::kEm} / std::max<int>(face->size->metrics.x_ppem, 1);
  // Edges are rounded outward to whole pixels before scaling: 100 is 1.56 pixels, which counts as
  // 1 for a low edge and as 2 for a high one. The top and bottom are then held within the face's
  // ascender and descender.
  const auto low = [=](FT_Pos edge) { return SaturateToInt(std::floor(edge / kUnitsPerPixel) * scale); };
  const auto high = [=](FT_Pos edge) { return SaturateToInt(std::ceil(edge / kUnitsPerPixel) * scale); };
  return CQX_RectI(low(box.xMin), std::min(high(box.yMax), PDF_FontUnitsTo1000(face->ascender, face)), high(box.xMax),
                   std::max(low(box.yMin), PDF_FontUnitsTo1000(face->descender, face)));
}

std::optional<CQX_RectI> GlyphBox(const CQX_FontFace& face, uint32_t glyph, int width_to_fit) {
  constexpr int kHeadroomDivisor = 64;
  const font::EngineLock lock;
  if (FT_IS_TRICKY(face.GetHandle()))
    return TrickyGlyphBox(face.GetHandle(), glyph);
  std::optional<font::GlyphMetrics> metrics = font::LoadFittedGlyphMetrics(face, glyph, width_to_fit);
  if (!metrics)
    return std::nullopt;
  // The top is raised by a 64th of itself, so 640 becomes 650, while a top from 0 to 63 stays as
  // it is. The sum is made in double and saturated, so a huge top cannot overflow an int.
  const int headroom = metrics->box.top / kHeadroomDivisor;
  metrics->box.top = SaturateToInt(static_cast<double>(metrics->box.top) + headroom);
  return metrics->box;
}

CQX_RectI TransformBox(const CQX_RectI& box, const CQX_AffineMatrix& matrix) {
  const CQX_RectF mapped = matrix.MapRect({static_cast<float>(box.left), static_cast<float>(box.right),
                                           static_cast<float>(box.bottom), static_cast<float>(box.top)});
  // Each edge is rounded away from the middle, so that the whole-number box still covers the
  // mapped one.
  return {SaturateToInt(std::floor(mapped.left)), SaturateToInt(std::ceil(mapped.top)),
          SaturateToInt(std::ceil(mapped.right)), SaturateToInt(std::floor(mapped.bottom))};
}

}  // namespace

uint32_t VUZE_CIDFont::GlyphFromCode(uint32_t code, bool* is_vertical_form) const {
  const FoundGlyph glyph = FindGlyph(code);
  if (is_vertical_form)
    *is_vertical_form = glyph.is_vertical_form;
  return glyph.index;
}

// The glyph must still carry its auxiliary bit here, since the bit alone picks the face. It has to
// be cleared before the index is used in that face, as LoadCharBoxes does.
const CQX_FontFace& VUZE_CIDFont::GetFace(uint32_t glyph) const {
  return half_width_fallback_ && IsAuxiliary(glyph) ? half_width_fallback_->GetAuxiliaryFace() : face_;
}

// CharBBox and UnicodeFromGlyph get here with the mutex already held, so it must be one that the
// same thread can lock again. The lookups below take the engine lock while holding it; new code
// should keep that order.
FoundGlyph VUZE_CIDFont::FindGlyph(uint32_t code) const {
  const CQX_MutexGuard lock(mutex_);
  // A CIDToGIDMap sends even a font that is not embedded down the first path, where the map
  // decides the glyph.
  return IsEmbedded() || cid_to_gid_ ? GlyphInProgram(code) : GlyphInSubstitute(code);
}

FoundGlyph VUZE_CIDFont::GlyphInProgram(uint32_t code) const {
  const FT_Face face = face_.GetHandle();
  if (!face)
    return {};
  const uint16_t cid = CodeToCID(code);
  if (cid_to_gid_) {
    ByteReader map(cid_to_gid_->Span());
    // The map holds two bytes for each CID, high byte first, so CID 5 is read at byte 10. A CID
    // beyond the end of the map has no glyph.
    map.Skip(cid * sizeof(uint16_t));
    const uint16_t glyph = map.U16BE();
    return {map.Ok() ? glyph : kNoGlyph};
  }
  if (is_cff_ || !cmap_->HasDirectMap() || cmap_->GetCoding() == CMapCoding::None)
    return {cid};

  const CQX_WideString text = UnicodeTextFromCode(code);
  const font::EngineLock lock;
  // Without a charmap there is nothing to look a character up in, so the CID serves as the glyph
  // index. With one that is not Unicode, the code itself is looked up, not its text.
  if (!face->charmap)
    return {cid};
  if (!font::IsSelected(face, FT_ENCODING_UNICODE))
    return charmap_lookup_->GlyphIndexWithGSUB(code);
  return text.empty() ? FoundGlyph() : charmap_lookup_->GlyphIndexWithGSUB(FirstCodePoint(text));
}

FoundGlyph VUZE_CIDFont::GlyphInSubstitute(uint32_t code) const {
  // In this case the code's text takes precedence over its CID, and even over cid_is_glyph_, which
  // is tested only afterwards.
  if (made_by_wps_ && cmap_->GetCoding() == CMapCoding::Identity && dict_->KeyExist("ToUnicode")) {
    const char32_t unicode = FirstCodePoint(UnicodeTextFromCode(code));
    return unicode ? GlyphForUnicode(code, unicode) : CodeAsGlyph(code);
  }
  if (cid_is_glyph_)
    return {CodeToCID(code)};
  const char32_t unicode = UnicodeForSubstitute(code);
  return unicode ? GlyphForUnicode(code, unicode) : GlyphWithoutUnicode(code);
}

// The sources are tried in order, each only if the one before gave 0: the CID's character, the
// code's character, and the first character of the code's text. The last is left out for an exact
// substitute, and CID 0 is never looked up.
char32_t VUZE_CIDFont::UnicodeForSubstitute(uint32_t code) const {
  const uint16_t cid = CodeToCID(code);
  char32_t unicode = cid ? UnicodeFromCID(cid) : 0;
  if (unicode == 0)
    unicode = UnicodeFromCode(code, false);
  if (unicode == 0 && !face_.HasSubstituteFlag(substitute_flag::kExact))
    unicode = FirstCodePoint(UnicodeTextFromCode(code));
  return unicode;
}

FoundGlyph VUZE_CIDFont::GlyphWithoutUnicode(uint32_t code) const {
  // For a known collection other than Japan1, a code without a character has no glyph, rather than
  // one guessed from its number.
  if (!(flags_ & font_flag::kUnknownCollection) && collection_ != CharacterCollection::Japan1)
    return {};
  return courier_as_latin_ ? CourierGlyph(face_.GetHandle(), code) : CodeAsGlyph(code);
}

FoundGlyph VUZE_CIDFont::GlyphForUnicode(uint32_t code, char32_t unicode) const {
  // Japanese fonts have the yen sign in the place of the backslash, which is drawn as a mirrored slash.
  if (collection_ == CharacterCollection::Japan1)
    unicode = unicode == '\\' ? '/' : unicode == U'¥' ? '\\' : unicode;
  const FT_Face face = face_.GetHandle();
  if (!face)
    return CodeAsGlyph(unicode);
  if (half_width_fallback_) {
    const uint16_t cid = CodeToCID(code);
    const FoundGlyph glyph = half_width_fallback_->GlyphForCID(cid, unicode);
    // The second try uses the other character that the collection lists for the CID, so a glyph
    // missing under one character may be found under its alternate.
    return glyph.index != kNoGlyph ? glyph
                                   : half_width_fallback_->GlyphForCID(cid, cid_to_unicode_->AlternateUnicode(cid));
  }
  const font::EngineLock lock;
  // Selecting a charmap changes the face itself, so the engine lock is held from the selection to
  // the end of the lookup.
  const bool by_unicode = font::SelectEncoding(face, FT_ENCODING_UNICODE);
  const uint32_t own_code = by_unicode ? unicode : SelectCharmapForCode(face, static_cast<uint16_t>(code));
  // The charmap is still null for a face that has none at all, and then the code is taken as the
  // glyph index.
  return face->charmap ? font::NoneIfMissing(charmap_lookup_->GlyphIndexWithGSUB(own_code)) : CodeAsGlyph(own_code);
}

std::optional<CQX_RectI> VUZE_CIDFont::LoadCharBoxes(uint32_t code) const {
  const FoundGlyph glyph = FindGlyph(code);
  if (glyph.index == kNoGlyph)
    return std::nullopt;
  if (IsAuxiliary(glyph.index))
    return GlyphBox(GetFace(glyph.index), glyph.index & ~kAuxiliaryGlyphBit, CharWidth(code));
  const std::optional<CQX_RectI> box = GlyphBox(face_, glyph.index, 0);
  // Only an upright Japan1 glyph from a substitute font is moved or reshaped by its CID's
  // transform. An embedded glyph or a true vertical form keeps the box it was loaded with.
  if (!box || IsEmbedded() || glyph.is_vertical_form || collection_ != CharacterCollection::Japan1)
    return box;
  const std::optional<CQX_AffineMatrix> transform = font::Japan1Transform(CodeToCID(code));
  return transform ? TransformBox(*box, *transform) : box;
}

CQX_RectI VUZE_CIDFont::CharBBox(uint32_t code) const {
  if (!face_.GetHandle())
    return {};
  const CQX_MutexGuard lock(mutex_);
  // Failures are kept as well, as an empty optional, so a glyph that cannot be loaded is not tried
  // again at each call.
  auto known = boxes_.find(code);
  if (known == boxes_.end())
    known = boxes_.emplace(code, LoadCharBoxes(code)).first;
  if (known->second || IsEmbedded())
    return known->second.value_or(CQX_RectI());
  // A glyph that this machine's fonts lack is still shown elsewhere, so it must not escape a redaction.
  return {0, ascent_, CharWidth(code), descent_};
}

CQX_RectI VUZE_CIDFont::CharCellBox(uint32_t code) const {
  if (!face_.GetHandle())
    return {};
  const CQX_RectI box = CharBBox(code);
  // The cell spans the advance width, whatever the glyph's own left and right edges are.
  // Vertically it grows to hold the glyph: with an ascent of 880 and a box top of 900, the cell's
  // top is 900.
  return {0, std::max(ascent_, box.top), CharWidth(code), std::min(descent_, box.bottom)};
}

std::optional<char32_t> VUZE_CIDFont::UnicodeFromGlyph(uint32_t code) const {
  constexpr char32_t kFirstPrivateUse = 0xE000, kLastPrivateUse = 0xF8FF;
  if (!face_.IsEmbedded())
    return std::nullopt;
  const CQX_MutexGuard lock(mutex_);
  // The table is built at the first call and kept, even if it is empty because the face has no
  // Unicode charmap.
  if (!unicode_by_glyph_) {
    auto& characters = unicode_by_glyph_.emplace();
    const font::EngineLock engine_lock;
    const FT_Face face = face_.GetHandle();
    const FT_CharMap previous = face->charmap;
    if (font::SelectEncoding(face, FT_ENCODING_UNICODE)) {
      font::ForEachCharacter(face, [&](char32_t unicode, uint32_t glyph) {
        // Private-use values are passed over, as they say nothing of which character a glyph
        // shows.
        if (unicode < kFirstPrivateUse || unicode > kLastPrivateUse)
          characters.emplace(glyph, unicode);
      });
    }
    face->charmap = previous;  // The font's glyphs are found through it.
  }
  const auto found = unicode_by_glyph_->find(GlyphFromCode(code));
  return found != unicode_by_glyph_->end() ? std::optional(found->second) : std::nullopt;
}
