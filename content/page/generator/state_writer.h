#pragma once

#include <array>
#include <optional>
#include <vector>

#include "content/page/generator/content_output.h"
#include "content/page/generator/ext_gstate_index.h"

namespace content {

// Knows the graphic state that the output has reached, and writes the operators that lead from it to another. At
// first nothing is known, so every value is written when it is first needed. A null state writes nothing.
class StateWriter {
 public:
  explicit StateWriter(Output& out) : out_(out), ext_gstates_(out.holder()) {}

  void ResetToPageDefaults();
  void AssumeColors(const VUZE_ColorStateRef& colors) { current_.colors = colors; }
  // The parameters of the general state that have no operator of their own are those of a page's start.
  void AssumeDefaultGeneralState() { current_.general.Emplace(); }
  // A colour that the content never set is then not written: it is the one in force where the content is drawn.
  void LeaveUnsetColors() { leaves_unset_colors_ = true; }
  // The q and Q operators.
  void PushState();
  void PopState();

  // With mutool's width, where viewers read the width in force otherwise: poppler's is the state's.
  void WriteStrokeState(const VUZE_StrokeStateRef& stroke, std::optional<float> mutool_width = std::nullopt);
  // Widths that mutool and poppler read apart, mutool's first; the next stroke state writes its width again.
  void WriteLineWidths(float mutool, float poppler);
  void WriteColorState(const VUZE_ColorStateRef& colors);
  // With a soft mask it changes the CTM for a moment, which a text block does not allow.
  void WriteGeneralState(const VUZE_ExtStateRef& general);
  // Font, size and spacings, and the spacings that poppler has for the text where a " that it skipped set others.
  void WriteTextStateOps(const VUZE_TextStateData& text,
                         const std::optional<std::array<float, 2>>& poppler_spacing = std::nullopt);
  // The text's font at another size.
  void WriteFont(const VUZE_TextStateData& text, float size);
  // A font of our own, which no text state has.
  void WriteFont(const VUZE_Font& font, float size);
  // Tz, as a fraction. Generated content keeps it at 1 outside text blocks, where text objects have it in their
  // matrices.
  void WriteHorizontalScale(float scale);
  // Ts, which generated content keeps at 0 outside text blocks too.
  void WriteRise(float rise);
  void WriteRenderMode(TextRenderMode mode);
  void ForgetFont() { current_.font.reset(); }
  // The spacings were set by an operator that writes them itself: a " that poppler skips, so that it keeps those known
  // before.
  void AssumeSpacing(const VUZE_TextStateData& text);

 private:
  struct FontChoice {
    bool operator==(const FontChoice&) const = default;

    const VUZE_Font* font;
    CQX_ByteString missing_name;
    float size;
  };

  // What is null or absent is unknown.
  struct KnownState {
    VUZE_StrokeStateRef stroke;
    // mutool's width beside the stroke state's, where the two were written.
    std::optional<float> mutool_width;
    VUZE_ColorStateRef colors;
    VUZE_ExtStateRef general;
    std::optional<FontChoice> font;
    std::optional<float> char_spacing;
    std::optional<float> word_spacing;
    // The character and word spacing that poppler has, where they are other than those above.
    std::optional<std::array<float, 2>> poppler_spacing;
    std::optional<TextRenderMode> mode;
    float horizontal_scale = 1;
    float rise = 0;
  };

  void WriteColor(const VUZE_ColorValue& color, PaintTarget target);
  void WriteMutoolColor(const PaintColor& color, PaintTarget target);
  void WriteComponents(std::span<const float> components);
  void WriteExtGState(const VUZE_ExtStateData& general);

  Output& out_;
  ExtGStateIndex ext_gstates_;
  KnownState current_;
  std::vector<KnownState> saved_;
  bool leaves_unset_colors_ = false;
};

}  // namespace content
