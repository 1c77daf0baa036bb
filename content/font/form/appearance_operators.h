#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "core/geometry/rect.h"
#include "core/text/byte_string.h"

class VUZE_Array;

// The colours and borders of widgets, as content-stream text.

struct CPVT_Color {
  // The value is the number of components.
  enum class Kind { None = 0, Gray = 1, Rgb = 3, Cmyk = 4 };

  static constexpr CPVT_Color Gray(float level) { return {Kind::Gray, {level}}; }

  Kind kind = Kind::None;
  std::array<float, 4> components = {};
};

struct CPVT_Dash {
  int32_t dash = 3;
  int32_t gap = 0;
  int32_t phase = 0;
};

// ISO 32000-1, table 166.
enum class BorderStyle { Solid, Dashed, Beveled, Inset, Underline };

struct WidgetBorder {
  float width = 1;
  BorderStyle style = BorderStyle::Solid;
  CPVT_Color color;
  // The two halves of a beveled or inset border.
  CPVT_Color top_left;
  CPVT_Color bottom_right;
  CPVT_Dash dash;
};

// Both give no colour for what they cannot read. The array may be null.
CPVT_Color PDF_ColorFromArray(const VUZE_Array* array);
CPVT_Color PDF_ParseDAColor(CQX_ByteStringView default_appearance);

// The operands, each followed by a space, then `rest`.
CQX_ByteString OperatorText(std::initializer_list<float> operands, CQX_ByteStringView rest);
// The same with the operands of "re".
CQX_ByteString RectOperatorText(const CQX_RectF& rect, CQX_ByteStringView rest);
// Both are empty when there is nothing to draw.
CQX_ByteString PDF_ColorOperatorText(const CPVT_Color& color, bool fill);
CQX_ByteString PDF_BorderAppearanceText(const CQX_RectF& rect, const WidgetBorder& border);
