#pragma once

#include <cstdint>

#include "core/geometry/affine_matrix.h"
#include "core/memory/count_ref.h"
#include "core/text/byte_string.h"
#include "graphics/blend_mode.h"

class VUZE_Dictionary;
class VUZE_Object;

// Numbered unlike ColorIntent, so that the initial intent of a page is 0.
enum class RenderIntent : int32_t {
  RelativeColorimetric = 0,
  AbsoluteColorimetric = 1,
  Saturation = 2,
  Perceptual = 3
};

// Both look at the first four letters only. An unknown blend mode is reported to the module manager and is Normal.
QxBlendMode PDF_BlendModeFromName(CQX_ByteStringView name);
RenderIntent PDF_RenderIntentFromName(CQX_ByteStringView name);
CQX_ByteStringView RenderIntentName(RenderIntent intent);

// What an ExtGState dictionary sets beyond the stroke and the font (ISO 32000-1, 8.4.5). The objects are borrowed.
struct VUZE_ExtStateData {
  bool operator==(const VUZE_ExtStateData&) const = default;

  // Ignores a name too long to be a blend mode's.
  void SetBlendMode(CQX_ByteStringView name);
  // Takes one entry of such a dictionary, with its value resolved. Ignores a key that is not among the fields.
  void ApplyEntry(CQX_ByteStringView key, VUZE_Object& value, const VUZE_Dictionary& dictionary);

  CQX_ByteString blend_mode_name = "Normal";
  QxBlendMode blend_mode = QxBlendMode::Normal;
  VUZE_Dictionary* soft_mask = nullptr;
  // The matrix into the holder's space under which the soft mask was set.
  CQX_AffineMatrix soft_mask_matrix;
  float stroke_alpha = 1;
  float fill_alpha = 1;
  VUZE_Object* transfer = nullptr;  // Null for the default.
  VUZE_Object* black_generation = nullptr;
  VUZE_Object* undercolor_removal = nullptr;
  VUZE_Object* halftone = nullptr;
  RenderIntent intent = RenderIntent::RelativeColorimetric;
  int32_t overprint_mode = 0;
  float flatness = 1;
  float smoothness = 0;
  bool text_knockout = true;
  bool stroke_adjustment = false;
  bool alpha_is_shape = false;
  bool stroke_overprint = false;
  bool fill_overprint = false;
};

class VUZE_ExtStateRef : public CQX_CountRef<VUZE_ExtStateData> {
 public:
  void SetRenderIntent(CQX_ByteStringView name) { GetWritable().intent = PDF_RenderIntentFromName(name); }
};
