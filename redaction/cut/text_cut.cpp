#include "redaction/cut/text_cut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <ranges>
#include <set>
#include <string>

#include "content/font/cid_font.h"
#include "content/font/font.h"
#include "content/font/type3_font.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/objects/summed_position.h"
#include "redaction/geometry/finite.h"

namespace redaction {
namespace {

// The height of capitals in most fonts, in font sizes.
constexpr float kNominalHeight = 0.7f;
constexpr float kGrazedShare = 1.0f / 3;
constexpr float kThousandths = 1000;
// Spacing turned into thousandths of the font size comes within this much of a whole number that it is.
constexpr double kWholeWithin = 1e-6;
// Where a glyph may paint anything, as far as a rectangle can tell.
constexpr float kEverywhere = 1e15f;
// poppler shows a code where it did within this many font sizes.
constexpr double kPlacedWithin = 1e-4;

// In text space. A space, or a glyph whose font tells no box, is placed by its advance and the font size.
CQX_RectF GlyphBox(const VUZE_TextObject& text, const TextItem& item) {
  CQX_RectF box = text.ItemBox(item);
  box.Normalize();
  if (box.IsEmpty()) {
    const float size = text.text_state->font_size, end = item.position + text.ItemAdvance(item);
    box = text.IsVertical() ? CQX_RectF(-size / 2, size / 2, item.position, end)
                            : CQX_RectF(item.position, end, 0, size * kNominalHeight);
    box.Normalize();
  }
  return box;
}

// Text of white space only, which tells nothing of what stood beside it.
bool IsBlankText(const CQX_WideString& text) {
  constexpr std::basic_string_view<QxWChar> kSpaces = QX_WIDE(
      "\t\n\v\f\r \u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u202F\u205F\u3000");
  return !text.IsEmpty() &&
         std::ranges::all_of(text.AsView(), [&](QxWChar unit) { return kSpaces.find(unit) != kSpaces.npos; });
}

// A code that poppler reads in a span that it cuts otherwise than the layout, by the bytes of the CMap's mappings.
struct CutGlyph {
  // Of its bytes, from the span's first.
  size_t offset = 0;
  size_t length = 0;
  uint16_t cid = 0;
  // Where poppler puts its advance along the line, in text space.
  double start = 0;
  double end = 0;
  // Where it puts the next code, past the spacing.
  double next = 0;

  bool IsSameCode(const CutGlyph& other) const {
    return offset == other.offset && length == other.length && cid == other.cid;
  }
  CQX_RectF Box(float font_size) const {
    CQX_RectF box(float(std::min(start, end)), float(std::max(start, end)), 0, font_size * kNominalHeight);
    box.Normalize();
    return box;
  }
};

// poppler's codes of `bytes`, a string of their own, from `start` on; their offsets count from `offset`. With `until`,
// the reading stops at the first code that ends there or beyond.
std::vector<CutGlyph> ReadByMappings(const VUZE_CIDFont& font, const VUZE_TextStateData& state,
                                     const std::string& bytes, size_t offset, double start,
                                     size_t until = std::numeric_limits<size_t>::max()) {
  const double scale = double(state.font_size) / kThousandths;
  std::vector<CutGlyph> glyphs;
  size_t at = 0;
  for (const auto& [length, width, cid] : font.CodesByMappings(bytes)) {
    if (offset + at >= until)
      break;
    const double end = start + width * scale;
    const double next = end + state.char_spacing + (length == 1 && bytes[at] == ' ' ? state.word_spacing : 0);
    glyphs.push_back({offset + at, length, cid, start, end, next});
    start = next;
    at += length;
  }
  return glyphs;
}

// Where a character's glyph may paint, in text space.
struct GlyphExtent {
  // The glyph's box, united with all that it paints.
  CQX_RectF box;
  // The boxes of what a Type 3 glyph paints.
  std::vector<CQX_RectF> parts;
  // Of a Type 3 glyph, the box of its advance at the nominal height, where viewers' text has the character whatever
  // its procedure paints.
  std::optional<CQX_RectF> text_box;
  // On the last character of a span that poppler cuts into other codes, each of them where poppler puts it.
  std::vector<CutGlyph> cut_glyphs;
  bool unbounded = false;
  // Of a Type 3 glyph, whose procedure a viewer may draw a part of a pixel from its place (PixelSteps).
  bool snapped = false;
  bool colored = false;
  // With widths that viewers do not agree on: where each of the two puts the glyph, and how much further it may stand
  // where a width may be any of several.
  struct Reading {
    // Along the line, from the layout's place; the box is the glyph's, or its advance there where it has none.
    float shift = 0;
    CQX_RectF box;
    ReaderGlyph glyph = ReaderGlyph::Layout;
  };
  bool uncertain = false;
  std::array<Reading, 2> readings;
  // Where the glyph or a width before it may be any of several.
  bool ranged = false;
  float least_shift = 0;
  float most_shift = 0;

