#pragma once

#include "content/page/state/clip_path.h"
#include "content/page/state/color_state.h"
#include "content/page/state/ext_state.h"
#include "content/page/state/text_state.h"
#include "core/memory/count_ref.h"
#include "core/memory/object.h"
#include "graphics/path/stroke_state.h"

class VUZE_Array;

using VUZE_StrokeStateRef = CQX_CountRef<CQX_StrokeState>;

// The parts of the graphic state that paint, which objects share until one is written to. A part that an object does
// not need is null.
struct VUZE_PaintStates : CQX_Object {
  void CopyStates(const VUZE_PaintStates& other) { *this = other; }
  void SetLineDash(const VUZE_Array& dashes, float phase, float scale = 1);

  VUZE_StrokeStateRef stroke_state;
  VUZE_ColorStateRef color_state;
};

// The whole graphic state, in five parts that objects share until one is written to. Only text and forms draw in the
// text state, so only they hold it: a page may hold a great many paths. Objects hold the clip and the general state
// with their marks, in one part that runs of them share.
struct VUZE_GraphicStates : VUZE_PaintStates {
  void CopyStates(const VUZE_GraphicStates& other) { *this = other; }
  // Gives every null part but the clip its defaults.
  void CreateMissingStates();

  VUZE_ClipPathRef clip_path;
  VUZE_ExtStateRef ext_state;
  VUZE_TextStateRef text_state;
};
