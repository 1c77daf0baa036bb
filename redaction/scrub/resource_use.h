#pragma once

#include <map>
#include <unordered_set>

#include "content/page/content_holder.h"

namespace redaction {

// Gives a page or form a copy of the resources that it has, shares or inherits, so that they can be pruned.
[[nodiscard]] bool GiveOwnResources(VUZE_ContentHolder& holder);

// Tells the resources that content uses from those that are only listed. It goes by the names that stand in content
// streams, and also counts forms, patterns and Type 3 fonts that borrow from the content that draws them.
class ResourceUse {
 public:
  // Removes from a holder's own resources what its freshly generated content does not use.
  void Prune(VUZE_ContentHolder& holder);
  // Tells of a form made here whose content names no resource, so that the content is not read to find its names.
  void NoteNamesNothing(const VUZE_Object& form) { borrowed_.try_emplace(&form); }

  // The numbers of all objects that the catalog leads to, other than through the structure tree or an unused resource.
  std::unordered_set<uint32_t> FindUsedObjects(VUZE_Document& document);

 private:
  using Names = VUZE_ContentHolder::NameSet;

  // The names, and those that the resources they stand for borrow in turn.
  Names WithBorrowed(Names names, const VUZE_Dictionary* resources, int depth);
  // What a resource's own content names and its own resources lack.
  const Names& BorrowedBy(const VUZE_Object& resource, int depth);
  void ListUsedResources(const VUZE_Object& owner, std::vector<const VUZE_Object*>& used);

  std::map<const VUZE_Object*, Names> borrowed_;
};

}  // namespace redaction