  CQX_RectF SweepOf(const Reading& reading) const {
    return {reading.box.left + reading.shift + least_shift, reading.box.right + reading.shift + most_shift,
            reading.box.bottom, reading.box.top};
  }
  CQX_RectF Sweep() const {
    if (!uncertain)
      return box;
    CQX_RectF sweep = SweepOf(readings[0]);
    sweep.Union(SweepOf(readings[1]));
    return sweep;
  }
};

// Where poppler puts each of its codes of a span that it cuts otherwise, from `start` on.
std::vector<CutGlyph> PlaceCutGlyphs(const VUZE_TextObject& text, std::span<const TextItem> span, double start) {
  const VUZE_CIDFont* font = text.font()->AsCIDFont();
  return font ? ReadByMappings(*font, *text.text_state, BytesOfItems(*font, span), 0, start) : std::vector<CutGlyph>();
}

// One for each item; those of kerning items are empty. Fonts without vertical writing are the only ones whose widths
// may be uncertain, so a shift is always along x.
std::vector<GlyphExtent> MeasureGlyphs(const VUZE_TextObject& text) {
  const std::span<const TextItem> items = text.items();
  std::vector<GlyphExtent> extents(items.size());
  const VUZE_Font* font = text.font();
  const bool disputes = text.DisputesWidths();
  const float scale = text.text_state ? text.text_state->font_size / kThousandths : 0;
  const bool skipped = text.IsSkippedByPoppler();
  ReaderShift shift = text.shift_before;
  // The first character of the span that poppler cuts otherwise, and where poppler starts it.
  std::pair<size_t, double> span;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].IsKerning())
      continue;
    GlyphExtent& extent = extents[i];
    extent.box = GlyphBox(text, items[i]);
    if (VUZE_Type3Font* type3 = text.font()->AsType3()) {
      const std::shared_ptr<const VUZE_Type3Char> procedure = type3->LoadChar(items[i].code);
      extent.snapped = true;
      extent.colored = procedure && procedure->colored;
    }
    const bool inked = !text.ItemBox(items[i]).IsEmpty();
    // One of no advance has its text at a point, as glyphs spread by character spacing alone do.
    if (text.font()->AsType3() && !text.IsVertical()) {
      const float end = items[i].position + text.ItemAdvance(items[i]);
      extent.text_box = CQX_RectF(std::min(items[i].position, end), std::max(items[i].position, end), 0,
                                  text.text_state->font_size * kNominalHeight);
      extent.text_box->Normalize();
    }
    if (const std::optional<std::vector<CQX_RectF>> painted = text.ItemPaint(items[i])) {
      for (CQX_RectF part : *painted) {
        part.Normalize();
        extent.box.Union(part);
        extent.parts.push_back(part);
      }
    } else {
      extent.unbounded = true;
    }
    // poppler draws nothing of such a run, and mutool each glyph where the layout has it.
    if (skipped) {
      extent.uncertain = true;
      extent.readings = {GlyphExtent::Reading{0, extent.box, ReaderGlyph::None},
                         GlyphExtent::Reading{shift.as_single, extent.box, ReaderGlyph::Layout}};
      extent.least_shift = shift.least;
      extent.most_shift = shift.most;
      extent.ranged = shift.least != 0 || shift.most != 0;
      continue;
    }
    // A glyph that is certain of its width and of its place is judged as any other, unless mutool draws a glyph of its
    // own in its place whose box is known.
    const ReaderShift past = disputes ? text.ShiftPastItem(items[i], scale) : ReaderShift{};
    const bool borrowed = text.text_state->font_borrowed_instead != nullptr;
    const std::optional<CQX_RectF> single_box = borrowed ? std::nullopt : font->SingleReaderGlyphBox(items[i].code);
    const std::optional<CQX_RectF> double_box = font->DoubleReaderGlyphBox(items[i].code);
    if (past.IsNone() && shift.IsNone() && !(disputes && borrowed) && !single_box && !double_box)
      continue;
    const std::optional<ReaderWidths> widths =
        disputes || single_box || double_box ? text.WidthsOfCode(items[i].code) : std::nullopt;
    const float advance = text.ItemAdvance(items[i]), size = text.text_state->font_size;
    // A viewer that draws the layout's glyph of a space shows nothing there, where the other draws a glyph of its own
    // for the code, which may stand beside the area (mutool's `question` for the space of a CID font that is not
    // embedded): the space goes only where that glyph is under an area.
    // poppler draws other glyphs somewhere over a span that it cuts into other codes.
    const ReaderGlyph double_glyph = widths ? widths->double_glyph : ReaderGlyph::Layout;
    const ReaderGlyph single_glyph = widths ? widths->single_glyph : ReaderGlyph::Layout;
    const bool blank = (double_glyph == ReaderGlyph::Other) != (single_glyph == ReaderGlyph::Other) && !inked &&
                       extent.parts.empty() && IsBlankText(font->UnicodeTextFromCode(items[i].code));
    const auto reading = [&](float shift_before, float past_it, ReaderGlyph glyph,
                             const std::optional<CQX_RectF>& own) {
      if (glyph == ReaderGlyph::Layout && blank)
        glyph = ReaderGlyph::None;
      GlyphExtent::Reading place{shift_before, extent.box, glyph};
      // A glyph that the viewer draws by another of a known box is judged by that box; one that has no box, or whose
      // other glyph's box is not known, by the advance that the viewer gives it.
      if (glyph == ReaderGlyph::Other && own) {
        place.box = text.ItemPlace(*own, items[i]);
        place.box.Normalize();
      } else if ((glyph == ReaderGlyph::Other || (!inked && extent.parts.empty())) && !text.IsVertical()) {
        const float end = items[i].position + advance + past_it;
        place.box = {std::min(items[i].position, end), std::max(items[i].position, end), 0, size * kNominalHeight};
        place.box.Normalize();
      }
      return place;
    };
    extent.uncertain = true;
    extent.readings = {reading(shift.as_double, past.as_double, double_glyph, double_box),
                       reading(shift.as_single, past.as_single, single_glyph, single_box)};
    // poppler draws other glyphs over a span that it cuts into other codes: the span's last character stands for all
    // of them, each at poppler's place.
    if (items[i].IsCutApart()) {
      extent.readings[0].glyph = ReaderGlyph::None;
      if (i == 0 || !items[i - 1].IsCutApart() || items[i - 1].EndsCutSpan())
        span = {i, items[i].position + shift.as_double};
      if (items[i].EndsCutSpan())
        extent.cut_glyphs = PlaceCutGlyphs(text, items.subspan(span.first, i + 1 - span.first), span.second);
    }
    extent.least_shift = shift.least;
    extent.most_shift = shift.most;
    extent.ranged = shift.least != 0 || shift.most != 0 || past.least != 0 || past.most != 0;
    // A glyph whose own width may be any of several may stand anywhere over the advances it may take.
    if (past.least != 0 || past.most != 0) {
      for (GlyphExtent::Reading& place : extent.readings) {
        place.box.left = std::min(place.box.left, items[i].position + advance + past.least);
        place.box.right = std::max(place.box.right, items[i].position + advance + past.most);
      }
    }
    shift += past;
  }
  return extents;
}

