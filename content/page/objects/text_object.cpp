/*
 * Turns strings into a flat list of characters and adjustments, lays that list out along its line,
 * and measures how far poppler and mutool stray from the layout. The text state's font decodes the
 * bytes; the layout pass then stores each character's start and sets the run's advance and box.
 * Item boxes are built from those stored starts, so a layout has to come first. Shifts are
 * differences from the layout, summed from code to item to run. Spans that poppler cuts into other
 * codes are marked on the items and travel with them.
 */
#include "content/page/objects/text_object.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "content/font/cid_font.h"
#include "content/font/type3_font.h"
#include "content/page/generator/content_numbers.h"

namespace {

constexpr uint32_t kSpaceCode = 32;
constexpr double kUnitsPerEm = 1000;

// ISO 32000-1, 9.3.3.
bool TakesWordSpacingIn(const VUZE_Font& font, uint32_t code) {
  // The length matters as much as the value: where a font writes code 32 in two bytes, it takes no
  // word spacing.
  return code == kSpaceCode && font.CodeLength(code) == 1;
}

// The metrics of a font at one size, in text space.
class ScaledFont {
 public:
  // Needs a state with a font, which it dereferences, and keeps references into it, so it must not
  // outlive the state. At size 12 the scale is 0.012, and a width of 500 becomes 6.
  explicit ScaledFont(const VUZE_TextStateData& state)
      : font_(*state.font),
        vertical_(font_.IsVertical() ? font_.AsCIDFont() : nullptr),
        scale_(state.font_size / kUnitsPerEm) {}

  double Scale(double thousandths) const { return thousandths * scale_; }

  // Signed for vertical text: an advance of -1000 at size 12 gives -12, so the position runs down
  // the line. Spacing is left to the caller.
  double Advance(uint32_t code) const {
    return Scale(vertical_ ? float(vertical_->VerticalAdvance(vertical_->CodeToCID(code)))
                           : font_.ExactCharWidth(code));
  }

  CQX_RectF Box(uint32_t code, double start) const { return Place(font_.CharBBox(code), code, start); }

  // A box of the font's thousandths, at the place of a character that starts at `start`.
  template <typename Rect>
  CQX_RectF Place(const Rect& box, uint32_t code, double start) const {
    // Across the line, `start` moves x. In vertical text it moves y, and the glyph is set back by
    // its vertical origin: at size 10, with origin (500, 880) and start -10, the box is offset by
    // x = -5 and y = -18.8.
    double x = start;
    double y = 0;
    if (vertical_) {
      const GlyphOrigin origin = vertical_->VerticalOrigin(vertical_->CodeToCID(code));
      x = -Scale(origin.x);
      y = start - Scale(origin.y);
    }
    return {float(x + Scale(box.left)), float(x + Scale(box.right)), float(y + Scale(box.bottom)),
            float(y + Scale(box.top))};
  }

  bool TakesWordSpacing(uint32_t code) const { return TakesWordSpacingIn(font_, code); }

  bool IsSpace(uint32_t code) const {
    // Goes by the character rather than the byte, unlike TakesWordSpacing, so a space at another
    // code counts too. Code 0 is ruled out, so a lookup that answers 0 makes no character a space.
    return font_.GetKind() != FontKind::Type3 && code != 0 && code == font_.CodeForUnicode(U' ');
  }

 private:
  const VUZE_Font& font_;
  // Null unless the text is vertical, so it doubles as the flag for the writing direction.
  const VUZE_CIDFont* vertical_;
  double scale_;
};

// The union of boxes whose edges may be in either order.
class Extent {
 public:
  // A negative font size swaps the edges of a box, so both edges go into each bound: left 6 and
  // right 0 still widen the extent to 0 through 6.
  void Add(const CQX_RectF& box) {
    box_ = {std::min({box_.left, box.left, box.right}), std::max({box_.right, box.left, box.right}),
            std::min({box_.bottom, box.bottom, box.top}), std::max({box_.top, box.bottom, box.top})};
  }
  // With no box added, left is still above right, and an empty box is returned instead of the huge
  // starting bounds.
  CQX_RectF box() const { return box_.left <= box_.right ? box_ : CQX_RectF(); }

 private:
  static constexpr float kMax = std::numeric_limits<float>::max();

