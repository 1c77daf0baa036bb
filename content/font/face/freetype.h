#pragma once

// FreeType as the font layer uses it. Only its source files include this header. The functions that take a face
// expect the caller to hold an EngineLock.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <optional>
#include <span>

#include "content/font/face/face_handle.h"
#include "core/geometry/rect.h"
#include "core/memory/heap_array.h"
#include "core/platform/mutex.h"
#include "core/text/byte_string.h"

class CQX_FontFace;
class IQX_FileRead;

namespace font {

inline constexpr int kEm = 1000;

// Holds the graphics engine's lock, under which all calls into FreeType are made.
class EngineLock : public CQX_MutexGuard {
 public:
  EngineLock();
};

struct CharmapId {
  bool operator==(const CharmapId&) const = default;

  int platform;
  int encoding;
};

inline constexpr CharmapId kUnicodeFullCharmap = {0, 4};
inline constexpr CharmapId kMacRomanCharmap = {1, 0};
inline constexpr CharmapId kMicrosoftSymbolCharmap = {3, 0};
inline constexpr CharmapId kMicrosoftUnicodeCharmap = {3, 1};
inline constexpr CharmapId kMicrosoftUcs4Charmap = {3, 10};

inline std::span<FT_CharMap> Charmaps(FT_Face face) {
  return {face->charmaps, static_cast<size_t>(face->num_charmaps)};
}

inline bool IsSelected(FT_Face face, CharmapId id) {
  return face->charmap && CharmapId{face->charmap->platform_id, face->charmap->encoding_id} == id;
}

inline bool IsSelected(FT_Face face, FT_Encoding encoding) {
  return face->charmap && face->charmap->encoding == encoding;
}

inline bool SelectEncoding(FT_Face face, FT_Encoding encoding) {
  return FT_Select_Charmap(face, encoding) == FT_Err_Ok;
}

// Calls visit(code, glyph) for the selected charmap's codes, in rising order.
void ForEachCharacter(FT_Face face, auto visit) {
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= kMaxCodePoint;
       code = FT_Get_Next_Char(face, code, &glyph))
    visit(static_cast<uint32_t>(code), glyph);
}

// 0 when the face has no glyph of the name.
uint32_t GlyphOfName(FT_Face face, CQX_ByteStringView name);
CQX_ByteString NameOfGlyph(FT_Face face, uint32_t glyph);
// Through the selected Microsoft Symbol charmap, which keeps one-byte codes in one of four pages.
uint32_t GlyphOfSymbolCode(FT_Face face, uint32_t code);
// Through the selected Macintosh Roman charmap, or by name when that encoding lacks the character.
uint32_t GlyphOfMacRomanCharacter(FT_Face face, char32_t unicode, CQX_ByteStringView name);

// In thousandths of the em.
struct GlyphMetrics {
  CQX_RectI box;
  int advance;
};
// The glyph of a multiple-master substitute is first given the width, unless that is 0.
std::optional<GlyphMetrics> LoadFittedGlyphMetrics(const CQX_FontFace& face, uint32_t glyph, int width);
// Leaves the glyph's unscaled outline and metrics in the face's slot.
[[nodiscard]] bool LoadUnscaledGlyph(FT_Face face, uint32_t glyph);

// Nothing when the face has no such table; no bytes when it cannot be read.
std::optional<HeapBytes> LoadSfntTable(FT_Face face, FT_Tag tag);

}  // namespace font

// These two take the lock themselves. The data or the file must outlive the face.
OwnedFace QxNewMemoryFace(std::span<const uint8_t> data, int face_index = 0);
OwnedFace QxOpenFaceFromFileRead(IQX_FileRead& file, int face_index);

int PDF_FontUnitsTo1000(int64_t value, FT_Face face);
bool PDF_SelectCharmap(FT_Face face, font::CharmapId id);
// False for a face that has no charmap, or none but a Unicode one.
bool PDF_SelectNonUnicodeCharmap(FT_Face face);