// How far viewers put each item, and the end of the run, from where the layout has it.
std::vector<ReaderShift> ShiftsBefore(const VUZE_TextObject& text) {
  const std::span<const TextItem> items = text.items();
  const bool disputes = text.DisputesWidths();
  const float scale = text.text_state ? text.text_state->font_size / kThousandths : 0;
  std::vector<ReaderShift> shifts;
  shifts.reserve(items.size() + 1);
  ReaderShift shift = text.shift_before;
  if (text.IsSkippedByPoppler()) {
    // poppler stays at the run's start over its glyphs, spacing and adjustments: a piece from an item starts at the
    // layout's place of the next glyph from there, or at the run's end.
    shifts.resize(items.size() + 1, shift);
    float next = text.advance().x;
    shifts.back().as_double -= next;
    for (size_t i = items.size(); i-- > 0;) {
      if (!items[i].IsKerning())
        next = items[i].position;
      shifts[i].as_double -= next;
    }
    return shifts;
  }
  for (const TextItem& item : items) {
    shifts.push_back(shift);
    if (disputes && !item.IsKerning())
      shift += text.ShiftPastItem(item, scale);
  }
  shifts.push_back(shift);
  return shifts;
}

PointF CharCenter(const CQX_RectF& box, const CQX_AffineMatrix& to_frame) {
  return to_frame.Transform({box.left + box.Width() / 2, box.bottom + box.Height() / 2});
}

bool MoreThanGrazes(const CQX_RectF& glyph_in_frame, const CQX_RectF& box) {
  CQX_RectF common = glyph_in_frame;
  common.Intersect(box);
  return QxRoundFloatToInt(common.left) != QxRoundFloatToInt(common.right) &&
         QxRoundFloatToInt(common.bottom) != QxRoundFloatToInt(common.top) &&
         common.Height() > glyph_in_frame.Height() * kGrazedShare;
}

// How far from its place a viewer may draw a Type 3 glyph on the page at 72 dpi, by the steps in an area's frame of a
// pixel left and of one up. poppler puts the origin of a glyph that the procedure states a box of on the corner of the
// pixel that holds it, up to a step left and one up, and fills one that states none without smoothing, each pixel whose
// centre it covers; mutool puts the origin of either on the nearest whole pixel, or a quarter of one.
struct PixelSteps {
  PointF left, up;
  // The least and the most steps of each.
  float least = 0, most = 0;

  static PixelSteps Of(PointF left, PointF up, bool to_corner) {
    constexpr float kHalf = 0.5f;
    return to_corner ? PixelSteps{left, up, 0, 1} : PixelSteps{left, up, -kHalf, kHalf};
  }

  // The box of all places within those steps of `box`.
  CQX_RectF Reach(CQX_RectF box) const {
    const std::array<PointF, 4> corners = {PointF{(left.x + up.x) * least, (left.y + up.y) * least},
                                           PointF{left.x * least + up.x * most, left.y * least + up.y * most},
                                           PointF{left.x * most + up.x * least, left.y * most + up.y * least},
                                           PointF{(left.x + up.x) * most, (left.y + up.y) * most}};
    const auto [low_x, high_x] = std::ranges::minmax_element(corners, {}, &PointF::x);
    const auto [low_y, high_y] = std::ranges::minmax_element(corners, {}, &PointF::y);
    return {box.left + low_x->x, box.right + high_x->x, box.bottom + low_y->y, box.top + high_y->y};
  }
};

// A glyph goes by the centre of its whole box, or by the centre of any one thing that it paints, here `shift` along the
// line from its place in the layout, or, `snap` given, anywhere within its steps from there; or by the centre of its
// `text_box` at that place.
bool IsCoveredAt(const CQX_RectF& box, std::span<const CQX_RectF> parts, float shift, const CRedactionArea& area,
                 const CQX_AffineMatrix& to_frame, bool alone, const std::optional<PixelSteps>& snap = std::nullopt,
                 const std::optional<CQX_RectF>& text_box = std::nullopt) {
  const auto center_inside = [&](const CQX_RectF& part) {
    const PointF center = CharCenter({part.left + shift, part.right + shift, part.bottom, part.top}, to_frame);
    RequireFinite(center);
    if (!snap)
      return area.box.Contains(center.x, center.y);
    const CQX_RectF reach = snap->Reach({center.x, center.x, center.y, center.y});
    return RectsMeet(reach, area.box);
  };
  // Where viewers' text has the character is no matter of pixels.
  const auto text_inside = [&] {
    const PointF center =
        CharCenter({text_box->left + shift, text_box->right + shift, text_box->bottom, text_box->top}, to_frame);
    RequireFinite(center);
    return area.box.Contains(center.x, center.y);
  };
  return center_inside(box) || std::ranges::any_of(parts, center_inside) || (text_box && text_inside()) ||
         (alone &&
          MoreThanGrazes(to_frame.MapRect({box.left + shift, box.right + shift, box.bottom, box.top}), area.box));
}