  // Starts inside out, so that the first box added replaces all four bounds.
  CQX_RectF box_{kMax, -kMax, kMax, -kMax};
};

}  // namespace

bool VUZE_TextObject::IsVertical() const {
  return font() && font()->AsCIDFont() && font()->IsVertical();
}

size_t VUZE_TextObject::CodeCount() const {
  return items_.size() - std::ranges::count_if(items_, &TextItem::IsKerning);
}

// The linear part comes from the text state and the translation from the run itself, so runs can
// share a state and still stand in different places.
CQX_AffineMatrix VUZE_TextObject::ContentMatrix() const {
  const CQX_AffineMatrix linear = text_state ? text_state->matrix : CQX_AffineMatrix();
  return {linear.a, linear.b, linear.c, linear.d, origin_.x, origin_.y};
}

PreciseMatrix VUZE_TextObject::PreciseContentMatrix() const {
  const PreciseMatrix linear = text_state ? text_state->content_matrix : PreciseMatrix();
  return {linear.a, linear.b, linear.c, linear.d, content_origin_.x, content_origin_.y};
}

CQX_AffineMatrix VUZE_TextObject::TextMatrix() const {
  const CQX_AffineMatrix content = ContentMatrix();
  if (!text_state || text_state->ctm.IsIdentity())
    return content;
  // The product is taken in double and rounded once at the end; with an identity CTM, the early
  // return avoids even that.
  return (PreciseMatrix::From(content) * PreciseMatrix::From(text_state->ctm)).Rounded();
}

// A lone segment makes no kerning item, so the run holds characters alone.
void VUZE_TextObject::SetTextBytes(CQX_ByteStringView bytes) {
  const TextSegment segment{bytes};
  SetSegments({&segment, 1});
  UpdateLayout();
}

// Decodes with the font of the current text state, so that must be set before. The characters'
// positions stay 0 until UpdateLayout runs.
void VUZE_TextObject::SetSegments(std::span<const TextSegment> segments) {
  items_.clear();
  const VUZE_Font* reader = font();
  if (!reader)
    return;
  size_t count = 0;
  for (const TextSegment& segment : segments)
    count += reader->CountCodes(segment.bytes) + 1;
  // An estimate with one place per adjustment; a code that falls apart into stray bytes may take
  // more items, and the vector then grows.
  items_.reserve(count);
  const bool has_stray_bytes = reader->GetKind() == FontKind::CID;
  has_cut_apart_spans_ = false;
  for (const TextSegment& segment : segments) {
    const size_t first = items_.size();
    for (size_t offset = 0; offset < segment.bytes.size();) {
      const size_t start = offset;
      // The one code that could be taken for kerning selects no glyph, and neither does its neighbour.
      const uint32_t code = std::min(reader->GetNextCode(segment.bytes, offset), kStrayCode);
      if (has_stray_bytes) {
        // Bytes that make no whole code, which would be written again otherwise.
        std::array<uint8_t, kMaxCodeLength> encoded;
        // A code that encodes back to other bytes than it was read from could not be written again
        // faithfully, so the given bytes are kept instead.
        const CQX_ByteStringView given = segment.bytes.substr(start, offset - start);
        // Viewers read them one by one.
        if (given != CQX_ByteStringView(encoded.data(), reader->EncodeCode(code, encoded))) {
          // One item for each byte, with the count 1 in the top byte: 0x81 is kept as 0x01000081,
          // which tells a stray byte 0 from no stray at all.
          for (const char byte : given)
            items_.push_back({kStrayCode, 0, uint32_t{1} << 24 | static_cast<uint8_t>(byte)});
          continue;
        }
      }
      items_.push_back({code});
    }
    // Runs before the kerning item is added, so that the range from `first` holds the items of
    // this string and nothing else.
    if (has_stray_bytes)
      MarkCutApartSpans(segment.bytes, first, items_.size());
    // Compared by address, so equal segments are still told apart. Two segments give one kerning
    // item, between them.
    if (&segment != &segments.back())
      items_.push_back({TextItem::kKerning, segment.kerning});
  }
}

