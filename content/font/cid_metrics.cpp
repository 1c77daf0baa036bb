#include "content/font/cid_metrics.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "content/font/font.h"
#include "core/geometry/rounding.h"
#include "document/objects/objects.h"

namespace {

// Runs may all refer to one long list of values, so the size of the file does not bound the work.
constexpr size_t kMaxListedCids = 4 << 16;

// A word of a list that is no object, as `e3`: one viewer passes over it, where the other gives its CID a width of 0.
// One that begins as a number, as `1e3`, the first reads as that number, and passes over the rest.
const VUZE_Null* StrayWord(const VUZE_Object* element) {
  const VUZE_Null* stray = ObjectCast<VUZE_Null>(element);
  return stray && !stray->GetWord().IsEmpty() ? stray : nullptr;
}

// The widths of a list of W as the viewer that passes over stray words reads them.
std::vector<float> WidthsPassingWords(const VUZE_Array& list) {
  std::vector<float> widths;
  for (size_t index = 0; index < list.size(); ++index) {
    const VUZE_Null* stray = StrayWord(list.GetElementValue(index));
    const CQX_ByteStringView word = stray ? stray->GetWord().AsView() : CQX_ByteStringView();
    if (!stray)
      widths.push_back(list.GetNumberAt(index));
    else if (const size_t length = LeadingNumberLength(word); length > 0)
      widths.push_back(VUZE_Number(word.substr(0, length)).GetNumber());
  }
  return widths;
}

// Calls add(first, last, values) for each run of a W or W2 array, whose CIDs have `kCount` values each; in a list of W
// that holds stray words, as the viewer that passes over them reads it where `passing_words`.
template <size_t kCount>
void LoadWidthRuns(const VUZE_Array* runs, auto add, bool passing_words = false) {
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
      if constexpr (kCount == 1) {
        if (passing_words) {
          for (const float width : WidthsPassingWords(*list)) {
            if (listed++ >= kMaxListedCids)
              break;
            add(cid, cid, std::array{width});
            ++cid;
          }
          ++position;
          continue;
        }
      }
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

// Above this many runs, the other viewer's sort may put runs that begin at one CID in another order than they came.
constexpr size_t kRunsSortedInOrder = 16;

template <typename Run>
bool Overlap(std::span<const Run> runs) {
  uint64_t end = 0;
  for (const auto& run : runs) {
    if (run.first < end)
      return true;
    end = std::max(end, uint64_t{run.last} + 1);
  }
  return false;
}

}  // namespace

void CidMetrics::LoadHorizontal(const VUZE_Dictionary& cid_font) {
  if (cid_font.KeyExist("DW"))
    default_width_ = cid_font.GetNumber("DW");
  const VUZE_Array* runs = cid_font.GetArray("W");
  const auto add_to = [](std::vector<WidthRun>& widths) {
    return [&widths](uint32_t first, uint32_t last, const std::array<float, 1>& values) {
      if (first <= last)
        widths.push_back({first, last, values[0]});
    };
  };
  LoadWidthRuns<1>(runs, add_to(widths_));
  std::ranges::stable_sort(widths_, {}, &WidthRun::first);
  has_other_widths_ = Overlap(std::span<const WidthRun>(widths_));
  bool holds_stray_word = false;
  for (size_t run = 0; runs && run < runs->size(); ++run) {
    const VUZE_Array* list = runs->GetArrayAt(run);
    for (size_t index = 0; list && index < list->size(); ++index)
      holds_stray_word |= StrayWord(list->GetElementValue(index)) != nullptr;
  }
  if (!holds_stray_word)
    return;
  LoadWidthRuns<1>(runs, add_to(other_widths_), true);
  std::ranges::stable_sort(other_widths_, {}, &WidthRun::first);
  has_other_widths_ = true;
}

float CidMetrics::Width(uint16_t cid) const {
  for (size_t low = 0, high = widths_.size(); low < high;) {
    const size_t middle = low + (high - 1 - low) / 2;
    if (cid < widths_[middle].first)
      high = middle;
    else if (cid > widths_[middle].last)
      low = middle + 1;
    else
      return widths_[middle].width;
  }
  return default_width_;
}

std::optional<WidthSpan> CidMetrics::OtherWidth(uint16_t cid) const {
  if (!has_other_widths_)
    return std::nullopt;
  const std::vector<WidthRun>& runs = other_widths_.empty() ? widths_ : other_widths_;
  auto run = std::ranges::upper_bound(runs, uint32_t{cid}, {}, &WidthRun::first);
  if (run == runs.begin())
    return default_width_ != Width(cid) ? std::optional(WidthSpan{default_width_, default_width_}) : std::nullopt;
  const uint32_t first = (--run)->first;
  const auto width_of = [&](const WidthRun& taken) { return cid <= taken.last ? taken.width : default_width_; };
  WidthSpan widths{width_of(*run), width_of(*run)};
  for (; runs.size() > kRunsSortedInOrder && run != runs.begin() && run[-1].first == first; --run) {
    widths.least = std::min(widths.least, width_of(run[-1]));
    widths.most = std::max(widths.most, width_of(run[-1]));
  }
  const float own = Width(cid);
  return widths.least != own || widths.most != own ? std::optional(widths) : std::nullopt;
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

float CidMetrics::VerticalAdvance(uint16_t cid) const {
  const auto* run = verticals_.Find(cid);
  return run ? run->value.advance : default_vertical_advance_;
}

GlyphOrigin CidMetrics::VerticalOrigin(uint16_t cid) const {
  const auto* run = verticals_.Find(cid);
  return run ? run->value.origin : GlyphOrigin{SaturateToInt(Width(cid)) / 2, default_origin_y_};
}
