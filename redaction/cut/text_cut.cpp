#include "redaction/cut/text_cut.h"

#include <algorithm>

#include "redaction/geometry/finite.h"

namespace redaction {
namespace {

// The height of capitals in most fonts, in font sizes.
constexpr float kNominalHeight = 0.7f;
constexpr float kGrazedShare = 1.0f / 3;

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

PointF CharCenter(const CQX_RectF& glyph, const CQX_AffineMatrix& to_frame) {
  return to_frame.Transform({glyph.left + glyph.Width() / 2, glyph.bottom + glyph.Height() / 2});
}

bool MoreThanGrazes(const CQX_RectF& glyph_in_frame, const CQX_RectF& box) {
  CQX_RectF common = glyph_in_frame;
  common.Intersect(box);
  return QxRoundFloatToInt(common.left) != QxRoundFloatToInt(common.right) &&
         QxRoundFloatToInt(common.bottom) != QxRoundFloatToInt(common.top) &&
         common.Height() > glyph_in_frame.Height() * kGrazedShare;
}

// One flag for each item; kerning items are never set.
std::vector<bool> FindCoveredItems(const VUZE_TextObject& text, const AreasAt& at) {
  const std::span<const TextItem> items = text.items();
  std::vector<bool> covered(items.size());
  for (const CRedactionArea* area : at.areas) {
    const CQX_AffineMatrix to_frame = text.TextMatrix() * at.ToFrame(*area);
    RequireFinite(to_frame);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].IsKerning())
        continue;
      const CQX_RectF glyph = GlyphBox(text, items[i]);
      const PointF center = CharCenter(glyph, to_frame);
      RequireFinite(center);
      if (area->box.Contains(center.x, center.y) ||
          (items.size() == 1 && MoreThanGrazes(to_frame.MapRect(glyph), area->box)))
        covered[i] = true;
    }
  }
  return covered;
}

// Null when the items hold no character. Kerning at the ends goes: it tells of the glyph that stood next to it.
std::unique_ptr<VUZE_TextObject> MakePiece(const VUZE_TextObject& blank, std::span<const TextItem> items) {
  while (!items.empty() && items.front().IsKerning())
    items = items.subspan(1);
  while (!items.empty() && items.back().IsKerning())
    items = items.first(items.size() - 1);
  if (items.empty())
    return nullptr;
  const float offset = items.front().position;
  std::unique_ptr<VUZE_TextObject> piece = CloneKind(blank);
  piece->SetItems(items, blank.TextMatrix().Transform(blank.IsVertical() ? PointF{0, offset} : PointF{offset, 0}));
  return piece;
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
  CQX_RectF reach = text.TextMatrix().MapRect(line);
  reach.Union(text.bbox);
  return reach;
}

Remains<VUZE_TextObject> RedactTextObject(const VUZE_TextObject& text, const AreasAt& at) {
  const std::vector<bool> covered = FindCoveredItems(text, at);
  if (std::find(covered.begin(), covered.end(), true) == covered.end())
    return std::nullopt;

  const std::unique_ptr<VUZE_TextObject> blank = CloneKind(text);
  blank->SetItems({}, text.origin());
  std::vector<std::unique_ptr<VUZE_TextObject>> pieces;
  for (size_t start = 0, end = 0; start < covered.size(); start = ++end) {
    while (end < covered.size() && !covered[end])
      ++end;
    if (std::unique_ptr<VUZE_TextObject> piece = MakePiece(*blank, text.items().subspan(start, end - start)))
      pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace redaction