void VUZE_TextObject::MarkCutApartSpansAgain() {
  has_cut_apart_spans_ = false;
  const VUZE_CIDFont* reader = font() ? font()->AsCIDFont() : nullptr;
  for (TextItem& item : items_) {
    // Old marks are wiped even where there is no CID font to cut by, since a mark left behind
    // would still count in the shifts.
    item.cut_width = std::numeric_limits<float>::quiet_NaN();
    item.cut_codes = item.cut_spaces = 0;
  }
  if (!reader)
    return;
  // Each string between adjustments is cut anew.
  for (size_t first = 0; first < items_.size();) {
    // Rebuilds the string's bytes from its items up to the next adjustment, as MarkCutApartSpans
    // needs the bytes that these items stand for.
    size_t end = first;
    std::string bytes;
    for (; end < items_.size() && !items_[end].IsKerning(); ++end) {
      std::array<uint8_t, kMaxCodeLength> encoded;
      if (items_[end].code == kStrayCode)
        bytes += static_cast<char>(items_[end].stray);
      else
        bytes.append(reinterpret_cast<const char*>(encoded.data()), reader->EncodeCode(items_[end].code, encoded));
    }
    if (end > first)
      MarkCutApartSpans(bytes, first, end);
    // Steps over the adjustment, or past the end of the list when there was none.
    first = end + 1;
  }
}

// Both cuts are walked by the byte where each next ends a code; where they end one at the same byte, a span ends.
void VUZE_TextObject::MarkCutApartSpans(CQX_ByteStringView bytes, size_t first, size_t end) {
  // Needs a font, and items from `first` to `end` that encode to exactly `bytes`; otherwise the
  // two byte counts below would drift apart.
  const VUZE_CIDFont* reader = font()->AsCIDFont();
  const std::vector<VUZE_CIDFont::MappedCodeWidth> codes = reader ? reader->CodesByMappings(bytes) : decltype(codes)();
  if (codes.empty())
    return;
  const auto length_of = [&](const TextItem& item) {
    std::array<uint8_t, kMaxCodeLength> encoded;
    return item.code == kStrayCode ? size_t{1} : reader->EncodeCode(item.code, encoded);
  };
  // `own_end` and `other_end` count the bytes covered by the layout's codes and by poppler's;
  // `span_from` is the first item since both last met.
  size_t own_end = 0, other_end = 0, next = 0, span_from = first, other_count = 0, other_spaces = 0;
  float width = 0;
  for (size_t i = first; i < end; ++i) {
    own_end += length_of(items_[i]);
    // Lets poppler's cut catch up with the item's end, possibly beyond it. With items of 2 and 2
    // bytes against codes of 1 and 3, the ends are 2 and 4 after the first item, then 4 and 4
    // after the second: one span of two items and two codes.
    for (; next < codes.size() && other_end < own_end; ++next, ++other_count) {
      other_spaces += codes[next].length == 1 && static_cast<uint8_t>(bytes[other_end]) == kSpaceCode;
      other_end += codes[next].length;
      width += codes[next].width;
    }
    if (other_end != own_end)
      continue;
    // One item against one code over the same bytes is no span, and its item stays unmarked.
    if (i > span_from || other_count > 1) {
      for (size_t j = span_from; j <= i; ++j)
        items_[j].cut_width = j == i ? width : 0;
      // The counts are capped to fit 16 bits. At least one code was read here, so the last item's
      // count is not 0 and EndsCutSpan holds for it.
      items_[i].cut_codes = static_cast<uint16_t>(std::min<size_t>(other_count, UINT16_MAX));
      items_[i].cut_spaces = static_cast<uint16_t>(std::min<size_t>(other_spaces, UINT16_MAX));
      has_cut_apart_spans_ = true;
    }
    // Reset after unmarked stretches too, or their widths and counts would leak into the next
    // span.
    span_from = i + 1;
    width = 0;
    other_count = other_spaces = 0;
  }
}

void VUZE_TextObject::SetItems(std::span<const TextItem> items, PointF origin) {
  // The copy is made before the old items are let go, so `items` may be a piece of this run's own
  // list.
  items_ = std::vector<TextItem>(items.begin(), items.end());
  // The marks came with the items, so the flag is taken from them and nothing is cut anew.
  has_cut_apart_spans_ = std::ranges::any_of(items_, &TextItem::IsCutApart);
  // Tested before `origin_` is overwritten. An unchanged origin keeps the content's exact numbers,
  // which a decimal made from the float could lose.
  if (origin != origin_)
    content_origin_ = {content::Decimal(origin.x), content::Decimal(origin.y)};
  origin_ = origin;
  UpdateLayout();
}

