#include "content/font/cid_metrics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "content/font/font.h"
#include "core/geometry/rounding.h"
#include "document/objects/objects.h"

namespace {

// Runs may all refer to one long list of values, so the size of the file does not bound the work.
constexpr size_t kMaxListedCids = 4 << 16;

// An element of W as a viewer takes it: a number, a list of widths, or neither.
struct WidthToken {
  std::optional<float> number;
  // Of an integer of 32 bits, which alone the reader of double precision takes for a CID.
  std::optional<int32_t> integer;
  const VUZE_Array* list = nullptr;
};

WidthToken NumberToken(const VUZE_Number& number) {
  const bool is_cid = number.IsInteger() && number.GetInteger64() >= INT32_MIN && number.GetInteger64() <= INT32_MAX;
  return {number.GetNumber(), is_cid ? std::optional(number.GetInteger()) : std::nullopt};
}

// The reader of single precision takes what is no number for 0, and a real for the whole number nearest it where it
// wants a CID.
WidthToken SingleToken(const VUZE_Object* element) {
  if (const auto* list = ObjectCast<VUZE_Array>(element))
    return {std::nullopt, std::nullopt, list};
  const auto* number = ObjectCast<VUZE_Number>(element);
  return number ? NumberToken(*number) : WidthToken{};
}

float SingleNumber(const WidthToken& token) {
  return token.number.value_or(0);
}

uint32_t SingleCid(const WidthToken& token) {
  return static_cast<uint32_t>(QxRoundFloatToInt(SingleNumber(token)));
}

// The reader of double precision reads a word that is no object (the parser keeps it as a null with its word) as the
// numbers that it begins with, each as far as the next sign or second point (`1.2.3` as 1.2 and .3, `--5` as - and
// -5), and the rest, where any, as an element that is no number.
void AppendDoubleTokens(const VUZE_Object* element, std::vector<WidthToken>& tokens) {
  const auto* stray = ObjectCast<VUZE_Null>(element);
  if (!stray || stray->GetWord().IsEmpty()) {
    tokens.push_back(SingleToken(element));
    return;
  }
  CQX_ByteStringView word = stray->GetWord().AsView();
  while (!word.empty()) {
    const size_t length = LeadingNumberLength(word);
    if (length == 0) {
      tokens.push_back({});
      return;
    }
    tokens.push_back(NumberToken(VUZE_Number(word.substr(0, length))));
    word = word.substr(length);
  }
}

class WidthRunsReader {
 public:
  explicit WidthRunsReader(std::vector<CidMetrics::WidthRun>& runs) : runs_(runs) {}

  bool Full() const { return listed_ >= kMaxListedCids; }
  // Runs whose last CID comes before their first are kept, as both viewers keep them in their order of runs.
  void Add(uint32_t first, uint32_t last, float width) {
    runs_.push_back({first, last, width});
    ++listed_;
  }

 private:
  std::vector<CidMetrics::WidthRun>& runs_;
  size_t listed_ = 0;
};

// The reader of single precision takes each element where its form wants one: after a CID, a list, or else the last
// CID and the width, the width 0 where the array ends before it.
void ReadSingleWidthRuns(const VUZE_Array& array, std::vector<CidMetrics::WidthRun>& runs) {
  WidthRunsReader reader(runs);
  for (size_t position = 0; position + 1 < array.size() && !reader.Full();) {
    uint32_t cid = SingleCid(SingleToken(array.GetElementValue(position)));
    const WidthToken next = SingleToken(array.GetElementValue(position + 1));
    if (next.list) {
      for (size_t index = 0; index < next.list->size() && !reader.Full(); ++index, ++cid)
        reader.Add(cid, cid, SingleNumber(SingleToken(next.list->GetElementValue(index))));
      position += 2;
      continue;
    }
    const float width = SingleNumber(SingleToken(array.GetElementValue(position + 2)));
    reader.Add(cid, SingleCid(next), width);
    position += 3;
  }
}

// The reader of double precision takes a list after an integer, and a run of two integers and a number; of two
// integers and what is no number it passes over all three, and else over one element. In a list it passes over what
// is no number.
void ReadDoubleWidthRuns(const VUZE_Array& array, std::vector<CidMetrics::WidthRun>& runs) {
  std::vector<WidthToken> tokens;
  for (size_t index = 0; index < array.size(); ++index)
    AppendDoubleTokens(array.GetElementValue(index), tokens);
  WidthRunsReader reader(runs);
  const auto is_cid = [](const WidthToken& token) { return token.integer.has_value(); };
  for (size_t position = 0; position + 1 < tokens.size() && !reader.Full();) {
    const WidthToken& first = tokens[position];
    const WidthToken& next = tokens[position + 1];
    if (is_cid(first) && is_cid(next) && position + 2 < tokens.size()) {
      if (const std::optional<float> width = tokens[position + 2].number)
        reader.Add(static_cast<uint32_t>(*first.integer), static_cast<uint32_t>(*next.integer), *width);
      position += 3;
    } else if (is_cid(first) && next.list) {
      std::vector<WidthToken> widths;
      for (size_t index = 0; index < next.list->size(); ++index)
        AppendDoubleTokens(next.list->GetElementValue(index), widths);
      auto cid = static_cast<uint32_t>(*first.integer);
      for (size_t index = 0; index < widths.size() && !reader.Full(); ++index) {
        if (widths[index].number) {
          reader.Add(cid, cid, *widths[index].number);
          ++cid;
        }
      }
      position += 2;
    } else {
      ++position;
    }
  }
}

// Calls add(first, last, values) for each run of a W2 array, whose CIDs have three values each.
void LoadVerticalRuns(const VUZE_Array* runs, auto add) {
  constexpr size_t kCount = 3;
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
  if (!runs)
    return;
  ReadSingleWidthRuns(*runs, widths_);
  ReadDoubleWidthRuns(*runs, other_widths_);
  std::ranges::stable_sort(widths_, {}, &WidthRun::first);
  std::ranges::stable_sort(other_widths_, {}, &WidthRun::first);
  has_other_widths_ = Overlap(std::span<const WidthRun>(widths_)) ||
                      Overlap(std::span<const WidthRun>(other_widths_)) || widths_ != other_widths_;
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
  const std::vector<WidthRun>& runs = other_widths_;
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
  LoadVerticalRuns(cid_font.GetArray("W2"), [&](uint32_t first, uint32_t last, const std::array<float, 3>& values) {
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
