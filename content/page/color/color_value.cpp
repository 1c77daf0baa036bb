/*
 * Stores a colour as a space plus either component values or a pattern, and converts it to 8-bit
 * RGB. SetColorSpace comes first for plain colours, since SetComponents does nothing without a
 * space, while SetPattern can supply its own. Up to four components live in the object itself;
 * longer lists go to extra_, which a pattern uses as well.
 */
#include "content/page/color/color_value.h"

#include <algorithm>

#include "color/unit_sample.h"

bool VUZE_ColorValue::operator==(const VUZE_ColorValue& other) const {
  // Two empty values compare unequal, since a missing space fails the first test. Patterns compare
  // by address.
  return space_ && space_ == other.space_ && std::ranges::equal(components(), other.components()) &&
         GetPattern() == other.GetPattern() && std::ranges::equal(GetPatternComponents(), other.GetPatternComponents());
}

void VUZE_ColorValue::SetColorSpace(ColorSpaceRef space) {
  space_ = std::move(space);
  // This must precede the writing of new values: components() prefers extra_ whenever it is set,
  // and would return the old list for a space of four or fewer components.
  extra_.Release();
  if (!space_ || IsPattern())
    return;
  const std::span<float> values = WritableComponents();
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = space_->GetDefaultComponent(i).default_value;
}

void VUZE_ColorValue::SetComponents(std::span<const float> values) {
  if (space_ && !IsPattern() && values.size() >= space_->component_count())
    std::copy_n(values.begin(), space_->component_count(), WritableComponents().begin());
}

void VUZE_ColorValue::SetPattern(ResourceRef<VUZE_Pattern> pattern, std::span<const float> components) {
  if (components.size() > VUZE_PatternValue::kMaxComponents)
    return;
  if (!IsPattern())
    space_ = VUZE_ColorSpace::StockSpace(ColorFamily::Pattern);
  extra_.Emplace(VUZE_PatternValue{std::move(pattern), {components.begin(), components.end()}});
}

std::span<const float> VUZE_ColorValue::components() const {
  if (!space_ || IsPattern())
    return {};
  return extra_ ? std::span(extra_->components) : std::span(inline_components_.data(), space_->component_count());
}

std::span<float> VUZE_ColorValue::WritableComponents() {
  const size_t count = space_->component_count();
  if (count <= kInlineComponents)
    return {inline_components_.data(), count};
  std::vector<float>& values = extra_.GetWritable().components;
  values.resize(count);
  return values;
}

std::span<const float> VUZE_ColorValue::GetPatternComponents() const {
  return extra_ && IsPattern() ? std::span(extra_->components) : std::span<const float>();
}

std::optional<Rgb255> VUZE_ColorValue::ToRGB255(ColorIntent intent) const {
  std::optional<RgbColor> rgb;
  if (IsPattern()) {
    // The space receives the whole array, with zeros after the components that the pattern has.
    VUZE_ColorSpace::Components padded{};
    std::ranges::copy(GetPatternComponents(), padded.begin());
    rgb = space_->ToRGB(padded, intent);
  } else if (space_) {
    rgb = space_->ToRGB(components(), intent);
  }
  if (!rgb)
    return std::nullopt;
  return Rgb255{UnitToSample<uint8_t>(rgb->r), UnitToSample<uint8_t>(rgb->g), UnitToSample<uint8_t>(rgb->b)};
}
