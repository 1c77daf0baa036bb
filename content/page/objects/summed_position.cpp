#include "content/page/objects/summed_position.h"

#include <cmath>

#include "content/font/font.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/objects/text_object.h"

namespace {

constexpr double kThousandth = 0.001;
constexpr float kSingleThousandth = 0.001f;

}  // namespace

// Each product and sum is rounded to its type, as the readers compute them: keep every step a statement of its own.
SummedPosition SummedPosition::AfterWidth(double width, float font_size) const {
  const double wide_step = (width * kThousandth) * content::Decimal(font_size);
  const float narrow_width = static_cast<float>(width) * kSingleThousandth;
  const float narrow_step = narrow_width * font_size;
  return {in_double + wide_step, in_single + narrow_step};
}

SummedPosition SummedPosition::AfterAdjustment(double thousandths, float single, float font_size) const {
  const double wide_step = (-thousandths * kThousandth) * content::Decimal(font_size);
  const float narrow_shift = -single * kSingleThousandth;
  const float narrow_step = narrow_shift * font_size;
  return {in_double + wide_step, in_single + narrow_step};
}

SummedPosition SummedPosition::AfterAdjustment(float thousandths, float font_size) const {
  return AfterAdjustment(content::Decimal(thousandths), thousandths, font_size);
}

void SummedLine::Move(double dx) {
  moved += dx;
  in_single += static_cast<float>(dx);
}

SummedPosition SummedLine::Start() const {
  return {moved + origin, in_single};
}

bool SumsAdvancesExactly(const VUZE_TextObject& text) {
  const VUZE_Font* font = text.font();
  if (!font || text.IsVertical() || font->HasUncertainWidths() ||
      (font->GetKind() != FontKind::Type1 && font->GetKind() != FontKind::TrueType))
    return false;
  const VUZE_TextStateData& state = *text.text_state;
  if (state.char_spacing != 0 || state.word_spacing != 0 || state.horizontal_scale != 1)
    return false;
  for (const TextItem& item : text.items()) {
    if (!item.IsKerning() && std::trunc(font->ExactCharWidth(item.code)) != font->ExactCharWidth(item.code))
      return false;
  }
  return true;
}

namespace {

template <typename Visit>
bool VisitSums(const VUZE_TextObject& text, Visit&& visit) {
  if (!text.summed_start || !SumsAdvancesExactly(text))
    return false;
  const float size = text.text_state->font_size;
  SummedPosition sum = *text.summed_start;
  visit(sum);
  for (const TextItem& item : text.items()) {
    sum = item.IsKerning() ? sum.AfterAdjustment(item.position, size)
                           : sum.AfterWidth(text.font()->ExactCharWidth(item.code), size);
    visit(sum);
  }
  return true;
}

}  // namespace

std::optional<std::vector<SummedPosition>> SumAdvances(const VUZE_TextObject& text) {
  std::vector<SummedPosition> sums;
  sums.reserve(text.items().size() + 1);
  if (!VisitSums(text, [&sums](const SummedPosition& sum) { sums.push_back(sum); }))
    return std::nullopt;
  return sums;
}

std::optional<SummedPosition> SummedEnd(const VUZE_TextObject& text) {
  SummedPosition end;
  if (!VisitSums(text, [&end](const SummedPosition& sum) { end = sum; }))
    return std::nullopt;
  return end;
}
