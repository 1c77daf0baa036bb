#pragma once

#include <cstdint>

#include "content/font/character_code.h"
#include "content/font/face/font_face.h"

class VUZE_CIDFont;

namespace font {
class CharmapLookup;
}

// Finds the glyphs of a CJK font in its substitute. That face's Latin letters seldom have the font's widths, so they
// come from a multiple-master face that can take any width. Used under the font's lock, and not under the engine's.
class VUZE_CIDHalfWidthFallback {
 public:
  VUZE_CIDHalfWidthFallback(const VUZE_CIDFont& font, font::CharmapLookup& lookup, bool has_widths)
      : font_(font), lookup_(lookup), has_widths_(has_widths) {}

  // A glyph of the auxiliary face carries kAuxiliaryGlyphBit.
  FoundGlyph GlyphForCID(uint16_t cid, char32_t unicode);
  const CQX_FontFace& GetAuxiliaryFace() const { return auxiliary_face_; }

 private:
  bool IsAuxiliaryLetter(uint16_t cid, char32_t unicode) const;
  bool LoadAuxiliaryFace();

  const VUZE_CIDFont& font_;
  font::CharmapLookup& lookup_;
  const bool has_widths_;
  CQX_FontFace auxiliary_face_;
};
