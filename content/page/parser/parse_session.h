#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "content/page/color/color_space.h"

class VUZE_Pattern;
class VUZE_Stream;

// What the parse of a holder shares with the parses of all forms inside it.
struct ParseSession {
  explicit ParseSession(size_t budget) : budget(budget) {}

  // See ParseOptions::budget.
  void Spend(size_t bytes) { budget -= std::min(budget, bytes); }
  void Abort() { budget = 0; }
  bool IsAborted() const { return budget == 0; }

  size_t budget;
  std::unordered_set<const VUZE_Stream*> forms_in_progress;
  // By resource, because the document's cache would load a direct one anew on every use.
  std::unordered_map<const VUZE_Object*, ColorSpaceRef> color_spaces;
  std::map<std::pair<const VUZE_Object*, bool>, ResourceRef<VUZE_Pattern>> patterns;
};
