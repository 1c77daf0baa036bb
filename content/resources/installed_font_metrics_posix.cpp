/*
 * Measures a substitute font through FreeType. Measure loads the face, reads its box, italic
 * angle, cap height and name under the engine lock, and hands back a callback for character
 * widths. MeasureCodes does the work of that callback, after Measure has returned.
 */
#include "content/resources/installed_font_metrics.h"

#include <memory>

#include "content/font/cmap/code_page_codes.h"
#include "content/font/face/font_face.h"
#include "content/font/face/freetype.h"

#include FT_TRUETYPE_TABLES_H

namespace {

int CodePageOf(Charset charset) {
  constexpr int kWestern = 1252;
  if (charset == Charset::Johab)
    return font::kCodePageKorean;
  return charset <= Charset::Symbol ? kWestern : QxCodePageFromCharset(charset);
}

std::vector<int> MeasureCodes(const CQX_FontFace& face, int code_page, uint32_t first, uint32_t last) {
  // Measure's own lock has gone by the time the callback runs.
  const font::EngineLock lock;
  font::SelectEncoding(face.GetHandle(), FT_ENCODING_UNICODE);
  std::vector<int> widths;
  // Both ends count: 65 to 67 gives three widths, and a last below first gives none.
  for (uint32_t code = first; code <= last; ++code)
    widths.push_back(
        face.GetGlyphWidth(FT_Get_Char_Index(face.GetHandle(), font::UnicodeFromCodePage(code_page, code))));
  return widths;
}

}  // namespace

// The font is the substitute that a PDF font of this name and style would get.
std::optional<InstalledFontMetrics> InstalledFontMetrics::Measure(const SystemFontQuery& query) {
  const int code_page = CodePageOf(query.charset);
  const CQX_ByteString name = StyledFontName(query.face_name, query);
  const auto substitute = std::make_shared<CQX_FontFace>();
  if (!substitute->LoadSubst({.name = name, .is_truetype = true, .code_page = code_page}, false))
    return std::nullopt;

  const font::EngineLock lock;
  const FT_Face face = substitute->GetHandle();
  const auto scale = [face](int64_t value) { return PDF_FontUnitsTo1000(value, face); };
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  font::SelectEncoding(face, FT_ENCODING_UNICODE);
  const auto capital = font::LoadFittedGlyphMetrics(*substitute, FT_Get_Char_Index(face, 'H'), 0);
  // The angle is 16.16 fixed point and loses its fraction: -12.5 degrees is stored as -819200 and
  // becomes -12. The callback copies the shared pointer, which keeps the face alive as long as the
  // callback.
  return InstalledFontMetrics{
      .box = {scale(face->bbox.xMin), scale(face->bbox.yMax), scale(face->bbox.xMax), scale(face->bbox.yMin)},
      .italic_angle = post ? static_cast<int>(post->italicAngle / 0x10000) : 0,
      .cap_height = capital ? capital->box.top : 0,
      .postscript_name = FT_Get_Postscript_Name(face),
      .char_widths = [=](uint32_t first, uint32_t last) { return MeasureCodes(*substitute, code_page, first, last); },
  };
}
