#include "document/page_tree.h"

#include <algorithm>
#include <unordered_set>

#include "core/memory/shortage_watch.h"

namespace {

constexpr uint32_t kUnknown = 0;
constexpr uint32_t kMissing = 0xFFFFFFFF;
constexpr int kMaxPageCount = 0xFFFFE;
constexpr int kMaxCountingDepth = 128;
constexpr int kMaxDescents = 1024;

using NodeSet = std::unordered_set<const VUZE_Dictionary*>;

bool IsInnerNode(const VUZE_Dictionary* node) {
  return node && node->KeyExist("Kids");
}

// `counting` holds the nodes whose kids have been entered: one that is met again before it has its count closes a
// cycle, and one that has no pages is not searched twice.
int CountBelow(VUZE_Dictionary& node, int level, NodeSet& counting) {
  if (level > kMaxCountingDepth)
    return 0;
  if (const int count = node.GetInteger("Count"); count > 0 && count <= kMaxPageCount)
    return count;
  const VUZE_Array* kids = node.GetArray("Kids");
  if (!kids || !counting.insert(&node).second)
    return 0;
  int sum = 0;
  for (const VUZE_Object* element : *kids) {
    if (VUZE_Dictionary* kid = element->GetDict())
      sum = std::min(sum + (IsInnerNode(kid) ? CountBelow(*kid, level + 1, counting) : 1), kMaxPageCount);
  }
  node.SetAtInteger("Count", sum);
  return sum;
}

}  // namespace

int PageTree::CountPages(VUZE_Dictionary& node) {
  NodeSet counting;
  return CountBelow(node, 0, counting);
}

void PageTree::Load(VUZE_Dictionary* catalog) {
  const CQX_MutexGuard lock(mutex_);
  catalog_ = catalog;
  kid_ends_.clear();
  VUZE_Dictionary* top = catalog ? catalog->GetDict("Pages") : nullptr;
  page_list_.assign(!top ? 0 : IsInnerNode(top) ? CountPages(*top) : 1, kUnknown);
}

int PageTree::GetPageCount() const {
  const CQX_MutexGuard lock(mutex_);
  return static_cast<int>(page_list_.size());
}

VUZE_Dictionary* PageTree::GetPage(int index) {
  const CQX_MutexGuard lock(mutex_);
  if (index < 0 || index >= GetPageCount())
    return nullptr;
  uint32_t number = page_list_[index];
  if (number == kUnknown) {
    auto* top = catalog_->GetDict("Pages");
    if (!top)
      return nullptr;
    // A node that memory was too short to load is not missing, so what is found then is not remembered.
    const MemoryShortageWatch shortage;
    number = IsInnerNode(top) ? FindPageInTree(*top, index) : AdoptLonePage(*top);
    std::vector<uint32_t> list;
    if (number == kUnknown) {
      list = page_list_;
      FindPageByStack(*top, list);
      number = list[index];
    }
    if (shortage.HasRunShort())
      kid_ends_.clear();
    else if (list.empty())
      page_list_[index] = number;
    else
      page_list_ = std::move(list);
  }
  return number == kMissing ? nullptr : ObjectCast<VUZE_Dictionary>(store_.GetIndirectObject(number));
}

uint32_t PageTree::FindPageInTree(VUZE_Dictionary& top, int index) {
  VUZE_Dictionary* node = &top;
  int64_t remaining = index;
  for (int descents = 0; descents < kMaxDescents; ++descents) {
    const VUZE_Array* kids = node->GetArray("Kids");
    if (!kids)
      return kMissing;
    const std::vector<int64_t>& ends = MeasureKids(*node, *kids, remaining);
    const auto found = std::ranges::upper_bound(ends, remaining);
    if (found == ends.end())
      return kMissing;
    if (found != ends.begin())
      remaining -= found[-1];
    const auto position = static_cast<size_t>(found - ends.begin());
    node = kids->GetDictAt(position);
    if (!IsInnerNode(node))
      return NumberOfLeaf(kids->GetElementValue(position), position);
  }
  return kUnknown;
}

const std::vector<int64_t>& PageTree::MeasureKids(VUZE_Dictionary& node, const VUZE_Array& kids, int64_t index) {
  std::vector<int64_t>& ends = kid_ends_[&node];
  for (int64_t end = ends.empty() ? 0 : ends.back(); end <= index && ends.size() < kids.size();) {
    VUZE_Dictionary* kid = kids.GetDictAt(ends.size());
    if (kid != &node)
      end += IsInnerNode(kid) ? CountPages(*kid) : 1;
    ends.push_back(end);
  }
  return ends;
}

void PageTree::FindPageByStack(VUZE_Dictionary& top, std::vector<uint32_t>& list) {
  // Each node with its place among its parent's kids.
  std::vector<std::pair<VUZE_Object*, size_t>> stack = {{&top, 0}};
  NodeSet entered;
  for (size_t position = 0; !stack.empty() && position < list.size();) {
    const auto [next, place] = stack.back();
    stack.pop_back();
    const VUZE_Dictionary* node = next ? next->GetDict() : nullptr;
    if (!IsInnerNode(node)) {
      if (list[position] == kUnknown)
        list[position] = NumberOfLeaf(next, place);
      ++position;
    } else if (const VUZE_Array* kids = node->GetArray("Kids"); kids && entered.insert(node).second) {
      for (size_t i = kids->size(); i-- > 0;)
        stack.emplace_back(kids->GetElementValue(i), i);
    }
  }
  std::ranges::replace(list, kUnknown, kMissing);
}

uint32_t PageTree::NumberOfLeaf(VUZE_Object* leaf, size_t place) {
  return ObjectCast<VUZE_Dictionary>(leaf) ? store_.MakeIndirect(*leaf, place) : kMissing;
}

// The catalog names a page in place of a tree.
uint32_t PageTree::AdoptLonePage(VUZE_Dictionary& page) {
  if (page.IsIndirect())
    return page.GetObjNum();
  if (page.GetParent() != catalog_)
    return kMissing;
  VUZE_Dictionary* tree = store_.Adopt(PDF_NewDictionary());
  const uint32_t number = store_.MakeIndirect(page);
  catalog_->SetAtReference("Pages", store_, tree->GetObjNum());
  tree->SetAtName("Type", "Pages");
  tree->SetAtInteger("Count", 1);
  tree->SetAt("Kids", PDF_NewArray())->AddReference(store_, number);
  page.SetAtReference("Parent", store_, tree->GetObjNum());
  return number;
}