// As with shapes, a glyph that may stand anywhere over a sweep and reaches less than a point into the area grazes it,
// unless the glyph, as flat as a rule or an accent may be, lies within the area that way.
bool SweepMeets(const CQX_RectF& sweep_in_text, const CRedactionArea& area, const CQX_AffineMatrix& to_frame,
                const std::optional<PixelSteps>& snap = std::nullopt) {
  CQX_RectF sweep = to_frame.MapRect(sweep_in_text);
  if (snap)
    sweep = snap->Reach(sweep);
  RequireFinite(sweep);
  CQX_RectF common = sweep;
  common.Intersect(area.box);
  const auto reaches = [](float low, float high, float whole_low, float whole_high) {
    return QxRoundFloatToInt(low) != QxRoundFloatToInt(high) || (low == whole_low && high == whole_high);
  };
  return !common.IsEmpty() && reaches(common.left, common.right, sweep.left, sweep.right) &&
         reaches(common.bottom, common.top, sweep.bottom, sweep.top);
}

// A glyph that may paint anywhere goes with every area near it. One whose place viewers dispute goes when it is under
// the area where either of them puts it, and one that may stand anywhere over a range, when any of those places meets
// the area. A Type 3 glyph's procedure is drawn anywhere within a viewer's PixelSteps of where it sums it to.
bool IsCovered(const GlyphExtent& glyph, const CRedactionArea& area, const CQX_AffineMatrix& to_frame, bool alone,
               PointF pixel_left, PointF pixel_up) {
  if (glyph.unbounded)
    return true;
  const auto snap = [&](bool poppler) {
    return glyph.snapped ? std::optional(PixelSteps::Of(pixel_left, pixel_up, poppler && !glyph.colored))
                         : std::nullopt;
  };
  if (!glyph.uncertain)
    return std::ranges::any_of(std::array{true, false}, [&](bool poppler) {
      return IsCoveredAt(glyph.box, glyph.parts, 0, area, to_frame, alone, snap(poppler), glyph.text_box);
    });
  // The first reading is poppler's; a glyph that a viewer draws by another font is not moved so.
  return std::ranges::any_of(glyph.readings, [&](const GlyphExtent::Reading& reading) {
    if (reading.glyph == ReaderGlyph::None)
      return false;
    const std::span<const CQX_RectF> parts =
        reading.glyph == ReaderGlyph::Layout ? std::span(glyph.parts) : std::span<const CQX_RectF>();
    const std::optional<PixelSteps> moved =
        reading.glyph == ReaderGlyph::Layout ? snap(&reading == glyph.readings.data()) : std::nullopt;
    const std::optional<CQX_RectF> text_box =
        reading.glyph == ReaderGlyph::Layout ? glyph.text_box : std::optional<CQX_RectF>();
    return glyph.ranged ? SweepMeets(glyph.SweepOf(reading), area, to_frame, moved)
                        : IsCoveredAt(reading.box, parts, reading.shift, area, to_frame, alone, moved, text_box);
  });
}

// Where poppler is to start a piece within a span that it cuts otherwise: from the layout's place of the piece's first
// item, and from where poppler started the span, whose first item is `span_first`, in double as poppler sums.
struct PopplerStart {
  double shift = 0;
  size_t span_first = 0;
  double along_span = 0;
};

// What goes of a run: one flag for each item, kerning items never set; and for an item that starts a piece within a
// span that poppler cuts otherwise, where poppler is to start that piece.
struct CoveredItems {
  std::vector<bool> covered;
  std::vector<std::optional<PopplerStart>> poppler_shift;
};

// Each area with the map of the run's text space into its frame.
struct FramedArea {
  const CRedactionArea* area;
  CQX_AffineMatrix to_frame;
};

// poppler reads a piece of a span, written as a string of its own, from its first byte, so the codes that it shows
// there may differ from those that it showed in the span until its cut meets one of those again. A refined cut of a
// span keeps the layout's characters beside the areas, and it holds where poppler shows each of its own codes that
// stay, wherever a piece begins, at its place, and everything else that it reads in the pieces under an area.
class SpanRefiner {
 public:
  SpanRefiner(const VUZE_TextObject& text, std::span<const FramedArea> areas, size_t from, size_t last,
              std::span<const CutGlyph> original)
      : text_(text),
        font_(*text.font()->AsCIDFont()),
        areas_(areas),
        items_(text.items().subspan(from, last + 1 - from)),
        from_(from),
        original_(original) {
    size_t at = 0;
    for (const TextItem& item : items_) {
      offsets_.push_back(at);
      at += BytesOfItems(font_, {&item, 1}).size();
    }
    offsets_.push_back(at);
    bytes_ = BytesOfItems(font_, items_);
    for (size_t i = last + 1; i < text.items().size() && !text.items()[i].IsKerning(); ++i)
      following_ += BytesOfItems(font_, text.items().subspan(i, 1));
    for (const CutGlyph& glyph : original_) {
      original_covered_.push_back(UnderAnArea(glyph));
      if (original_covered_.back())
        covered_cids_.insert(glyph.cid);
    }
    by_start_.resize(original_.size());
    for (size_t i = 0; i < by_start_.size(); ++i)
      by_start_[i] = i;
    std::ranges::sort(by_start_, {}, [&](size_t i) { return original_[i].start; });
  }

  bool CoversAny() const { return !covered_cids_.empty(); }

