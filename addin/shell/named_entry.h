/*
 * Pairs a name with a number and puts a list of such pairs in order by name.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "core/text/wide_string.h"

struct NamedEntry {
  std::wstring name;
  uint32_t value = 0;
};

// Sorts by name, ignoring case.
inline void SortNamedEntryList(std::span<NamedEntry> entries) {
  const auto key = [](const NamedEntry& entry) {
    CQX_WideString name(entry.name);
    name.MakeLower();
    return name;
  };
  // Stable, so names that differ in case alone, such as "Plan" and "PLAN", keep the order they
  // came in.
  std::ranges::stable_sort(entries,
                           [&key](const NamedEntry& a, const NamedEntry& b) { return key(a).Compare(key(b)) < 0; });
}