void VUZE_TextObject::FreeItems() {
  SetItems({}, origin_);
}

// The codes stay as they were decoded; their widths and places alone are worked out again with the
// new state.
void VUZE_TextObject::SetTextState(const VUZE_TextStateRef& state) {
  text_state = state;
  UpdateLayout();
}

void VUZE_TextObject::MoveTo(float x, float y) {
  const float dx = x - origin_.x;
  const float dy = y - origin_.y;
  bbox = {bbox.left + dx, bbox.right + dx, bbox.bottom + dy, bbox.top + dy};
  if (x != origin_.x || y != origin_.y)
    content_origin_ = {content::Decimal(x), content::Decimal(y)};
  origin_ = {x, y};
}

void VUZE_TextObject::MoveTo(PrecisePoint origin) {
  const PointF rounded = origin.Rounded();
  // The float overload comes first because it may set `content_origin_` to a short decimal, which
  // the exact point then replaces.
  MoveTo(rounded.x, rounded.y);
  content_origin_ = origin;
}

void VUZE_TextObject::Transform(const CQX_AffineMatrix& transform) {
  VUZE_TextStateData& state = text_state.GetWritable();
  // The transform is added to the CTM in double and the float one is rounded from it afresh, so
  // repeated transforms do not pile up float rounding. The text matrix and origin stay as they
  // are.
  state.content_ctm = state.content_ctm * PreciseMatrix::From(transform);
  state.ctm = state.content_ctm.Rounded();
  UpdateLayout();
}

void VUZE_TextObject::UpdateLayout() {
  // Guards ComputeLayout, which dereferences the font and looks at the last item. A run without
  // either shrinks to a point at its origin.
  if (!font() || items_.empty()) {
    advance_ = {};
    bbox = {origin_.x, origin_.x, origin_.y, origin_.y};
    return;
  }
  bbox = TextMatrix().MapRect(ComputeLayout());
  if (ModeStrokes(text_state->mode) && stroke_state) {
    // Half the line width goes on each side, by the larger scale of the two axes: width 2 under a
    // scale of 3 inflates the box by 3. The wider of the two known widths is taken, so that the
    // box holds the stroke with either.
    const float scale = std::max(text_state->ctm.GetXUnit(), text_state->ctm.GetYUnit());
    const float width = std::max(stroke_state->line_width, mutool_line_width.value_or(stroke_state->line_width));
    bbox.Inflate(width * scale / 2, width * scale / 2);
  }
}

// One pass sums in double and rounds just the stored starts. At size 10 with character spacing 1,
// a width of 500 followed by an adjustment of 200 puts the next character at 5 + 1 - 2 = 4.
CQX_RectF VUZE_TextObject::ComputeLayout() {
  const ScaledFont scaled(*text_state);
  Extent extent;
  double position = 0;
  for (TextItem& item : items_) {
    // An adjustment's `position` is input, in thousandths, and must survive for the next layout,
    // so it is read and not overwritten. A positive one moves the text back.
    if (item.IsKerning()) {
      position -= scaled.Scale(item.position);
      continue;
    }
    item.position = static_cast<float>(position);
    extent.Add(scaled.Box(item.code, position));
    position += scaled.Advance(item.code) + text_state->char_spacing;
    if (scaled.TakesWordSpacing(item.code))
      position += text_state->word_spacing;
  }
  // A space has an empty box, but one at the end still belongs to the run.
  if (!items_.back().IsKerning() && scaled.IsSpace(items_.back().code))
    extent.Add(scaled.Box(items_.back().code, position));
  // The advance includes the spacing after the last character and any adjustments.
  advance_ = IsVertical() ? PointF{0, float(position)} : PointF{float(position), 0};
  return extent.box();
}

// Relies on the start that the last layout stored; on an adjustment, `position` would be
// thousandths and not a place.
CQX_RectF VUZE_TextObject::ItemBox(const TextItem& item) const {
  return font() ? ScaledFont(*text_state).Box(item.code, item.position) : CQX_RectF();
}

