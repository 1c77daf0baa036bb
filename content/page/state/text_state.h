#pragma once

#include <cstdint>

#include "content/page/resource_ref.h"
#include "core/geometry/affine_matrix.h"
#include "core/geometry/precise_matrix.h"
#include "core/memory/count_ref.h"
#include "core/text/byte_string.h"

class VUZE_Font;

// ISO 32000-1, table 106.
enum class TextRenderMode : int32_t {
  Fill = 0,
  Stroke = 1,
  FillStroke = 2,
  Invisible = 3,
  FillClip = 4,
  StrokeClip = 5,
  FillStrokeClip = 6,
  Clip = 7,
};

constexpr bool ModeClips(TextRenderMode mode) {
  return mode >= TextRenderMode::FillClip;
}

constexpr TextRenderMode WithoutClipping(TextRenderMode mode) {
  return TextRenderMode(static_cast<int32_t>(mode) % static_cast<int32_t>(TextRenderMode::FillClip));
}

constexpr bool ModeStrokes(TextRenderMode mode) {
  return WithoutClipping(mode) == TextRenderMode::Stroke || WithoutClipping(mode) == TextRenderMode::FillStroke;
}

struct VUZE_TextStateData {
  ResourceRef<VUZE_Font> font;
  // Set when `font` only stands in for a resource of this name that is missing. The name is what is written back.
  CQX_ByteString missing_font_name;
  // Set with it when the resources hold no dictionary of that name at all: poppler then neither shows the text nor
  // moves on over it, its spacing or its adjustments, where mutool shows it.
  bool font_not_found = false;
  // Set with it where the resources hold a dictionary of a font that cannot be used: the widest advance, in
  // thousandths of the font size, that a viewer may give a code of it, each showing it in a font of its own or by the
  // widths that the dictionary gives. 0 otherwise.
  float unusable_font_widest = 0;
  // Set where `font` is found in the resources of the content that draws the form, or of the page, and the form's own
  // lack its name: poppler shows the text in `font`, mutool in this one, Times-Roman.
  ResourceRef<VUZE_Font> font_borrowed_instead;
  float font_size = 1;
  float char_spacing = 0;
  float word_spacing = 0;
  // Text space to the space that the CTM maps, the horizontal scale included, without a translation.
  CQX_AffineMatrix matrix;
  // The CTM that the text was shown under, to the holder's space: readers place the text in the space that it maps and
  // measure the line width there, so the text is written back under it.
  CQX_AffineMatrix ctm;
  // Both as the content gave them, in double: the writer writes these, so that readers place the text where they did
  // where the content's numbers have more digits than a float holds.
  PreciseMatrix content_matrix;
  PreciseMatrix content_ctm;
  TextRenderMode mode = TextRenderMode::Fill;
  // Text objects have these three built into their matrix and origin; the writer takes the scale and the rise out
  // again to write them as Tz and Ts. A form needs them to pass them on.
  float horizontal_scale = 1;
  float leading = 0;
  float rise = 0;
};

class VUZE_TextStateRef : public CQX_CountRef<VUZE_TextStateData> {
 public:
  void SetFont(ResourceRef<VUZE_Font> font) {
    VUZE_TextStateData& state = GetWritable();
    state.font = std::move(font);
    state.missing_font_name.Empty();
    state.font_not_found = false;
    state.unusable_font_widest = 0;
    state.font_borrowed_instead = {};
  }
};