  bool UnderAnArea(const CutGlyph& glyph) const {
    const CQX_RectF box = glyph.Box(text_.text_state->font_size);
    return std::ranges::any_of(
        areas_, [&](const FramedArea& at) { return IsCoveredAt(box, {}, 0, *at.area, at.to_frame, false); });
  }

  // A code that poppler did not read there shows nothing beside the areas: its advance lies in one, along the middle
  // of its glyph's height.
  bool HiddenByAnArea(const CutGlyph& glyph) const {
    const CQX_RectF box = glyph.Box(text_.text_state->font_size);
    const float middle = (box.bottom + box.top) / 2;
    return std::ranges::any_of(areas_, [&](const FramedArea& at) {
      const PointF left = at.to_frame.Transform({box.left, middle}), right = at.to_frame.Transform({box.right, middle});
      return at.area->box.Contains(left.x, left.y) && at.area->box.Contains(right.x, right.y);
    });
  }

  // Takes out, besides the characters `gone`, as few more as it must; false where the whole span must go. Each fix
  // lies within the piece judged and sets a flag that was clear, so the rounds end; a piece that held is judged again
  // only where a fix has changed its bounds, as a piece is judged by its own characters alone. A round walks the whole
  // span, so a span that would take more than kMostRefiningSteps characters walked in all goes whole instead.
  bool Refine(std::vector<bool>& gone, std::vector<std::optional<PopplerStart>>& starts) {
    constexpr size_t kMostRefiningSteps = size_t{1} << 27;
    std::vector<bool> splits(items_.size());
    // The end of the piece that held from each first character, or 0.
    std::vector<size_t> held(items_.size());
    size_t steps = 0;
    for (bool holds = false; !holds;) {
      if ((steps += items_.size()) > kMostRefiningSteps)
        return false;
      holds = true;
      for (size_t first = 0; first < items_.size();) {
        if (gone[first]) {
          ++first;
          continue;
        }
        size_t end = first + 1;
        while (end < items_.size() && !gone[end] && !splits[end])
          ++end;
        if (held[first] != end) {
          if (const std::optional<Fix> fix = Judge(first, end, starts)) {
            (fix->split ? splits : gone)[fix->item] = true;
            holds = false;
          } else {
            held[first] = end;
          }
        }
        first = end;
      }
      if (!holds && std::ranges::all_of(gone, [](bool is) { return is; }))
        return false;
    }
    return true;
  }

 private:
  // What must change where poppler cannot read characters as they stay: one more goes, or a string of their own
  // starts at one.
  struct Fix {
    size_t item;
    bool split = false;
  };

  // The characters from `first` to before `end` stay, written as a string of their own, one that goes on from the
  // text before the span or on past it: what must change where they cannot, or none.
  std::optional<Fix> Judge(size_t first, size_t end, std::vector<std::optional<PopplerStart>>& starts) const {
    const bool after_start = first == 0, to_end = end == items_.size();
    const size_t begin = offsets_[first];
    std::string bytes = bytes_.substr(begin, offsets_[end] - begin);
    if (to_end)
      bytes += following_;
    const std::vector<CutGlyph> read =
        ReadByMappings(font_, *text_.text_state, bytes, begin, 0, to_end ? bytes_.size() : SIZE_MAX);
    if (read.empty())
      return Fix{first};
    // Where it goes on past the span, it must meet a code of its own there.
    if (to_end && read.back().offset + read.back().length != bytes_.size())
      return Fix{first};
    // Where poppler starts it: on from the text before; or so that the first of its own codes stands where it did, or
    // so that what it reads starts or ends where the code that held its first or last byte did.
    std::vector<double> places;
    if (after_start) {
      places.push_back(original_.front().start);
    } else {
      for (const CutGlyph& glyph : read) {
        const auto own = std::ranges::lower_bound(original_, glyph.offset, {}, &CutGlyph::offset);
        if (own != original_.end() && own->IsSameCode(glyph)) {
          places.push_back(own->start - glyph.start);
          break;
        }
      }
      const auto holding = [&](size_t offset) {
        return std::ranges::find_if(original_, [&](const CutGlyph& own) { return own.offset + own.length > offset; });
      };
      if (const auto own = holding(begin); own != original_.end())
        places.push_back(own->start);
      if (const auto own = holding(offsets_[end] - 1); own != original_.end())
        places.push_back(own->end - read.back().end);
    }
    std::optional<Fix> fix = Fix{first};
    for (size_t i = 0; i < places.size(); ++i) {
      std::optional<Fix> at = JudgeAt(read, places[i], first, end);
      if (!at) {
        if (!after_start)
          starts[from_ + first] =
              PopplerStart{places[i] - items_[first].position, from_, places[i] - original_.front().start};
        return std::nullopt;
      }
      if (i == 0)
        fix = at;
    }
    return fix;
  }

  // The same where poppler starts the characters at `place`: each of the codes that it reads there must show as one
  // of its own beside the areas did, or within an area.
  std::optional<Fix> JudgeAt(std::span<const CutGlyph> read, double place, size_t first, size_t end) const {
    const double within = kPlacedWithin * std::max(1.0f, std::fabs(text_.text_state->font_size));
    bool known_before = false;
    for (const CutGlyph& at : read) {
      CutGlyph glyph = at;
      glyph.start += place;
      glyph.end += place;
      glyph.next += place;
      if (const std::optional<size_t> own = DrawnAlike(glyph, within)) {
        known_before = true;
        // One of poppler's glyphs under an area shows again.
        if (original_covered_[*own])
          return Within(glyph, first, end);
        continue;
      }
      // Another code that poppler reads of the bytes that stay may show within an area, but not a glyph that it showed
      // under one.
      if (!HiddenByAnArea(glyph) || (glyph.cid != 0 && covered_cids_.contains(glyph.cid)))
        return Fix{known_before ? end - 1 : first};
    }
    // poppler goes on past the span from where it did.
    if (end == items_.size() && std::fabs(read.back().next + place - original_.back().next) > within)
      return Fix{first};
    return std::nullopt;
  }

