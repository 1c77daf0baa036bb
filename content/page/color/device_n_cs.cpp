/*
 * Converts colours made of named colorants by reducing them to another colour space first. Loading
 * reads the names, the alternate space, the tint transform and optional attributes. ToTarget then
 * picks process components straight from the values or evaluates the tint transform, and ToRGB and
 * ToCMYK pass the result to TargetSpace(). ToRGB holds the object's lock while ToTarget may take
 * it again, so the lock has to be re-entrant.
 */
#include "content/page/color/device_n_cs.h"

#include <algorithm>

#include "document/objects/objects.h"

bool VUZE_DeviceNCS::LoadFromArray(VUZE_Document& document, VUZE_Array& array) {
  const VUZE_Array* names = array.GetArrayAt(1);
  // At least one name is required; with none, the unused entries of recent_, whose values are
  // empty, would count as hits.
  if (!names || names->empty() || names->size() > kMaxComponents)
    return false;
  for (const VUZE_Object* name : *names)
    names_.push_back(name->GetString());
  set_component_count(names_.size());
  set_underlying_space(LoadNested(array.GetElementValue(2)));
  tint_transform_ = VUZE_Function::FromObject(&document, array.GetElementValue(3));
  if (!underlying_space() || !tint_transform_ ||
      tint_transform_->output_count() < underlying_space()->component_count())
    return false;
  if (VUZE_Dictionary* attributes = array.GetDictAt(4))
    LoadAttributes(*attributes);
  return true;
}

void VUZE_DeviceNCS::LoadAttributes(VUZE_Dictionary& attributes) {
  colorants_ = attributes.GetDict("Colorants");
  const VUZE_Dictionary* process = attributes.GetDict("Process");
  // With Colorants listed, colours keep to the tint transform; the process space would drop
  // colorants it has no component for.
  if (attributes.GetStringView("Subtype") != "NChannel" || !process || attributes.KeyExist("Colorants"))
    return;
  ColorSpaceRef space = LoadNested(process->GetElementValue("ColorSpace"));
  const VUZE_Array* process_names = process->GetArray("Components");
  if (!space || !process_names ||
      (space->family() != ColorFamily::DeviceRGB && space->family() != ColorFamily::DeviceCMYK))
    return;
  process_space_ = std::move(space);
  MapProcessComponents(*process_names);
}

void VUZE_DeviceNCS::MapProcessComponents(const VUZE_Array& process_names) {
  for (size_t i = 0; i < std::min(process_names.size(), process_space_->component_count()); ++i) {
    const auto colorant = std::find(names_.begin(), names_.end(), process_names.GetStringViewAt(i));
    // A component without a colorant of its name is kept as nullopt, for which ToTarget gives 0.
    // For the names Black, Cyan and the components Cyan, Magenta, Yellow, Black the list is 1,
    // none, none, 0.
    colorant_of_process_component_.push_back(
        colorant == names_.end() ? std::nullopt : std::optional<size_t>(colorant - names_.begin()));
  }
}

std::optional<VUZE_ColorSpace::Components> VUZE_DeviceNCS::ToTarget(std::span<const float> values) {
  Components target{};
  if (process_space_) {
    std::ranges::transform(colorant_of_process_component_, target.begin(),
                           [values](std::optional<size_t> colorant) { return colorant ? values[*colorant] : 0; });
    return target;
  }
  const CQX_MutexGuard guard(*this);
  return tint_transform_->Evaluate(values.first(component_count()), target) ? std::optional(target) : std::nullopt;
}

std::optional<RgbColor> VUZE_DeviceNCS::ToRGB(std::span<const float> values, ColorIntent intent) {
  values = values.first(component_count());
  const CQX_MutexGuard guard(*this);
  if (std::ranges::equal(values, recent_[0].values))
    return recent_[0].rgb;
  // A miss overwrites the older entry, and the swap then brings it to the front. The colours A, B,
  // A cost two conversions, as the third finds A in recent_[1]. A failed conversion leaves both
  // entries as they were.
  if (!std::ranges::equal(values, recent_[1].values)) {
    const std::optional<Components> target = ToTarget(values);
    const std::optional<RgbColor> rgb = target ? TargetSpace().ToRGB(*target, intent) : std::nullopt;
    if (!rgb)
      return std::nullopt;
    recent_[1].values.assign(values.begin(), values.end());
    recent_[1].rgb = *rgb;
  }
  std::swap(recent_[0], recent_[1]);
  return recent_[0].rgb;
}

std::optional<CmykColor> VUZE_DeviceNCS::ToCMYK(std::span<const float> values, ColorIntent intent) {
  const std::optional<Components> target = ToTarget(values);
  return target ? TargetSpace().ToCMYKWithFallback(*target, intent) : std::nullopt;
}

VUZE_ColorSpace* VUZE_DeviceNCS::ColorantSpace(const CQX_ByteString& name) {
  if (!colorants_ || !colorants_->KeyExist(name))
    return nullptr;
  const CQX_MutexGuard guard(*this);
  // A space that fails to load stays null in the map, so the next call tries again.
  ColorSpaceRef& space = colorant_spaces_[name];
  if (!space)
    space = LoadNested(colorants_->GetElementValue(name));
  return space.get();
}
