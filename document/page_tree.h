#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/platform/mutex.h"
#include "document/objects/objects.h"

// Finds a document's pages by index (ISO 32000-1, 7.7.3), loading no more of the tree than it must, and mends simple
// defects on the way. What it has found it remembers, so the tree must not be rearranged afterwards.
class PageTree {
 public:
  explicit PageTree(VUZE_IndirectObjectStore& store) : store_(store) {}

  // Forgets everything and counts the pages of the catalog, which may be null.
  void Load(VUZE_Dictionary* catalog);
  int GetPageCount() const;
  VUZE_Dictionary* GetPage(int index);
  // The node's "Count" where that is plausible; otherwise the kids are counted and the sum is written back.
  static int CountPages(VUZE_Dictionary& node);

 private:
  // The object number of the page, kMissing, or kUnknown when it gives up.
  uint32_t FindPageInTree(VUZE_Dictionary& top, int index);
  // For trees that are too deep for that or run in circles: fills every unknown entry of a copy of the page list.
  void FindPageByStack(VUZE_Dictionary& top, std::vector<uint32_t>& list);
  // Extends the list of page counts up to each kid until it covers `index` or the kids run out.
  const std::vector<int64_t>& MeasureKids(VUZE_Dictionary& node, const VUZE_Array& kids, int64_t index);
  // `place` is where the leaf stands among its parent's kids.
  uint32_t NumberOfLeaf(VUZE_Object* leaf, size_t place);
  uint32_t AdoptLonePage(VUZE_Dictionary& page);

  VUZE_IndirectObjectStore& store_;
  VUZE_Dictionary* catalog_ = nullptr;
  mutable QxMutex mutex_;
  // Per page kUnknown, kMissing or the object number.
  std::vector<uint32_t> page_list_;
  // Per node, the number of pages up to and including each kid seen so far. It makes a look-up in a wide tree a
  // binary search.
  std::unordered_map<const VUZE_Dictionary*, std::vector<int64_t>> kid_ends_;
};
