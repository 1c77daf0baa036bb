#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/precise_matrix.h"

class VUZE_CIDFont;
class VUZE_TextObject;
struct TextItem;
struct VUZE_TextStateData;

// The numbers of the text state that scale and space advances along a line, as each kind of reader has them from the
// content: double precision reads a number by adding up its digits, single precision as the nearest float.
struct AdvanceNumbers {
  double size = 1, char_spacing = 0, word_spacing = 0, scale = 1;
  float narrow_size = 1, narrow_char_spacing = 0, narrow_word_spacing = 0, narrow_scale = 1;
  // The row of the text matrix that takes a step along the line into the space of the CTM: the first, or the second
  // for vertical text, which no horizontal scale stretches.
  double along_x = 1, along_y = 0;
  float narrow_along_x = 1, narrow_along_y = 0;

  static AdvanceNumbers Of(const VUZE_TextStateData& state);
  // Of TJ adjustments alone, which take no spacing; `scale` is the horizontal scale as a fraction, `matrix` the text
  // matrix as the content gives it.
  static AdvanceNumbers ForAdjustments(float size, float scale, const PreciseMatrix& matrix, bool vertical);
  AdvanceNumbers WithSize(float size) const;
};

// Where readers put text along its line while its text matrix only moves it (ISO 32000-1, 9.4.4). They add each
// glyph's advance and each TJ adjustment to the position one at a time, some in double precision and others in single,
// rounding at each step. Text that must land exactly where it stood after glyphs before it were taken out is placed by
// additions that round to the same two sums. The numbers given are those of the content.
struct SummedPosition {
  double x = 0, y = 0;
  float single_x = 0, single_y = 0;

  bool operator==(const SummedPosition&) const = default;

  // For a glyph's width, in units of the font size as a reader of double precision has it and in thousandths of it
  // as one of single precision does, and whether it takes the word spacing.
  SummedPosition AfterGlyph(double wide_width, float narrow_thousandths, bool takes_word_spacing,
                            const AdvanceNumbers& numbers) const;
  // The same where the reader of single precision adds the character spacing `narrow_spacing.first` times over the
  // glyph and the word spacing `narrow_spacing.second` times (mutool over a code of a CID font whose bytes hold several
  // codes or none that the CMap maps).
  SummedPosition AfterGlyph(double wide_width, float narrow_thousandths, bool takes_word_spacing,
                            const AdvanceNumbers& numbers, std::pair<int, int> narrow_spacing) const;
  // For a TJ adjustment, in thousandths of the font size, as a reader of double precision reads it and as one of single
  // precision does.
  SummedPosition AfterAdjustment(double thousandths, float single, const AdvanceNumbers& numbers) const;
  SummedPosition AfterAdjustment(float thousandths, const AdvanceNumbers& numbers) const;

 private:
  // A step along the line, in text space.
  SummedPosition Along(double wide_step, float narrow_step, const AdvanceNumbers& numbers) const;
};

// A Td, with the digits that each of its numbers is written with.
struct TextMove {
  double dx, dy;
  int x_digits, y_digits;
};

// The line start that Td, TD, T* and the quote operators move, as each kind of reader keeps it: the one adds the moves
// since the text matrix and puts the sum where the matrix puts it, the other moves the matrix itself.
struct SummedLine {
  double moved_x = 0, moved_y = 0;
  // As read by each kind of reader; the single one's translation moves.
  PreciseMatrix matrix;
  float single[6] = {1, 0, 0, 1, 0, 0};

  // The text matrix as the content gives it.
  static SummedLine At(const PreciseMatrix& matrix);
  void Move(double dx, double dy);
  SummedPosition Start() const;
};

// The line of `line`'s matrices whose start each kind of reader has at `at`. None where no start that the double
// matrix maps exactly to there is found.
std::optional<SummedLine> LineStartingAt(const SummedLine& line, const SummedPosition& at);

