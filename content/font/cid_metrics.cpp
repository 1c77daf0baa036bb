#include "content/font/cid_metrics.h"

#include <array>

#include "core/geometry/rounding.h"
#include "document/objects/objects.h"

namespace {

// Runs may all refer to one long list of values, so the size of the file does not bound the work.
constexpr size_t kMaxListedCids = 4 << 16;

// Calls add(first, last, values) for each run of a W or W2 array, whose CIDs have `kCount` values each.
template <size_t kCount>
void LoadWidthRuns(const VUZE_Array* runs, auto add) {
  const auto values_at = [](const VUZE_Array& array, size_t start) {
    std::array<float, kCount> values;
    for (size_t index = 0; index < kCount; ++index)
      values[index] = array.GetNumberAt(start + index);
    return values;
  };
  size_t listed = 0;
  for (size_t position = 0; runs && position < runs->size() && !runs->GetArrayAt(position);) {
    auto cid = static_cast<uint32_t>(runs->GetIntegerAt(position++));
    if (const VUZE_Array* list = runs->GetArrayAt(position)) {
      for (size_t start = 0; start < list->size() && listed < kMaxListedCids; start += kCount, ++cid, ++listed)
        add(cid, cid, values_at(*list, start));
      ++position;
      continue;
    }
    for (size_t value = position + 1; value <= position + kCount; ++value) {
      if (value >= runs->size() || runs->GetArrayAt(value))
        return;
    }
    add(cid, static_cast<uint32_t>(runs->GetIntegerAt(position)), values_at(*runs, position + 1));
    position += 1 + kCount;
  }
}

}  // namespace

void CidMetrics::LoadHorizontal(const VUZE_Dictionary& cid_font) {
  if (cid_font.KeyExist("DW"))
    default_width_ = cid_font.GetNumber("DW");
  LoadWidthRuns<1>(cid_font.GetArray("W"), [&](uint32_t first, uint32_t last, const std::array<float, 1>& values) {
    widths_.Add(first, last, values[0]);
  });
  widths_.Seal(font::RangeMap<float>::Winner::First);
}

void CidMetrics::LoadVertical(const VUZE_Dictionary& cid_font) {
  if (const VUZE_Array* defaults = cid_font.GetArray("DW2")) {
    default_origin_y_ = defaults->GetIntegerAt(0);
    default_vertical_advance_ = defaults->GetNumberAt(1);
  }
  LoadWidthRuns<3>(cid_font.GetArray("W2"), [&](uint32_t first, uint32_t last, const std::array<float, 3>& values) {
    verticals_.Add(first, last, {values[0], {SaturateToInt(values[1]), SaturateToInt(values[2])}});
  });
  verticals_.Seal(font::RangeMap<Vertical>::Winner::First);
}

float CidMetrics::Width(uint16_t cid) const {
  const auto* run = widths_.Find(cid);
  return run ? run->value : default_width_;
}

float CidMetrics::VerticalAdvance(uint16_t cid) const {
  const auto* run = verticals_.Find(cid);
  return run ? run->value.advance : default_vertical_advance_;
}

GlyphOrigin CidMetrics::VerticalOrigin(uint16_t cid) const {
  const auto* run = verticals_.Find(cid);
  return run ? run->value.origin : GlyphOrigin{SaturateToInt(Width(cid)) / 2, default_origin_y_};
}
