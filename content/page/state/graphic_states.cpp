#include "content/page/state/graphic_states.h"

#include "document/objects/array.h"

namespace {

template <class State>
void Create(State& state) {
  if (!state)
    state.Emplace();
}

}  // namespace

void VUZE_DrawingStates::CreateMissingStates() {
  Create(stroke_state);
  Create(color_state);
  Create(ext_state);
}

void VUZE_GraphicStates::CreateMissingStates() {
  VUZE_DrawingStates::CreateMissingStates();
  Create(text_state);
}

void VUZE_DrawingStates::SetLineDash(const VUZE_Array& dashes, float phase, float scale) {
  CQX_StrokeState& stroke = stroke_state.GetWritable();
  stroke.dash_phase = phase * scale;
  stroke.SetDashCount(dashes.size());
  for (size_t i = 0; i < dashes.size(); ++i)
    stroke.dashes[i] = dashes.GetNumberAt(i) * scale;
}
