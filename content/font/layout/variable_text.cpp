#include "content/font/layout/variable_text.h"

#include <algorithm>
#include <span>

namespace {

constexpr float kAutoFontSizes[] = {4,  6,  8,  9,  10, 12, 14, 18,  20,  25,  30,  35, 40,
                                    45, 50, 55, 60, 70, 80, 90, 100, 110, 120, 130, 144};
constexpr size_t kMultiLineSizeCount = 6;
constexpr int kSizeHalvings = 10;
constexpr float kAutoFontSizeCap = 12;
constexpr float kRichTextFontSize = 18;

}  // namespace

void VUZE_VariableText::Prepare() {
  if (IsPrepared())
    return;
  const CPVT_SectionStyle section_style;
  const CPVT_WordStyle word_style = {.font_index = settings_.DefaultFontIndex(),
                                     .font_size = kRichTextFontSize,
                                     .horizontal_scale = TextSettings::kFullScale};
  const WordMetrics font = settings_.MeasureFont(settings_.DefaultFontIndex(), settings_.font_size);
  sections_.push_back(MakeSection(&section_style, &word_style));
  sections_.back().lines = {{.ascent = font.ascent, .descent = font.descent}};
}

void VUZE_VariableText::ClearSections() {
  sections_.clear();
  word_count_ = 0;
}

void VUZE_VariableText::LayoutRange(const CPVT_PlaceRange& range) {
  if (IsPrepared() && auto_font_size_) {
    settings_.font_size = auto_font_size_capped_ ? std::min(AutoFontSize(), kAutoFontSizeCap) : AutoFontSize();
    content_ = LayoutSections(0, SectionCount() - 1);
  } else {
    content_ = LayoutSections(range.begin.section, range.end.section);
  }
}

CQX_RectF VUZE_VariableText::LayoutSections(int first, int last) {
  CQX_RectF content;
  for (int i = 0; i < SectionCount(); ++i) {
    CQX_RectF& rect = sections_[i].rect;
    if (i >= first && i <= last)
      rect = CTypeset(settings_, sections_[i]).Layout();
    if (i >= first)
      rect = {rect.left, rect.right, content.bottom + (rect.bottom - rect.top), content.bottom};
    content.left = i == 0 ? rect.left : std::min(content.left, rect.left);
    content.right = i == 0 ? rect.right : std::max(content.right, rect.right);
    content.bottom = rect.bottom;
  }
  return content;
}

float VUZE_VariableText::AutoFontSize() {
  if (settings_.plate.Width() <= 0)
    return 0;
  const auto sizes = std::span(kAutoFontSizes).first(multi_line_ ? kMultiLineSizeCount : std::size(kAutoFontSizes));
  const auto too_large = std::ranges::partition_point(sizes, [this](float size) { return !Overflows(size); });
  if (too_large == sizes.begin())
    return sizes.front();
  if (too_large == sizes.end())
    return sizes.back();
  float fitting = too_large[-1], overflowing = *too_large;
  for (int i = 0; i < kSizeHalvings; ++i) {
    const float middle = (fitting + overflowing) / 2;
    (Overflows(middle) ? overflowing : fitting) = middle;
  }
  // Not the middle of the two, at which a line might wrap once more and push the text out of the plate.
  return fitting;
}

bool VUZE_VariableText::Overflows(float font_size) {
  float height = 0;
  return std::ranges::any_of(sections_, [&](CSection& section) {
    const CQX_RectF extent = CTypeset(settings_, section).Measure(font_size);
    height += extent.bottom;
    return extent.Width() - settings_.plate.Width() >= kLayoutTolerance ||
           height - settings_.plate.Height() >= kLayoutTolerance;
  });
}

PointF VUZE_VariableText::ToOutside(const CSection& section, float x, float y) const {
  return {settings_.plate.left + section.rect.left + x, settings_.plate.top - (section.rect.top + y)};
}

CQX_RectF VUZE_VariableText::ToOutside(const CQX_RectF& rect) const {
  const CQX_RectF& plate = settings_.plate;
  return {plate.left + rect.left, plate.left + rect.right, plate.top - rect.bottom, plate.top - rect.top};
}