  // Of poppler's codes in the span, one that shows the same CID at the same place.
  std::optional<size_t> DrawnAlike(const CutGlyph& glyph, double within) const {
    auto at =
        std::ranges::lower_bound(by_start_, glyph.start - within, {}, [&](size_t i) { return original_[i].start; });
    for (; at != by_start_.end() && original_[*at].start <= glyph.start + within; ++at) {
      const CutGlyph& other = original_[*at];
      if (other.cid == glyph.cid && std::fabs(other.end - glyph.end) <= within)
        return *at;
    }
    return std::nullopt;
  }

  // Where poppler's code must not be read so: a string starts at a character that begins within it or that holds its
  // first byte, or else that character goes, among those from `first` to before `end`.
  Fix Within(const CutGlyph& glyph, size_t first, size_t end) const {
    for (size_t i = first + 1; i < end; ++i) {
      if (offsets_[i] > glyph.offset && offsets_[i] < glyph.offset + glyph.length)
        return {i, true};
    }
    for (size_t i = first; i < end; ++i) {
      if (offsets_[i + 1] > glyph.offset)
        return i > first ? Fix{i, true} : Fix{i};
    }
    return {end - 1};
  }

  const VUZE_TextObject& text_;
  const VUZE_CIDFont& font_;
  std::span<const FramedArea> areas_;
  std::span<const TextItem> items_;
  size_t from_;
  std::span<const CutGlyph> original_;
  std::vector<size_t> offsets_;
  std::string bytes_;
  // The bytes of the string after the span.
  std::string following_;
  // Of poppler's codes in the span: which show under an area, and their CIDs; their order by where they start.
  std::vector<bool> original_covered_;
  std::set<uint16_t> covered_cids_;
  std::vector<size_t> by_start_;
};

CoveredItems FindCoveredItems(const VUZE_TextObject& text, const AreasAt& at) {
  const std::span<const TextItem> items = text.items();
  const std::vector<GlyphExtent> extents = MeasureGlyphs(text);
  CoveredItems found{std::vector<bool>(items.size()), {}};
  std::vector<bool>& covered = found.covered;
  std::vector<FramedArea> areas;
  for (const CRedactionArea* area : at.areas) {
    const CQX_AffineMatrix to_frame = text.TextMatrix() * at.ToFrame(*area);
    RequireFinite(to_frame);
    areas.push_back({area, to_frame});
    const CQX_AffineMatrix page_to_frame(area->matrix.a, area->matrix.b, area->matrix.c, area->matrix.d, 0, 0);
    const PointF pixel_left = page_to_frame.Transform(at.pixel_left), pixel_up = page_to_frame.Transform(at.pixel_up);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].IsKerning() && IsCovered(extents[i], *area, to_frame, items.size() == 1, pixel_left, pixel_up))
        covered[i] = true;
    }
  }
  // In a span that poppler cuts into other codes than the layout, what either shows under an area goes, and as much
  // more as keeps poppler from showing anything else beside it; in vertical text, where poppler's places are not
  // followed, the span goes whole.
  for (size_t from = 0, i = 0; i < items.size(); ++i) {
    if (!items[i].IsCutApart()) {
      from = i + 1;
      continue;
    }
    if (!items[i].EndsCutSpan())
      continue;
    const std::span<const CutGlyph> original = extents[i].cut_glyphs;
    const size_t first = from;
    const auto begin = covered.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = covered.begin() + static_cast<std::ptrdiff_t>(i + 1);
    from = i + 1;
    if (original.empty()) {
      if (std::any_of(begin, end, [](bool is) { return is; }))
        std::fill(begin, end, true);
      continue;
    }
    SpanRefiner refiner(text, areas, first, i, original);
    if (!refiner.CoversAny() && std::none_of(begin, end, [](bool is) { return is; }))
      continue;
    std::vector<bool> gone(begin, end);
    if (found.poppler_shift.empty())
      found.poppler_shift.resize(items.size());
    // Such a span of text that clips, whose pieces the writer does not place for each viewer, or that mutool reads in
    // another font, goes whole too.
    const bool whole = text.IsVertical() || ModeClips(text.text_state->mode) || text.text_state->font_borrowed_instead;
    if (whole || !refiner.Refine(gone, found.poppler_shift)) {
      std::fill(begin, end, true);
      continue;
    }
    std::copy(gone.begin(), gone.end(), begin);
  }
  return found;
}

// Where readers summed the run's item `at` to, as the piece that starts there is to be summed: within a span that
// poppler cuts otherwise, poppler's sum is where the cut has it start the piece, from where it summed the span's start.
std::optional<SummedPosition> SummedStartOf(const VUZE_TextObject& text,
                                            const std::optional<std::vector<SummedPosition>>& sums,
                                            const CoveredItems& found, size_t at) {
  if (!sums)
    return std::nullopt;
  const std::span<const TextItem> items = text.items();
  SummedPosition sum = (*sums)[at];
  const std::optional<PopplerStart> start = at < found.poppler_shift.size() ? found.poppler_shift[at] : std::nullopt;
  if (!start) {
    const bool within_span = at > 0 && at < items.size() && items[at].IsCutApart() && items[at - 1].IsCutApart() &&
                             !items[at - 1].EndsCutSpan();
    return within_span ? std::nullopt : std::optional(sum);
  }
  const AdvanceNumbers numbers = AdvanceNumbers::Of(*text.text_state);
  const SummedPosition& span = (*sums)[start->span_first];
  const double step = start->along_span * numbers.scale;
  sum.x = span.x + numbers.along_x * step;
  sum.y = span.y + numbers.along_y * step;
  return sum;
}

