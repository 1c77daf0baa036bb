/*
 * Hands the colour that accompanies a pattern to the base space, if there is one.
 */
#include "content/page/color/pattern_cs.h"

#include "content/page/color/color_value.h"
#include "document/objects/objects.h"

bool VUZE_PatternCS::LoadFromArray(VUZE_Document&, VUZE_Array& array) {
  VUZE_Object* base_object = array.GetElementValue(1);
  // An array that names itself as its base would be loaded within itself.
  if (!base_object || base_object == &array)
    return false;
  set_underlying_space(LoadNested(base_object));
  const VUZE_ColorSpace* base = BaseSpace();
  // Having no base is valid: the count stays 1 and conversions give nothing.
  if (!base)
    return true;
  // One more than the base has: 4 over RGB.
  set_component_count(base->component_count() + 1);
  return base->family() != ColorFamily::Pattern && base->component_count() <= VUZE_PatternValue::kMaxComponents;
}

std::optional<RgbColor> VUZE_PatternCS::ToRGB(std::span<const float> values, ColorIntent intent) {
  return BaseSpace() ? BaseSpace()->ToRGB(values, intent) : std::nullopt;
}

std::optional<CmykColor> VUZE_PatternCS::ToCMYK(std::span<const float> values, ColorIntent intent) {
  return BaseSpace() ? BaseSpace()->ToCMYKWithFallback(values, intent) : std::nullopt;
}