// An empty list and no value mean different things: nothing to add to the item's box, or painting
// without known bounds. A run without a font gives the empty list.
std::optional<std::vector<CQX_RectF>> VUZE_TextObject::ItemPaint(const TextItem& item) const {
  VUZE_Type3Font* type3 = font() ? font()->AsType3() : nullptr;
  if (!type3) {
    const std::optional<CQX_RectI> unstretched = font() ? font()->UnstretchedCharBBox(item.code) : std::nullopt;
    if (!unstretched)
      return std::vector<CQX_RectF>();
    return std::vector{ScaledFont(*text_state).Place(*unstretched, item.code, item.position)};
  }
  const std::optional<std::vector<CQX_RectI>> painted = type3->PaintedBoxes(item.code);
  if (!painted)
    return std::nullopt;
  const ScaledFont scaled(*text_state);
  std::vector<CQX_RectF> boxes;
  for (const CQX_RectI& box : *painted)
    boxes.push_back(scaled.Place(box, item.code, item.position));
  return boxes;
}

CQX_RectF VUZE_TextObject::ItemPlace(const CQX_RectF& box, const TextItem& item) const {
  return font() ? ScaledFont(*text_state).Place(box, item.code, item.position) : CQX_RectF();
}

bool VUZE_TextObject::TakesWordSpacing(const TextItem& item) const {
  return font() && !item.IsKerning() && TakesWordSpacingIn(*font(), item.code);
}

float VUZE_TextObject::ItemAdvance(const TextItem& item) const {
  return font() ? static_cast<float>(ScaledFont(*text_state).Advance(item.code)) : 0;
}

// Read from the font rather than divided out of ItemAdvance, so it holds at font size 0 as well
// and takes no rounding from the scale.
float VUZE_TextObject::ItemThousandths(const TextItem& item) const {
  if (!font())
    return 0;
  const VUZE_CIDFont* vertical = IsVertical() ? font()->AsCIDFont() : nullptr;
  return vertical ? static_cast<float>(vertical->VerticalAdvance(vertical->CodeToCID(item.code)))
                  : font()->ExactCharWidth(item.code);
}

std::optional<double> VUZE_TextObject::ItemAdjustment(const TextItem& item) const {
  if (!font())
    return std::nullopt;
  const ScaledFont scaled(*text_state);
  // Word spacing rules out just the characters that take it; others in the same run still get an
  // adjustment.
  if (text_state->char_spacing != 0 || (text_state->word_spacing != 0 && scaled.TakesWordSpacing(item.code)))
    return std::nullopt;
  // Negated because a positive adjustment moves back: a width of 500 is matched by -500.
  return -double(ItemThousandths(item));
}

ReaderShift ShiftPast(const VUZE_Font& font, uint32_t code, float scale) {
  const float own = font.ExactCharWidth(code);
  // Where each reader's width is known, the first two fields are filled and the range stays 0. A
  // layout width of 500 read as 600 in double, at scale 0.01, gives a shift of 1.
  if (const std::optional<ReaderWidths> widths = font.WidthsByReader(code))
    return {(widths->as_double - own) * scale, (widths->as_single - own) * scale, 0, 0};
  const WidthRange range = font.PlausibleWidths(code);
  // A negative scale turns the range around, so the two ends are put in order again below.
  const float narrow = (range.least - own) * scale, wide = (range.most - own) * scale;
  return {0, 0, std::min(narrow, wide), std::max(narrow, wide)};
}

bool VUZE_TextObject::IsSkippedByPoppler() const {
  return font() && text_state->font_not_found && !IsVertical();
}

ReaderShift VUZE_TextObject::UncertainAdvance() const {
  ReaderShift shift;
  if (IsSkippedByPoppler()) {
    // Cancels the whole advance, adjustments included, so that poppler stays where the run
    // started; mutool's shift remains 0.
    shift.as_double = -advance_.x;
    return shift;
  }
  if (!DisputesWidths())
    return shift;
  const auto scale = static_cast<float>(text_state->font_size / kUnitsPerEm);
  // Adjustments are skipped: they come from the content and not from a font's widths, so they add
  // no difference here.
  for (const TextItem& item : items_) {
    if (!item.IsKerning())
      shift += ShiftPastItem(item, scale);
  }
  return shift;
}