// Null when the items hold no character. Kerning at the ends goes, as it tells of the glyph that stood next to it,
// unless the piece keeps the run's start and what stood there was written as adjustments of the same width. `summed`
// is where readers summed the first item to, when known.
std::unique_ptr<VUZE_TextObject> MakePiece(const VUZE_TextObject& blank, std::span<const TextItem> items,
                                           std::optional<SummedPosition> summed, bool keeps_start) {
  for (; !keeps_start && !items.empty() && items.front().IsKerning(); items = items.subspan(1)) {
    if (summed)
      summed = summed->AfterAdjustment(items.front().position, AdvanceNumbers::Of(*blank.text_state));
  }
  while (!items.empty() && items.back().IsKerning())
    items = items.first(items.size() - 1);
  if (items.empty())
    return nullptr;
  const float offset = keeps_start ? 0 : items.front().position;
  std::unique_ptr<VUZE_TextObject> piece = CloneKind(blank);
  const PointF along = blank.IsVertical() ? PointF{0, offset} : PointF{offset, 0};
  piece->SetItems(items, blank.ContentMatrix().Transform(along));
  if (piece->HasCutApartSpans())
    piece->MarkCutApartSpansAgain();
  piece->summed_start = summed;
  if (offset != 0) {
    // Where the content put it, in double as the run's own origin.
    piece->MoveTo(blank.PreciseContentMatrix().Transform({along.x, along.y}));
    piece->starts_within_line = true;
    piece->adjustment_before = 0;
  }
  return piece;
}

// The TJ adjustment that moves the text position as far as each of the run's glyphs does, when one does. Spacing, which
// readers add to glyphs alone, leaves none.
std::optional<float> SharedAdjustment(const VUZE_TextObject& text) {
  std::optional<float> shared;
  for (const TextItem& item : text.items()) {
    if (item.IsKerning())
      continue;
    const std::optional<double> adjustment = text.ItemAdjustment(item);
    if (!adjustment || !std::isfinite(float(*adjustment)) || (shared && *shared != float(*adjustment)))
      return std::nullopt;
    shared = float(*adjustment);
  }
  return shared;
}

// The TJ adjustment, in thousandths of the font size, that moves as far as the items do, spacing included; whole
// where that is whole within rounding.
double AdjustmentOf(const VUZE_TextObject& text, std::span<const TextItem> items) {
  const VUZE_TextStateData& state = *text.text_state;
  const double char_spacing = content::Decimal(state.char_spacing), word_spacing = content::Decimal(state.word_spacing);
  double total = 0;
  for (const TextItem& item : items) {
    if (item.IsKerning()) {
      total += content::Decimal(item.position);
      continue;
    }
    const double spacing = char_spacing + (text.TakesWordSpacing(item) ? word_spacing : 0);
    total -= text.ItemThousandths(item) + spacing * kThousandths / content::Decimal(state.font_size);
  }
  return std::fabs(total - std::round(total)) < kWholeWithin ? std::round(total) : total;
}

}  // namespace

CQX_RectF TextReach(const VUZE_TextObject& text) {
  if (!text.font())
    return text.bbox;
  // Glyphs without a box are not part of the object's, so the whole line is added, a font size to either side.
  const float size = std::abs(text.text_state->font_size);
  CQX_RectF line;
  for (const TextItem& item : text.items()) {
    if (!item.IsKerning())
      text.IsVertical() ? line.UpdateRect(0, item.position) : line.UpdateRect(item.position, 0);
  }
  line.UpdateRect(text.advance().x, text.advance().y);
  line.Inflate(size, size);
  bool unbounded = false;
  // Only these glyphs may reach beyond the object's box and its line.
  if (text.font()->GetKind() == FontKind::Type3 || text.HasUncertainPlacement()) {
    // A glyph without a box of its own is where a viewer's reading puts its advance.
    for (const GlyphExtent& glyph : MeasureGlyphs(text)) {
      unbounded |= glyph.unbounded;
      if (!glyph.box.IsEmpty() || glyph.uncertain)
        line.Union(glyph.Sweep());
    }
  }
  if (unbounded && text.clip_path().PathCount() > 0 && text.clip_path().TextCount() == 0)
    return text.clip_path().ComputeBox();
  if (unbounded)
    return {-kEverywhere, kEverywhere, -kEverywhere, kEverywhere};
  CQX_RectF reach = text.TextMatrix().MapRect(line);
  reach.Union(text.bbox);
  return reach;
}

bool LetsItsClipGo(const VUZE_TextObject& text) {
  const TextRenderMode mode = text.text_state ? text.text_state->mode : TextRenderMode::Invisible;
  return (mode == TextRenderMode::FillClip || mode == TextRenderMode::FillStrokeClip) && text.color_state &&
         text.color_state->fill.value.IsPattern();
}

