#pragma once

#include <bitset>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "content/page/content_holder.h"

namespace content {

// Finds or makes the ExtGState resources for the parts of the general state that have no operator of their own.
class ExtGStateIndex {
 public:
  static constexpr size_t kPropertyCount = 10;
  using PropertySet = std::bitset<kPropertyCount>;

  explicit ExtGStateIndex(VUZE_ContentHolder& holder) : holder_(holder) {}

  // The name of a dictionary that turns `current`, which is null when unknown, into `next` and changes nothing else.
  // Empty when none is needed.
  CQX_ByteString GetExtGStateName(const VUZE_ExtStateData* current, const VUZE_ExtStateData& next);

 private:
  struct Record {
    CQX_ByteString name;
    // What the dictionary makes of the initial state, and which properties it sets.
    VUZE_ExtStateData state;
    PropertySet sets;
  };

  void RegisterExtGStates();
  void RegisterExtGState(const CQX_ByteString& name, const VUZE_Dictionary& dict);
  // Sets the properties of `sets` as they are in `state`.
  CQX_ByteString CreateExtGState(const VUZE_ExtStateData& state, PropertySet sets);

  VUZE_ContentHolder& holder_;
  bool knows_resources_ = false;
  std::unordered_map<size_t, std::vector<Record>> records_by_hash_;
};

}  // namespace content
