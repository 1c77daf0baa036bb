#pragma once

#include <optional>
#include <vector>

class VUZE_TextObject;

// Where readers put text along its line while its text matrix only moves it (ISO 32000-1, 9.4.4). They add each
// glyph's width and each TJ adjustment to the position one at a time, some in double precision and others in single,
// rounding at each step. Text that must land exactly where it stood after glyphs before it were taken out is placed by
// additions that round to the same two sums. The numbers given are those of the content, which the readers of double
// precision read by adding up their digits.
struct SummedPosition {
  double in_double = 0;
  float in_single = 0;

  bool operator==(const SummedPosition&) const = default;

  // For a glyph's width in thousandths of the font size, with the character spacing and, for a glyph that takes it,
  // the word spacing.
  SummedPosition AfterGlyph(double width, float font_size, float char_spacing, float word_spacing) const;
  // For a TJ adjustment, in thousandths of the font size, as a reader of double precision reads it and as one of single
  // precision does.
  SummedPosition AfterAdjustment(double thousandths, float single, float font_size) const;
  SummedPosition AfterAdjustment(float thousandths, float font_size) const;
};

// The line start that Td, TD, T* and the quote operators move, as each kind of reader keeps it: the one adds the moves
// since the text matrix and puts the sum where the matrix puts it, the other moves the matrix itself.
struct SummedLine {
  double moved = 0;
  double origin = 0;
  float in_single = 0;

  static SummedLine At(double origin);
  void Move(double dx);
  SummedPosition Start() const;
};

struct TextItem;

// Where readers sum the run's glyph `item` to from `sum`.
SummedPosition AfterGlyphOf(const VUZE_TextObject& text, SummedPosition sum, const TextItem& item);
// Whether readers sum the run's advances as SummedPosition does and agree on each: a font of Type 1 or TrueType whose
// widths are whole thousandths, written horizontally without scaling, with spacing that its numbers tell exactly.
// Adjustments within the run count too.
bool SumsAdvancesExactly(const VUZE_TextObject& text);
// The position before each item and after the last, from the run's start; none unless the run's start is known and its
// advances are summed exactly.
std::optional<std::vector<SummedPosition>> SumAdvances(const VUZE_TextObject& text);
std::optional<SummedPosition> SummedEnd(const VUZE_TextObject& text);
// TJ adjustments, in whole thousandths of the font size, that add up to `total` and that both kinds of reader sum from
// `from` to `to`: text shown after them lands where they summed it to before, to the last bit, and the adjustments tell
// no more than where it stands. Two halves are tried first, then most of the width and a few small parts; none when no
// split found reaches both sums.
std::optional<std::vector<float>> SplitReachingSum(SummedPosition from, SummedPosition to, double total, float size);
// TJ adjustments as above, and the font size in whose thousandths they are whole: `size` where the way from `from` to
// `to` is whole thousandths of it, else the largest power of ten, 1 at most, in whose thousandths it is, as after
// glyphs with character or word spacing. Adjustments in another size are written in a TJ of their own under that size.
struct SizedSplit {
  std::vector<float> parts;
  float size = 0;
};
std::optional<SizedSplit> SplitReachingSum(SummedPosition from, SummedPosition to, float size);