// Moves that both kinds of reader sum from the line `from` to the line `to`: `way`, the one move between the two as the
// content's numbers give it, and after it moves that tell no more than how the sums rounded, that take each reader's
// sums to the last bit. Four round a float far off and back on a coarser grid, to within a few units of its place;
// each set of three takes it a unit further: the first a fraction of a unit on, which the float rounds up to one, and
// two small ones back, which it does not take; one last move, less than half a unit, takes the double sums there (with
// the float carried off and back where it lies at 0), as near as a written number is read where they are much smaller
// than the numbers summed into them. Under a text matrix that slants one coordinate along the other, the one that moves
// alone is taken there first and then the other; under one that turns the line but by a quarter, each float a unit at a
// time by moves along the way that the matrix lays along its coordinate alone, and the doubles after them. None where
// the matrix has no inverse, or where the float sums are not reached so.
std::optional<std::vector<TextMove>> MovesReachingLine(const SummedLine& from, const SummedLine& to,
                                                       const TextMove& way);

// Where readers sum the run's glyph `item` to from `sum`.
SummedPosition AfterGlyphOf(const VUZE_TextObject& text, const AdvanceNumbers& numbers, SummedPosition sum,
                            const TextItem& item);
// Where readers sum the run's `items` to from `sum`, adjustments among them; over a span that poppler cuts into other
// codes, the double sums are poppler's past the span's last character and stay at its start before that.
SummedPosition AfterItemsOf(const VUZE_TextObject& text, const AdvanceNumbers& numbers, SummedPosition sum,
                            std::span<const TextItem> items);
// Whether readers sum the run's advances as SummedPosition does and agree on each: a font whose widths are whole
// thousandths, with spacing and scaling that its numbers tell exactly; in Type 3, widths that its Widths array gives
// under a font matrix that does not slant them. A code whose widths the readers dispute, or of Type 3 without Widths,
// counts where each reader's own is known, in whole thousandths or by the number in Widths, and is summed by it.
// Adjustments within the run count too.
bool SumsAdvancesExactly(const VUZE_TextObject& text);
// The bytes of characters as the string gave them.
std::string BytesOfItems(const VUZE_CIDFont& font, std::span<const TextItem> items);
// The position before each item and after the last, from the run's start; none unless the run's start is known and its
// advances are summed exactly.
std::optional<std::vector<SummedPosition>> SumAdvances(const VUZE_TextObject& text);
std::optional<SummedPosition> SummedEnd(const VUZE_TextObject& text);
// TJ adjustments, in whole thousandths of the font size, that add up to `total` and that both kinds of reader sum from
// `from` to `to`: text shown after them lands where they summed it to before, to the last bit, and the adjustments tell
// no more than where it stands. Two halves are tried first, then most of the width and a few small parts; none when no
// split found reaches both sums.
std::optional<std::vector<float>> SplitReachingSum(SummedPosition from, SummedPosition to, double total,
                                                   const AdvanceNumbers& numbers);
// TJ adjustments as above, and the font size in whose thousandths they are whole: `size` where the way from `from` to
// `to` is whole thousandths of it, else the largest power of ten, 1 at most, in whose thousandths it is, as after
// glyphs with character or word spacing. Adjustments in another size are written in a TJ of their own under that size.
struct SizedSplit {
  std::vector<float> parts;
  float size = 0;
};
std::optional<SizedSplit> SplitReachingSum(SummedPosition from, SummedPosition to, const AdvanceNumbers& numbers);
// TJ adjustments, as they are written, in thousandths of `numbers`' size, that take the double sums from `from` to `to`
// to the last bit and the float ones as near their place as a number of few digits does: the most of the way, and
// where that leaves the doubles a few units off, a part so small that the floats do not take it. For a way that is
// not whole thousandths, as past a carrier. None where no such part lands both double sums.
std::optional<std::vector<double>> AdjustmentsReachingExactly(SummedPosition from, SummedPosition to,
                                                              const AdvanceNumbers& numbers);
// TJ adjustments as above that take both kinds of reader's sums from `from` to `to` to the last bit, the float ones
// too; none where none are found.
std::optional<std::vector<double>> AdjustmentsLandingExactly(SummedPosition from, SummedPosition to,
                                                             const AdvanceNumbers& numbers);
// The digits after the point that an adjustment of AdjustmentsReachingExactly is written with.
int AdjustmentDigits(double value);
