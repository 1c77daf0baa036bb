/*
 * Changes the fill or the stroke colour of a colour state and keeps its packed RGB in step with
 * its value. Choosing a colour or pattern drops the mutool reading and the outside mark of the one
 * before. SetMutoolColor therefore has to follow the call that sets the colour, or its note is
 * lost.
 */
#include "content/page/state/color_state.h"

#include "content/page/pattern/pattern.h"

namespace {

// A value that converts to RGB uses that; otherwise a coloured tiling gets kColoredPatternRgb and
// the rest get kNoRgb.
uint32_t PackedRgb(const VUZE_ColorValue& value) {
  if (const std::optional<Rgb255> rgb = value.ToRGB255())
    return rgb->Packed();
  const VUZE_Pattern* pattern = value.GetPattern();
  const bool is_colored_tiling = pattern && pattern->type() == PatternType::Tiling &&
                                 static_cast<const VUZE_TilingPattern*>(pattern)->is_colored();
  return is_colored_tiling ? PaintColor::kColoredPatternRgb : PaintColor::kNoRgb;
}

}  // namespace

void VUZE_ColorStateRef::SetColor(PaintTarget target, ColorSpaceRef space, std::span<const float> components) {
  // Works on a copy, so that the comparison below can still see the old colour.
  PaintColor color = Get() ? (**this)[target] : PaintColor();
  color.mutool.Set({});
  color.chosen_outside = false;
  if (!space && !color.value.space())
    space = VUZE_ColorSpace::StockSpace(ColorFamily::DeviceGray);
  if (space)
    color.value.SetColorSpace(std::move(space));
  if (color.value.space() && components.size() >= color.value.space()->component_count()) {
    color.value.SetComponents(components);
    color.rgb = PackedRgb(color.value);
  }
  // Many producers repeat the colour before every object; those objects can still share one payload.
  if (!Get() || (**this)[target].value != color.value || (**this)[target].rgb != color.rgb ||
      (**this)[target].mutool != color.mutool || (**this)[target].chosen_outside)
    GetWritable()[target] = std::move(color);
}

void VUZE_ColorStateRef::SetMutoolColor(PaintTarget target, const MutoolColor& mutool) {
  // An absent reading compares as the default one, so noting the default on a colour without a
  // reading leaves the payload shared.
  if (!Get() || *(**this)[target].mutool != mutool)
    GetWritable()[target].mutool.Set(mutool);
}

void VUZE_ColorStateRef::SetPattern(PaintTarget target, ResourceRef<VUZE_Pattern> pattern,
                                    std::span<const float> components) {
  PaintColor& color = GetWritable()[target];
  color.mutool.Set({});
  color.chosen_outside = false;
  color.value.SetPattern(std::move(pattern), components);
  color.rgb = PackedRgb(color.value);
}

void VUZE_ColorStateRef::ResetToBlack() {
  PaintColor black;
  black.value.SetColorSpace(VUZE_ColorSpace::StockSpace(ColorFamily::DeviceGray));
  GetWritable() = {black, black};
}
