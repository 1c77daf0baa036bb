/*
 * Converts a tint by way of the alternate space, except for the colorant All, which is computed
 * directly. The name read while loading fixes the mode, and the mode decides whether an alternate
 * space is loaded.
 */
#include "content/page/color/separation_cs.h"

#include "document/objects/objects.h"

bool VUZE_SeparationCS::LoadFromArray(VUZE_Document& document, VUZE_Array& array) {
  name_ = array.GetStringAt(1);
  mode_ = name_ == "None" ? Mode::None : name_ == "All" ? Mode::All : Mode::Colorant;
  // None and All return before an alternate is loaded. For None, ToAlternate therefore finds no
  // space and both conversions give nothing.
  if (mode_ != Mode::Colorant)
    return true;
  if (array.GetElementValue(2) == &array)
    return false;
  set_underlying_space(LoadNested(array.GetElementValue(2)));
  tint_transform_ = VUZE_Function::FromObject(&document, array.GetElementValue(3));
  // A function with three outputs cannot fill a four-component alternate, so it is dropped and
  // ToAlternate uses the tint itself.
  if (tint_transform_ && underlying_space() && tint_transform_->output_count() < underlying_space()->component_count())
    tint_transform_.reset();
  return true;
}

std::optional<VUZE_ColorSpace::Components> VUZE_SeparationCS::ToAlternate(float tint) {
  if (!underlying_space())
    return std::nullopt;
  Components values{};
  // Without a function, a tint of 0.5 gives 0.5 in every component.
  if (!tint_transform_) {
    values.fill(tint);
    return values;
  }
  const CQX_MutexGuard guard(*this);
  return tint_transform_->Evaluate({&tint, 1}, values) ? std::optional(values) : std::nullopt;
}

std::optional<RgbColor> VUZE_SeparationCS::ToRGB(std::span<const float> values, ColorIntent intent) {
  // Tint 1 is full ink: black here, and 1 in all four inks in ToCMYK.
  if (mode_ == Mode::All)
    return RgbColor{1 - values[0], 1 - values[0], 1 - values[0]};
  const std::optional<Components> alternate = ToAlternate(values[0]);
  return alternate ? underlying_space()->ToRGB(*alternate, intent) : std::nullopt;
}

std::optional<CmykColor> VUZE_SeparationCS::ToCMYK(std::span<const float> values, ColorIntent intent) {
  if (mode_ == Mode::All)
    return CmykColor{values[0], values[0], values[0], values[0]};
  const std::optional<Components> alternate = ToAlternate(values[0]);
  return alternate ? underlying_space()->ToCMYKWithFallback(*alternate, intent) : std::nullopt;
}
