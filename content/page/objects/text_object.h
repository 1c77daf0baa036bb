#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "content/page/objects/graphics_object.h"
#include "content/page/objects/summed_position.h"

struct ReaderWidths;

// A character, or the adjustment between two strings of a TJ array.
struct TextItem {
  static constexpr uint32_t kKerning = 0xFFFFFFFF;

  bool IsKerning() const { return code == kKerning; }

  uint32_t code = 0;
  // For a character, where it starts along the writing direction, in text space; the layout computes it. For kerning,
  // the adjustment in thousandths of the font size.
  float position = 0;
  // For kStrayCode, the byte that the string gave, and above it the number of bytes, 1; it is written again as it was.
  uint32_t stray = 0;
  // Where poppler cuts the string into other codes than the layout (a CID font's CMap whose mappings and code-space
  // ranges disagree), the characters up to the next place where both cuts end a code make a span: this is poppler's
  // advance over the span's codes in thousandths on the span's last character, 0 on the others, and NaN outside spans.
  float cut_width = std::numeric_limits<float>::quiet_NaN();
  // On the span's last character, how many codes poppler reads in it, and how many of them take the word spacing; 0
  // on the others.
  uint16_t cut_codes = 0;
  uint16_t cut_spaces = 0;

  bool EndsCutSpan() const { return cut_codes != 0; }

  bool IsCutApart() const { return !std::isnan(cut_width); }
};

// A string of a TJ array and the adjustment that follows it.
struct TextSegment {
  CQX_ByteStringView bytes;
  float kerning = 0;
};

// What one text-showing operator draws. Without a font in its text state it reads no codes and has no extent.
// How far viewers put a text position along its line from where the layout has it, by the codes before it whose widths
// they read otherwise (ReaderWidths): each of the two by its own widths, and then anywhere from `least` to `most`
// further where a width may be any of several.
struct ReaderShift {
  // In double, as that reader sums: a float would put text past what poppler skipped a unit of its last place off.
  double as_double = 0;
  float as_single = 0;
  float least = 0;
  float most = 0;

  bool IsNone() const { return as_double == 0 && as_single == 0 && least == 0 && most == 0; }
  ReaderShift Scaled(float factor) const {
    return {as_double * factor, as_single * factor, least * factor, most * factor};
  }
  ReaderShift& operator+=(const ReaderShift& other) {
    as_double += other.as_double;
    as_single += other.as_single;
    least += other.least;
    most += other.most;
    return *this;
  }
};

// How much further than the layout viewers move the text position past the code, in text space along the line, where
// `scale` takes thousandths of the em there.
ReaderShift ShiftPast(const VUZE_Font& font, uint32_t code, float scale);

class VUZE_TextObject final : public VUZE_TextStateObject {
 public:
  static constexpr PageObjectType kType = PageObjectType::Text;
  static constexpr int32_t kNoBlock = -1;

  VUZE_TextObject() : VUZE_TextStateObject(kType) {}

  VUZE_Font* font() const { return text_state ? text_state->font.get() : nullptr; }
  bool IsVertical() const;
  std::span<const TextItem> items() const { return items_; }
  // The items that are characters.
  size_t CodeCount() const;
  // In the space that the text state's CTM maps to the holder's, where the content placed the text.
  PointF origin() const { return origin_; }
  // How far the run moves the text position, in the space of TextMatrix(), which holds the horizontal scale.
  PointF advance() const { return advance_; }
  // Text space to the space of origin(), and to the holder's space; the first also as the content gave it, in double,
  // with the short decimal of origin() where it gave none.
  CQX_AffineMatrix ContentMatrix() const;
  PreciseMatrix PreciseContentMatrix() const;
  CQX_AffineMatrix TextMatrix() const;

  // These lay the text out.
  void SetTextBytes(CQX_ByteStringView bytes);
  void SetItems(std::span<const TextItem> items, PointF origin);
  void SetTextState(const VUZE_TextStateRef& state);
  void UpdateLayout();
  void Transform(const CQX_AffineMatrix& transform);

  // Does not lay out. The last segment's kerning makes no item.
  void SetSegments(std::span<const TextSegment> segments);
  void FreeItems();
  // A move to where the run stands keeps its place as the content gave it.
  void MoveTo(float x, float y);
  void MoveTo(PrecisePoint origin);

  // In text space: the glyph box of an item that is a character, and of the n-th character.
  CQX_RectF ItemBox(const TextItem& item) const;
  std::optional<CQX_RectF> CharBox(size_t n) const;
  // In text space: the boxes of what a Type 3 glyph's procedure paints, which may lie beyond its declared box, or the
  // box of a substitute's glyph as viewers draw it where ours is stretched to the font's width; none for other fonts.
  // No value when the painting cannot be bounded.
  std::optional<std::vector<CQX_RectF>> ItemPaint(const TextItem& item) const;
  // In text space: a box of the font's thousandths, where a glyph of it stands at the item's place.
  CQX_RectF ItemPlace(const CQX_RectF& box, const TextItem& item) const;
  // In text space: a character's width, or its signed vertical advance, without any spacing.
  float ItemAdvance(const TextItem& item) const;
  // The same in thousandths of the font size.
  float ItemThousandths(const TextItem& item) const;
  // Whether readers add the word spacing to the character (ISO 32000-1, 9.3.3): a code 32 of one byte.
  bool TakesWordSpacing(const TextItem& item) const;
  // The TJ adjustment, in thousandths of the font size, that moves the text position as far as a character does, and
  // that readers add as they add its width. None when spacing applies to the character, which they add to it alone.
  std::optional<double> ItemAdjustment(const TextItem& item) const;
  // Where each character starts and ends along the writing direction.
  std::vector<ValueRange> CharAdvances() const;
  // How much further than the layout viewers move the text position over the run, in text space along its line: they
  // do not agree on the widths of some codes.
  ReaderShift UncertainAdvance() const;
  // Whether viewers may advance over some of the run's codes by other widths than the layout's.
  bool DisputesWidths() const;
  // For a code of the run: ShiftPast, and its font's WidthsByReader, also where one viewer shows another font.
  ReaderShift ShiftPastCode(uint32_t code, float scale) const;
  // The same for an item, with poppler's advance over a span that it cuts apart.
  ReaderShift ShiftPastItem(const TextItem& item, float scale) const;
  // Some characters lie in spans that poppler cuts into other codes (TextItem::cut_width).
  bool HasCutApartSpans() const { return has_cut_apart_spans_; }
  // Marks those spans again as poppler cuts the items' own strings, each from the one before an adjustment or the
  // start: a piece of a run cut within such a span is read otherwise than the run.
  void MarkCutApartSpansAgain();
  std::optional<ReaderWidths> WidthsOfCode(uint32_t code) const;
  // Whether viewers may put any of the run's glyphs elsewhere than the layout does.
  bool HasUncertainPlacement() const;
  // The run is in a font that the resources lack, which poppler neither shows nor moves on over.
  bool IsSkippedByPoppler() const;

