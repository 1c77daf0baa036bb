/*
 * Decides for each CID whether its glyph comes from the ordinary charmap lookup or from an
 * auxiliary multiple-master face, which is loaded on first need. The lookup also answers when that
 * face cannot be loaded.
 */
#include "content/font/half_width_fallback.h"

#include "content/font/charmap_lookup.h"
#include "content/font/cid_font.h"
#include "content/font/japan1_transforms.h"
#include "document/module_manager.h"

FoundGlyph VUZE_CIDHalfWidthFallback::GlyphForCID(uint16_t cid, char32_t unicode) {
  if (!IsAuxiliaryLetter(cid, unicode) || !LoadAuxiliaryFace())
    return lookup_.GlyphForUnicode(unicode, font_.GetCollection());
  // Taken only here, because the loading and the lookup above have to run without the engine's
  // lock.
  const font::EngineLock lock;
  font::SelectEncoding(auxiliary_face_.GetHandle(), FT_ENCODING_UNICODE);
  const uint32_t glyph = FT_Get_Char_Index(auxiliary_face_.GetHandle(), unicode);
  // FreeType returns 0 for a missing character; that becomes kNoGlyph, without the auxiliary bit.
  return {glyph ? glyph | kAuxiliaryGlyphBit : kNoGlyph};
}

bool VUZE_CIDHalfWidthFallback::IsAuxiliaryLetter(uint16_t cid, char32_t unicode) const {
  constexpr uint16_t kFirstLatinCid = 3, kLastLatinCid = 94;
  constexpr uint16_t kYenCid = 61, kHalfWidthYenCid = 291;
  const CQX_FontFace& face = font_.GetFace();
  if (!has_widths_ || !face.HasSubstituteFlag(substitute_flag::kProportionalLatin) ||
      face.HasSubstituteFlag(substitute_flag::kExact) || !VUZE_ModuleManager::Get()->IsCJKSupported())
    return false;
  const CharacterCollection collection = font_.GetCollection();
  // These two go by the CID alone; the Unicode value is not looked at.
  if (collection == CharacterCollection::GB1 || collection == CharacterCollection::CNS1)
    return cid >= kFirstLatinCid && cid <= kLastLatinCid;
  // CID 97, the backslash, would pass the Unicode test below, but its glyph is made by a transform
  // and so must come from the ordinary lookup.
  if (collection == CharacterCollection::Japan1 &&
      (cid == kYenCid || cid == kHalfWidthYenCid || font::Japan1Transform(cid)))
    return false;
  return unicode > ' ' && unicode <= '~';
}

// A stem of 100 is passed on as 400. After a failed load the handle stays null, and later letters
// go to the ordinary lookup.
bool VUZE_CIDHalfWidthFallback::LoadAuxiliaryFace() {
  // The record is there once a load has been tried.
  if (!auxiliary_face_.GetSubstitute())
    auxiliary_face_.LoadMMSubst(font_.GetFlags(), SaturateToInt(font_.GetStemV() * 4.0), font_.GetItalicAngle());
  return auxiliary_face_.GetHandle() != nullptr;
}
