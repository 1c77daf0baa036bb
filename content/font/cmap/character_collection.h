/*
 * Ties each character collection to its ordering name and its code page. The enumerators' values
 * serve as indices into both tables, so a new collection needs an entry at the same place in each,
 * and kCollectionCount must grow with them.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/font/face/charsets.h"

// Adobe's CJK character collections, and one whose CIDs are Unicode values.
enum class CharacterCollection : uint32_t { None, GB1, CNS1, Japan1, Korea1, UCS };

inline constexpr size_t kCollectionCount = 6;
inline constexpr std::array<std::string_view, kCollectionCount> kCollectionOrderings = {"",       "GB1",    "CNS1",
                                                                                        "Japan1", "Korea1", "UCS"};

constexpr size_t IndexOf(CharacterCollection collection) {
  return static_cast<size_t>(collection);
}

constexpr bool IsAdobeCollection(CharacterCollection collection) {
  return collection != CharacterCollection::None && collection != CharacterCollection::UCS;
}

// The match is exact: "Japan1" is found at index 3 and gives Japan1, while "japan1" or an unknown
// name gives None.
constexpr CharacterCollection CollectionFromOrdering(std::string_view ordering) {
  for (size_t index = 0; index < kCollectionCount; ++index) {
    if (kCollectionOrderings[index] == ordering)
      return static_cast<CharacterCollection>(index);
  }
  return CharacterCollection::None;
}

constexpr int CodePageOf(CharacterCollection collection) {
  constexpr std::array<int, kCollectionCount> kCodePages = {
      0, font::kCodePageGbk, font::kCodePageBig5, font::kCodePageShiftJis, font::kCodePageKorean, font::kCodePageUtf16};
  return kCodePages[IndexOf(collection)];
}
