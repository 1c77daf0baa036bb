/*
 * Fills in the absent parts of a graphic state and sets the line dash.
 */
#include "content/page/state/graphic_states.h"

#include "document/objects/array.h"

void VUZE_GraphicStates::CreateMissingStates() {
  const auto create = [](auto& state) {
    if (!state)
      state.Emplace();
  };
  create(stroke_state);
  create(color_state);
  create(text_state);
  create(ext_state);
}

void VUZE_PaintStates::SetLineDash(const VUZE_Array& dashes, float phase, float scale) {
  CQX_StrokeState& stroke = stroke_state.GetWritable();
  // Phase and lengths scale alike: dashes 3 and 2 with phase 1 and scale 2 become 6 and 4 with
  // phase 2.
  stroke.dash_phase = phase * scale;
  stroke.SetDashCount(dashes.size());
  for (size_t i = 0; i < dashes.size(); ++i)
    stroke.dashes[i] = dashes.GetNumberAt(i) * scale;
}
