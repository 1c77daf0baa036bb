#pragma once

#include "content/page/state/graphic_states.h"
#include "core/geometry/precise_matrix.h"

// All that the q operator saves.
struct VUZE_ParserStates : VUZE_GraphicStates {
  PreciseMatrix ctm;
  // The CTM with which the content began, to which patterns are fixed.
  PreciseMatrix parent_matrix;
  PreciseMatrix text_matrix;
  // Both in the space of `text_matrix`.
  PrecisePoint text_position;
  PrecisePoint line_start;
  double leading = 0;
  double rise = 0;
  double horizontal_scale = 1;
};