// Any one cause is enough, and vertical text is not counted. This says that widths may differ, not
// that a code of this run has one that does; HasUncertainPlacement looks closer.
bool VUZE_TextObject::DisputesWidths() const {
  const VUZE_Font* reader = font();
  return reader && !IsVertical() &&
         (reader->HasUncertainWidths() || text_state->font_borrowed_instead || poppler_spacing || has_cut_apart_spans_);
}

// How much further than the layout mutool moves on over a code where it shows Times-Roman in place of the font, in
// text space: each byte of the code is a code of its own there, with the character spacing after each, and the word
// spacing after a byte 32.
float VUZE_TextObject::ShiftInstead(uint32_t code, float scale) const {
  const VUZE_Font& own = *font();
  const VUZE_Font& instead = *text_state->font_borrowed_instead;
  std::array<uint8_t, kMaxCodeLength> bytes;
  const size_t length = own.EncodeCode(code, bytes);
  // Starts by taking back the layout's own width, so that the sum ends up as a difference. The
  // layout has already spaced the code once, which is why the loop adds character spacing from the
  // second byte on.
  float shift = -own.ExactCharWidth(code) * scale;
  for (size_t i = 0; i < length; ++i) {
    shift += instead.ExactCharWidth(bytes[i]) * scale + (bytes[i] == ' ' ? text_state->word_spacing : 0);
    if (i > 0)
      shift += text_state->char_spacing;
  }
  // The layout gave a one-byte 32 its word spacing, and the loop added it again. The two-byte code
  // 0x0020 keeps the loop's, as the layout gave it none.
  if (length == 1 && code == ' ')
    shift -= text_state->word_spacing;
  return shift;
}

// mutool advances by the widths of the font that it shows instead, and draws another glyph. poppler moves on by its
// own spacing, where a " that it skipped set others for mutool.
ReaderShift VUZE_TextObject::ShiftPastCode(uint32_t code, float scale) const {
  ReaderShift shift = ShiftPast(*font(), code, scale);
  // mutool spaces only the codes that it reads and the CMap maps.
  if (const VUZE_CIDFont* cid_font = font()->AsCIDFont();
      cid_font && (text_state->char_spacing != 0 || text_state->word_spacing != 0)) {
    // The layout spaces the code once, so the difference is one less than the count: with
    // character spacing 2, three codes add 4 and no mapped code takes 2 away.
    const auto [codes, spaces] = cid_font->SingleReaderSpacing(code);
    shift.as_single += (codes - 1) * text_state->char_spacing +
                       (spaces - (TakesWordSpacingIn(*font(), code) ? 1 : 0)) * text_state->word_spacing;
  }
  if (poppler_spacing) {
    // Swaps the layout's spacing for poppler's by adding their difference.
    shift.as_double += (*poppler_spacing)[0] - text_state->char_spacing;
    if (TakesWordSpacingIn(*font(), code))
      shift.as_double += (*poppler_spacing)[1] - text_state->word_spacing;
  }
  if (text_state->font_borrowed_instead) {
    const float instead = ShiftInstead(code, scale);
    if (shift.least == 0 && shift.most == 0) {
      // Assigned, not added: ShiftInstead already measures from the layout, spacing included, so
      // adding it to the shift so far would count twice.
      shift.as_single = instead;
    } else {
      // With a range of possible widths, the other font's shift becomes one more possibility, and
      // the range is stretched to hold it.
      shift.least = std::min(shift.least, instead);
      shift.most = std::max(shift.most, instead);
    }
  }
  return shift;
}

ReaderShift VUZE_TextObject::ShiftPastItem(const TextItem& item, float scale) const {
  ReaderShift shift = ShiftPastCode(item.code, scale);
  if (!item.IsCutApart())
    return shift;
  // Spacing after each of poppler's codes in place of the layout's; in double, as poppler sums, which a float scale
  // would take off by a unit of its last place.
  const double exact_scale = double(text_state->font_size) / kUnitsPerEm;
  // Replaces the shift in double alone. Within a span, poppler's advance is 0 until the last item,
  // which carries all of it: two characters of 500 cut as 900 in total, at size 10 without
  // spacing, give -5 and then 4, together -1.
  shift.as_double = (double(item.cut_width) - font()->ExactCharWidth(item.code)) * exact_scale -
                    text_state->char_spacing - (TakesWordSpacingIn(*font(), item.code) ? text_state->word_spacing : 0) +
                    item.cut_codes * text_state->char_spacing + item.cut_spaces * text_state->word_spacing;
  return shift;
}