  // Objects that follow each other with the same number are written into one text block.
  int32_t block_number = kNoBlock;
  // The run clips, and mutool applied the clip of the text that clipped before it in its block at an operator between
  // them that sets a colour, a line style or the CTM, and gathers its clip anew from it; poppler gathers the whole
  // block's (ISO 32000-1, 9.3.6).
  bool mutool_clips_anew = false;
  // Where the run stands among those of its block, counted from 0, clipping text included: text that only clips is
  // written back in its place, since readers differ on what a clip made earlier in a block does to later text.
  int32_t run_in_block = 0;
  // The run was placed by a Tm, and is written with one. A sum of moves would come to the same only within rounding,
  // which is enough for a renderer to put a line that lies on a pixel boundary into the other pixel.
  bool has_absolute_position = false;
  // The Tm that the run's line follows and the line moves that the content made since, in text space, as it gave
  // them; shared by the runs after that Tm, and none after more moves than are kept. Written so again, they take
  // readers' line start where they took it, where one move for their sum would round otherwise.
  struct LineMoves {
    PreciseMatrix matrix;
    std::vector<PrecisePoint> moves;
    // For each move, whether the line that it left showed text.
    std::vector<bool> left_text;
    // For each move, whether it was that of a ' or a " before any font or in a font that the resources lack, which
    // poppler skips whole.
    enum class Skipped : uint8_t { No, Quote, SpacedQuote };
    std::vector<Skipped> skipped;
  };
  std::shared_ptr<const LineMoves> line_moves;
  // How many of them led to the run's line.
  size_t moves_to_line = 0;
  // The run, before the adjustments below, does not start where its line does, but where text shown before it on the
  // line, or a rise, put it. A move to it would take the reader's line start along, and the moves of the lines after
  // it would add up differently.
  bool starts_within_line = false;
  // In thousandths of the font size: the TJ adjustments that moved the text position from where the text shown last
  // on the line ended to this run. Written again before the run, they let the reader place it by its own widths.
  float adjustment_before = 0;
  // Where readers summed the run's start to, along its line; none where the line was not placed by moves alone or
  // its advances are not summed exactly.
  std::optional<SummedPosition> summed_start;
  // How far before or after its origin viewers put the run's start, in text space along its line, for the codes of
  // disputed widths shown before it on the line.
  ReaderShift shift_before;
  // The name of the last font that the resources lack shown before the run on its line, if any: a move in it is one
  // that poppler skips.
  CQX_ByteString skipped_font_before;
  // The character and word spacing that poppler has for the run, where a " that it skipped set others.
  std::optional<std::array<float, 2>> poppler_spacing;
  // Where poppler has the run, in the space of origin(), where it skipped a move to the next line before it in its
  // block: on another line than the run's.
  std::optional<PrecisePoint> poppler_origin;
  // Where the run's line starts, in the space of origin(); also for the pieces of a run cut at its start.
  std::optional<PrecisePoint> line_origin;
  // Where poppler starts the run, before any rise, in the space of origin(), where that is not where the text position
  // is: a path made in the text block since the line start took poppler's position to its current point, and poppler
  // went on from there by the same advances.
  std::optional<PrecisePoint> poppler_start;
  // The run is the first that its block shows since that path; poppler goes on from there by its own sums.
  bool follows_path = false;
  // Where a form drawn in the block left mutool's text matrix turning or scaling otherwise than poppler's, which the
  // block set, the linear part of poppler's, with the horizontal scale as in `text_state->content_matrix`: both go on
  // by the same moves and advances, each in its own text space, and `poppler_start` is where poppler's starts the run.
  std::shared_ptr<const PreciseMatrix> poppler_text_matrix;
  // Vertical text before the run on its line holds strings that poppler cuts into other codes (TextItem::cut_width).
  bool follows_cut_span = false;

 private:
  friend class VUZE_GraphicsObject;

  float ShiftInstead(uint32_t code, float scale) const;
  void CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks);
  // Places the characters and answers the box of their glyphs in text space.
  CQX_RectF ComputeLayout();

  // Marks the spans of the items of `bytes`, from `first` to before `end`, that poppler cuts otherwise.
  void MarkCutApartSpans(CQX_ByteStringView bytes, size_t first, size_t end);

  std::vector<TextItem> items_;
  bool has_cut_apart_spans_ = false;
  PointF origin_;
  // As the content gave it.
  PrecisePoint content_origin_;
  PointF advance_;
};
