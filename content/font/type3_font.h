#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "content/font/simple_font.h"
#include "core/geometry/affine_matrix.h"

class VUZE_FormXObject;
class VUZE_Stream;

// One parsed glyph procedure. Width and box are in thousandths of text space.
struct VUZE_Type3Char : CQX_Object {
  VUZE_Type3Char();
  ~VUZE_Type3Char();

  bool colored = false;
  bool resource_missing = false;
  int width = 0;
  CQX_RectI box;
  // What the procedure paints, in thousandths of text space: the box of each object within its clip, with and without
  // the translation of the font matrix, which one viewer leaves out. Viewers draw it whatever the declared box says.
  std::vector<CQX_RectI> painted;
  // Something that it paints has no bounds that can be known beforehand.
  bool unbounded = false;
  std::unique_ptr<VUZE_FormXObject> form;  // Null when the procedure draws nothing.
};

// A font whose glyphs are content streams (ISO 32000-1, 9.6.5), parsed on first use. The font itself limits how deep
// glyphs may nest, whichever fonts they belong to.
class VUZE_Type3Font final : public VUZE_SimpleFont {
 public:
  VUZE_Type3Font(VUZE_Document* document, VUZE_Dictionary& dict) : VUZE_SimpleFont(FontKind::Type3, document, dict) {}

  // The resources of the content that selects the font; they serve a font without resources of its own.
  void SetPageResources(VUZE_Dictionary* resources);
  const CQX_AffineMatrix& GetFontMatrix() const { return font_matrix_; }
  // Null for a code without a procedure, for a glyph that draws itself, and beyond the nesting limit.
  std::shared_ptr<const VUZE_Type3Char> LoadChar(uint32_t code) const;

  // The code's number in Widths, in glyph space; none where the array gives it none.
  std::optional<float> DeclaredWidth(uint32_t code) const;
  // Without a Widths array, which leaves each viewer to measure the codes its own way (WidthsByReader).
  bool DeclaresNoWidths() const { return without_widths_; }
  // The width in Widths times the font matrix's first term, multiplied in single precision and cut down to whole
  // thousandths of text space.
  std::optional<float> NarrowWidth(uint32_t code) const override;
  float ExactCharWidth(uint32_t code) const override;
  int CharWidth(uint32_t code) const override { return QxRoundFloatToInt(ExactCharWidth(code)); }
  int GlyphAdvance(uint32_t code) const override { return CharWidth(code); }
  CQX_RectI CharBBox(uint32_t code) const override;
  CQX_RectI CharCellBox(uint32_t code) const override { return CharBBox(code); }
  // The boxes of what the code's glyph paints, in thousandths of text space; none for a code without a procedure, and
  // no value when the painting cannot be bounded: a procedure that does not parse or lies beyond the nesting limit, a
  // glyph of a Type 3 font inside it, or a shading without a clip.
  std::optional<std::vector<CQX_RectI>> PaintedBoxes(uint32_t code) const;
  bool GetGlyphNameMap(GlyphNameMap& names) const override;
  WidthRange PlausibleWidths(uint32_t code) const override;
  std::optional<ReaderWidths> WidthsByReader(uint32_t code) const override;

 private:
  bool Load() override;
  void LoadGlyphMap(const GlyphDifferences& /*differences*/) override {}
  void LoadFontBox();
  void LoadScaledWidths();
  VUZE_Stream* FindProcedure(uint32_t code) const;
  std::shared_ptr<VUZE_Type3Char> ParseChar(uint32_t code, VUZE_Stream& procedure) const;
  CQX_RectI BoxInTextSpace(uint32_t code, const CQX_RectI& declared, const VUZE_FormXObject& form) const;
  void NotePaint(VUZE_Type3Char& glyph) const;
  CQX_AffineMatrix UntranslatedFontMatrix() const;
  void MeasureAsViewers() const;

  VUZE_Dictionary* page_resources_ = nullptr;
  CQX_AffineMatrix font_matrix_;
  GlyphDifferences differences_;
  std::array<std::optional<float>, kSimpleCodeCount> declared_widths_;
  mutable std::array<std::shared_ptr<VUZE_Type3Char>, kSimpleCodeCount> chars_;
  mutable std::bitset<kSimpleCodeCount> being_parsed_;
  bool without_widths_ = false;
  // Without Widths, each viewer's width of a code where it is known; measured on first use. Not by std::call_once:
  // where measuring throws, as when memory is short, the threads of some runtimes wait on the flag for ever.
  mutable std::mutex viewers_measuring_;
  mutable std::atomic<bool> viewers_measured_ = false;
  mutable std::array<std::optional<ReaderWidths>, kSimpleCodeCount> viewer_widths_;
};
