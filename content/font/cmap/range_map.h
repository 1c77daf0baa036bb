#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace font {

// Values for ranges of codes that may overlap and come in any order. Its size follows the number of ranges, not their
// length, so a small file cannot make it large. Add all ranges, call Seal, then look up.
template <class Value>
class RangeMap {
 public:
  struct Segment {
    uint32_t first;
    uint32_t last;
    uint32_t origin;  // The first code of the range that the segment is a part of.
    Value value;
  };
  enum class Winner { First, Last };

  // Ignores a range that ends before it begins.
  void Add(uint32_t first, uint32_t last, Value value) {
    if (first <= last)
      segments_.push_back({first, last, first, value});
  }

  // `winner` says which of two ranges keeps the codes that they share.
  void Seal(Winner winner) {
    if (std::ranges::adjacent_find(segments_, [](auto& a, auto& b) { return a.last >= b.first; }) == segments_.end())
      return;
    std::vector<Segment> ranges = std::exchange(segments_, {});
    if (winner == Winner::Last)
      std::ranges::reverse(ranges);
    std::map<uint32_t, uint32_t> taken;
    for (const Segment& range : ranges)
      AddFreeParts(range, taken);
    std::ranges::sort(segments_, {}, &Segment::first);
  }

  const Segment* Find(uint32_t code) const {
    const auto found = std::ranges::lower_bound(segments_, code, {}, &Segment::last);
    return found != segments_.end() && found->first <= code ? &*found : nullptr;
  }

  // Disjoint and ascending.
  std::span<const Segment> Segments() const { return segments_; }

 private:
  // `taken` maps the first to the last code of disjoint runs; those that the range meets are merged into one.
  void AddFreeParts(const Segment& range, std::map<uint32_t, uint32_t>& taken) {
    auto run = taken.upper_bound(range.first);
    if (run != taken.begin() && std::prev(run)->second >= range.first)
      --run;
    uint32_t merged_first = range.first;
    uint64_t next = range.first;
    for (; run != taken.end() && run->first <= range.last; run = taken.erase(run)) {
      if (next < run->first)
        segments_.push_back({static_cast<uint32_t>(next), run->first - 1, range.origin, range.value});
      merged_first = std::min(merged_first, run->first);
      next = uint64_t{run->second} + 1;
    }
    if (next <= range.last)
      segments_.push_back({static_cast<uint32_t>(next), range.last, range.origin, range.value});
    taken[merged_first] = next > range.last ? static_cast<uint32_t>(next - 1) : range.last;
  }

  std::vector<Segment> segments_;
};

}  // namespace font