Remains<VUZE_TextObject> RedactTextObject(const VUZE_TextObject& text, const AreasAt& at) {
  const CoveredItems found = FindCoveredItems(text, at);
  const std::vector<bool>& covered = found.covered;
  if (std::find(covered.begin(), covered.end(), true) == covered.end())
    return std::nullopt;

  const std::unique_ptr<VUZE_TextObject> blank = CloneKind(text);
  blank->SetItems({}, text.origin());
  const std::span<const TextItem> items = text.items();
  const std::optional<float> shared = SharedAdjustment(text);
  const std::optional<std::vector<SummedPosition>> sums = SumAdvances(text);
  const std::vector<ReaderShift> shifts = ShiftsBefore(text);
  std::vector<std::unique_ptr<VUZE_TextObject>> pieces;
  std::vector<TextItem> piece;
  // Where the piece's first item stood, and whether the piece starts where the run did.
  size_t piece_from = 0;
  bool keeps_start = false;
  const auto end_piece = [&](size_t next) {
    const std::optional<SummedPosition> summed = SummedStartOf(text, sums, found, piece_from);
    if (std::unique_ptr<VUZE_TextObject> made = MakePiece(*blank, piece, summed, keeps_start)) {
      // A piece after glyphs whose widths viewers dispute follows on from the text before it, where each has it, also
      // where the layout gives them no width.
      made->shift_before = shifts[piece_from];
      // poppler reads a piece that starts within a span that it cuts otherwise from there, placed where its own
      // codes stand as they stood.
      if (!found.poppler_shift.empty() && found.poppler_shift[piece_from])
        made->shift_before.as_double = found.poppler_shift[piece_from]->shift;
      if (piece_from > 0 && !made->starts_within_line && !made->shift_before.IsNone()) {
        made->starts_within_line = true;
        made->adjustment_before = 0;
      }
      pieces.push_back(std::move(made));
    }
    piece.clear();
    piece_from = next;
    keeps_start = false;
  };
  // Glyphs cut out before one that stays, after another or from the run's start, become with the kerning among and
  // beside them adjustments of their whole width that the reader sums to where it summed their widths.
  const auto bridge_exactly = [&](size_t start) -> std::optional<size_t> {
    size_t first = start, end = start;
    while (first > 0 && items[first - 1].IsKerning())
      --first;
    while (end < items.size() && (covered[end] || items[end].IsKerning()))
      ++end;
    if (!sums || (first > 0 && covered[first - 1]) || end == items.size())
      return std::nullopt;
    const double total = AdjustmentOf(text, items.subspan(first, end - first));
    if (total == 0 || std::trunc(total) != total)
      return std::nullopt;
    const std::optional<std::vector<float>> split =
        SplitReachingSum((*sums)[first], (*sums)[end], total, AdvanceNumbers::Of(*text.text_state));
    if (!split)
      return std::nullopt;
    piece.resize(piece.size() - (start - first));
    keeps_start |= first == 0;
    for (const float part : *split)
      piece.push_back({TextItem::kKerning, part});
    return end;
  };
  for (size_t start = 0; start < items.size();) {
    if (!covered[start]) {
      // poppler reads a string anew from there.
      if (!found.poppler_shift.empty() && found.poppler_shift[start] && !piece.empty())
        end_piece(start);
      piece.push_back(items[start++]);
      continue;
    }
    size_t end = start;
    while (end < items.size() && covered[end])
      ++end;
    // Where viewers advance over the glyphs cut out by widths of their own, the rest is a piece of its own, which the
    // writer places where each had it.
    const ReaderShift& from = shifts[start];
    const ReaderShift& to = shifts[end];
    const bool disputed = from.as_double != to.as_double || from.as_single != to.as_single || from.least != to.least ||
                          from.most != to.most;
    // A cut within a span that poppler cuts otherwise ends a piece there: poppler reads the rest anew.
    const auto within_span = [&](size_t at) {
      return at > 0 && at < items.size() && items[at].IsCutApart() && items[at - 1].IsCutApart() &&
             !items[at - 1].EndsCutSpan();
    };
    const bool apart = within_span(start) || within_span(end);
    const bool fixed_pitch = !disputed && !apart && shared && !piece.empty() && !piece.back().IsKerning() &&
                             end < items.size() && !items[end].IsKerning();
    if (!fixed_pitch && !disputed && !apart) {
      if (const std::optional<size_t> after = bridge_exactly(start)) {
        start = *after;
        continue;
      }
    }
    // Between two glyphs that stay, the glyphs cut out become adjustments of their advance, which the reader adds one
    // by one as it added their widths: the rest of the line lands where it was, to the last bit that the reader
    // computes. Only where all the run's glyphs advance alike do these tell no more than where the rest stands.
    // Kerning next to them would tell of them, so there the line is cut apart.
    if (fixed_pitch)
      piece.insert(piece.end(), end - start, TextItem{TextItem::kKerning, *shared});
    else
      end_piece(end);
    start = end;
  }
  end_piece(items.size());
  // Where all of a text that clips goes, a space in its mode stays in its place. mutool clips the rest of the block to
  // the glyphs as soon as text of another mode follows, and to the space it clips to nothing there, as it did beside
  // the area. poppler lets the clip go after text that clips and fills in a pattern, and paints what follows all over:
  // the space lets it go again.
  if (pieces.empty() && text.text_state && ModeClips(text.text_state->mode)) {
    const VUZE_Font* font = text.font();
    const uint32_t space = font ? font->CodeForUnicode(' ') : kNoCode;
    const TextItem item{space};
    if (space != kNoCode && space != TextItem::kKerning && !(space == 0 && font->AsCIDFont())) {
      if (std::unique_ptr<VUZE_TextObject> made = MakePiece(*blank, {&item, 1}, std::nullopt, true))
        pieces.push_back(std::move(made));
    }
  }
  // A Tm placed the run's start; the pieces after the first continue its line.
  for (size_t i = 1; i < pieces.size(); ++i)
    pieces[i]->has_absolute_position = false;
  return pieces;
}

}  // namespace redaction
