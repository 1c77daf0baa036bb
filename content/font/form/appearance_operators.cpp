#include "content/font/form/appearance_operators.h"

#include <algorithm>
#include <span>

#include "document/objects/array.h"
#include "document/syntax/simple_tokenizer.h"

namespace {

struct ColorOperators {
  size_t ComponentCount() const { return static_cast<size_t>(kind); }

  CPVT_Color::Kind kind;
  const char* fill;
  const char* stroke;
};
constexpr ColorOperators kColorOperators[] = {
    {CPVT_Color::Kind::Gray, "g", "G"}, {CPVT_Color::Kind::Rgb, "rg", "RG"}, {CPVT_Color::Kind::Cmyk, "k", "K"}};

CQX_ByteString NumbersText(std::span<const float> numbers) {
  CQX_ByteString text;
  for (const float number : numbers)
    text += CQX_ByteString::FromFloat(number) + ' ';
  return text;
}

CQX_RectF Inset(const CQX_RectF& rect, float by) {
  return {rect.left + by, rect.right - by, rect.bottom + by, rect.top - by};
}

// The shape in the colour; nothing without a colour.
CQX_ByteString Painted(const CPVT_Color& color, bool fill, const CQX_ByteString& shape) {
  const CQX_ByteString color_text = PDF_ColorOperatorText(color, fill);
  return color_text.IsEmpty() ? color_text : color_text + shape;
}

CQX_ByteString PolylineText(std::initializer_list<PointF> points, CQX_ByteStringView paint) {
  CQX_ByteString text;
  for (const PointF& point : points) {
    text += OperatorText({point.x, point.y}, &point == points.begin() ? "m" : "l");
    text += &point + 1 == points.end() ? paint : "\n";
  }
  return text;
}

CQX_ByteString DashedBorderText(const CQX_RectF& line, const WidgetBorder& border) {
  CQX_ByteString dash;
  dash.Format("w [%d %d] %d d\n", border.dash.dash, border.dash.gap, border.dash.phase);
  const auto [left, right, bottom, top] = line;
  return Painted(
      border.color, false,
      OperatorText({border.width}, dash) +
          PolylineText({{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}}, " S\n"));
}

// The bevel lies between the middle of the border and its inner edge.
CQX_ByteString BevelText(const CQX_RectF& middle, const CQX_RectF& inner, const WidgetBorder& border) {
  const auto corner = [](PointF from, PointF via, PointF to, PointF inner_to, PointF inner_via, PointF inner_from) {
    return PolylineText({from, via, to, inner_to, inner_via, inner_from}, " f\n");
  };
  const PointF low = {middle.left, middle.bottom}, high = {middle.right, middle.top};
  const PointF inner_low = {inner.left, inner.bottom}, inner_high = {inner.right, inner.top};
  return Painted(border.top_left, true,
                 corner(low, {low.x, high.y}, high, inner_high, {inner_low.x, inner_high.y}, inner_low)) +
         Painted(border.bottom_right, true,
                 corner(high, {high.x, low.y}, low, inner_low, {inner_high.x, inner_low.y}, inner_high));
}

}  // namespace

CPVT_Color PDF_ColorFromArray(const VUZE_Array* array) {
  CPVT_Color color;
  const auto found = std::ranges::find(kColorOperators, array ? array->size() : 0, &ColorOperators::ComponentCount);
  if (found == std::end(kColorOperators))
    return color;
  color.kind = found->kind;
  for (size_t i = 0; i < array->size(); ++i)
    color.components[i] = array->GetNumberAt(i);
  return color;
}

CPVT_Color PDF_ParseDAColor(CQX_ByteStringView default_appearance) {
  for (const ColorOperators& operators : kColorOperators) {
    VUZE_SimpleTokenizer tokenizer(default_appearance);
    if (!tokenizer.FindTagParam(operators.fill, operators.ComponentCount()))
      continue;
    CPVT_Color color = {operators.kind};
    for (size_t i = 0; i < operators.ComponentCount(); ++i)
      color.components[i] = QxByteTextToFloat(tokenizer.GetWord());
    return color;
  }
  return {};
}

CQX_ByteString OperatorText(std::initializer_list<float> operands, CQX_ByteStringView rest) {
  return NumbersText(operands) + rest;
}

CQX_ByteString RectOperatorText(const CQX_RectF& rect, CQX_ByteStringView rest) {
  return OperatorText({rect.left, rect.bottom, rect.Width(), rect.Height()}, rest);
}

CQX_ByteString PDF_ColorOperatorText(const CPVT_Color& color, bool fill) {
  const auto found = std::ranges::find(kColorOperators, color.kind, &ColorOperators::kind);
  if (found == std::end(kColorOperators))
    return {};
  return NumbersText(std::span(color.components).first(found->ComponentCount())) +
         (fill ? found->fill : found->stroke) + '\n';
}

CQX_ByteString PDF_BorderAppearanceText(const CQX_RectF& rect, const WidgetBorder& border) {
  if (border.width <= 0)
    return {};
  const CQX_RectF middle = Inset(rect, border.width / 2), inner = Inset(rect, border.width);
  switch (border.style) {
    case BorderStyle::Dashed:
      return DashedBorderText(middle, border);
    case BorderStyle::Beveled:
    case BorderStyle::Inset:
      return BevelText(middle, inner, border) +
             Painted(border.color, true, RectOperatorText(rect, "re\n") + RectOperatorText(middle, "re f*\n"));
    case BorderStyle::Underline:
      return Painted(border.color, false,
                     OperatorText({border.width}, "w\n") +
                         PolylineText({{rect.left, middle.bottom}, {rect.right, middle.bottom}}, " S\n"));
    case BorderStyle::Solid:
      break;
  }
  return Painted(border.color, true, RectOperatorText(rect, "re\n") + RectOperatorText(inner, "re\nf*\n"));
}