std::optional<ReaderWidths> VUZE_TextObject::WidthsOfCode(uint32_t code) const {
  std::optional<ReaderWidths> widths = font()->WidthsByReader(code);
  if (widths && text_state->font_borrowed_instead) {
    const float scale = text_state->font_size / kUnitsPerEm;
    // Turns the shift back into thousandths, so that scaling its difference from the own width
    // gives ShiftInstead again. At font size 0 there is nothing to divide by, and the own width
    // stands.
    widths->as_single = font()->ExactCharWidth(code) + (scale != 0 ? ShiftInstead(code, scale) / scale : 0);
    widths->single_glyph = ReaderGlyph::Other;
  }
  return widths;
}

bool VUZE_TextObject::HasUncertainPlacement() const {
  // A shifted start moves all glyphs, whatever the widths of the run's own codes.
  if (!shift_before.IsNone())
    return true;
  const VUZE_Font* reader = font();
  if (!DisputesWidths())
    return false;
  if (poppler_spacing || has_cut_apart_spans_)
    return true;
  const VUZE_Font* instead = text_state->font_borrowed_instead.get();
  // Looks at the codes actually shown: a font with some uncertain widths does not make the run
  // uncertain when its codes have a single plausible width and advance alike in the borrowed font.
  return std::ranges::any_of(items_, [&](const TextItem& item) {
    if (item.IsKerning())
      return false;
    const WidthRange widths = reader->PlausibleWidths(item.code);
    return (reader->HasUncertainWidths() && widths.least != widths.most) ||
           (instead && ShiftInstead(item.code, text_state->font_size / kUnitsPerEm) != 0);
  });
}

std::optional<CQX_RectF> VUZE_TextObject::CharBox(size_t n) const {
  for (const TextItem& item : items_) {
    // The kerning test comes first, so adjustments do not use up `n`: in a character, an
    // adjustment and a character, n = 1 finds the last. Past the end there is no value.
    if (!item.IsKerning() && n-- == 0)
      return ItemBox(item);
  }
  return std::nullopt;
}

std::vector<ValueRange> VUZE_TextObject::CharAdvances() const {
  std::vector<ValueRange> advances;
  for (const TextItem& item : items_) {
    // The end leaves out spacing, so neighbouring ranges may have gaps or overlap. With a negative
    // vertical advance, the second value is below the first.
    if (!item.IsKerning())
      advances.push_back({item.position, item.position + ItemAdvance(item)});
  }
  return advances;
}

void VUZE_TextObject::CopyKindData(const VUZE_GraphicsObject& source, bool) {
  // The source must be a text object, since the cast's result is dereferenced. Fields are copied
  // one by one, so a new member has to be added here or copies will hold its default. Layout
  // results come along, so the starts and the advance need no new layout.
  const VUZE_TextObject& other = *source.As<VUZE_TextObject>();
  text_state = other.text_state;
  mutool_line_width = other.mutool_line_width;
  block_number = other.block_number;
  mutool_clips_anew = other.mutool_clips_anew;
  run_in_block = other.run_in_block;
  has_absolute_position = other.has_absolute_position;
  line_moves = other.line_moves;
  moves_to_line = other.moves_to_line;
  starts_within_line = other.starts_within_line;
  adjustment_before = other.adjustment_before;
  summed_start = other.summed_start;
  shift_before = other.shift_before;
  skipped_font_before = other.skipped_font_before;
  poppler_spacing = other.poppler_spacing;
  poppler_origin = other.poppler_origin;
  line_origin = other.line_origin;
  poppler_start = other.poppler_start;
  follows_path = other.follows_path;
  poppler_text_matrix = other.poppler_text_matrix;
  follows_cut_span = other.follows_cut_span;
  items_ = other.items_;
  has_cut_apart_spans_ = other.has_cut_apart_spans_;
  origin_ = other.origin_;
  content_origin_ = other.content_origin_;
  advance_ = other.advance_;
}
