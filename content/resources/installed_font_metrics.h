#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "content/font/mapper/system_font_info.h"
#include "core/geometry/rect.h"

// What a font dictionary says of the font that the system picks for a query, in thousandths of the em.
struct InstalledFontMetrics {
  // Nothing for a font without outlines.
  static std::optional<InstalledFontMetrics> Measure(const SystemFontQuery& query);

  CQX_RectI box;  // Its top is the upper edge.
  int italic_angle = 0;
  int cap_height = 0;
  CQX_ByteString postscript_name;  // Empty when the font does not tell.
  // The advances of the codes from first to last in the code page of the query's charset.
  std::function<std::vector<int>(uint32_t first, uint32_t last)> char_widths;
};

// The name with the query's style appended, as for a TrueType font that is not embedded (ISO 32000-1, 9.6.3).
inline CQX_ByteString StyledFontName(const CQX_ByteString& name, const SystemFontQuery& query) {
  constexpr int kHeaviestRegularWeight = 500;
  if (query.weight > kHeaviestRegularWeight)
    return name + (query.italic ? ",BoldItalic" : ",Bold");
  return query.italic ? name + ",Italic" : name;
}
