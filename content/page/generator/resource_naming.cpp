/*
 * Finds or makes the name by which a holder's content can refer to a resource. PDF_ResourceName
 * tries the holder's own dictionary, then the names a form borrows from outer resources, and only
 * then makes the object indirect, prepares what is nested in it and enters it under a new name.
 * Preparing an image comes back to PDF_ResourceName for its colour space. PDF_LendLikeBorrowed
 * goes the other way and adds a copy to the outer dictionary that a form borrows from.
 */
#include "content/page/generator/resource_naming.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "content/page/form_xobject.h"
#include "document/document.h"

namespace {

// A holder with exactly this many objects still gets plain names; one more and new names share a
// prefix.
constexpr size_t kManyObjects = 4096;

// Callers must go on with the returned object, which may be a clone. The object itself serves only
// where its outermost container is indirect, that is, where it already belongs to a numbered
// object, and the store gives it a number.
VUZE_Object& MakeIndirect(VUZE_IndirectObjectStore& store, VUZE_Object& object) {
  const VUZE_Object* outermost = &object;
  while (outermost->GetParent())
    outermost = outermost->GetParent();
  if (outermost->IsIndirect() && store.MakeIndirect(object) != 0)
    return object;
  std::unique_ptr<VUZE_Object> copy = object.Clone();
  if (!copy)
    throw std::bad_alloc();
  return *store.Adopt(std::move(copy));
}

// PDF allows a stream only as an indirect object, so those nested in a resource need numbers of
// their own.
void PDF_MakeStreamsIndirect(VUZE_Document& document, VUZE_Object& object) {
  document.MakeIndirectRecursive(&object, true, false);
}

void PDF_MakeStreamsAndDictsIndirect(VUZE_Document& document, VUZE_Object& object) {
  document.MakeIndirectRecursive(&object, true, true);
}

// Images with the same colour space thereby share one resource.
void PDF_PrepareXObjectResource(VUZE_ContentHolder& holder, VUZE_Object& xobject) {
  const VUZE_Dictionary* dict = xobject.GetDict();
  if (!dict || dict->GetStringView("Subtype") != "Image")
    return;
  // The name is dropped: the call is made so that the array becomes a resource of the holder. A
  // colour space given by name, such as DeviceRGB, is no array and stays as it is.
  if (VUZE_Array* color_space = dict->GetArray("ColorSpace"))
    PDF_ResourceName(holder, *color_space, ResourceType::ColorSpace);
  PDF_MakeStreamsIndirect(*holder.document(), xobject);
}

void Prepare(VUZE_ContentHolder& holder, VUZE_Object& resource, ResourceType type) {
  switch (type) {
    case ResourceType::XObject:
      return PDF_PrepareXObjectResource(holder, resource);
    case ResourceType::ColorSpace:
    case ResourceType::ExtGState:
      return PDF_MakeStreamsIndirect(*holder.document(), resource);
    case ResourceType::Font:
    case ResourceType::Pattern:
    case ResourceType::Shading:
      return PDF_MakeStreamsAndDictsIndirect(*holder.document(), resource);
    case ResourceType::Properties:
      return;
  }
}

}  // namespace

void ForEachBorrowedResource(VUZE_ContentHolder& holder, ResourceType type,
                             const std::function<bool(const CQX_ByteString&, const VUZE_Object&)>& visit) {
  if (!holder.form_stream())
    return;
  const auto& form = static_cast<const VUZE_FormXObject&>(holder);
  // This creates the form's dictionary of the type when it is missing, so even a search can change
  // the document.
  const VUZE_Dictionary& own = ResourceEntries(holder, type);
  for (const VUZE_Dictionary* outer : {form.parent_resources(), form.page_resources()}) {
    const VUZE_Dictionary* entries = outer ? outer->GetDict(ResourceTypeKey(type)) : nullptr;
    if (!entries || entries == &own)
      continue;
    for (const auto& [key, value] : *entries) {
      // Entries that lead to no object are passed over. A key that both outer dictionaries hold is
      // visited twice, the drawing content's first, so a visitor that stops at its first match
      // gets the nearer one.
      const VUZE_Object* direct = value->GetDirect();
      if (direct && !own.KeyExist(key) && !visit(key, *direct))
        return;
    }
  }
}

bool PDF_LendLikeBorrowed(VUZE_ContentHolder& holder, const VUZE_Object& original, const VUZE_Object& copy,
                          ResourceType type) {
  if (!holder.form_stream() || !holder.resources())
    return false;
  const auto& form = static_cast<const VUZE_FormXObject&>(holder);
  const CQX_ByteStringView category = ResourceTypeKey(type);
  // The dictionaries in the order in which a name is looked up, the form's own first; that one is
  // null where there is none to search.
  std::vector<const VUZE_Dictionary*> looked_in = {holder.FindsNoName() ? nullptr
                                                                        : holder.resources()->GetDict(category)};
  if (const VUZE_Dictionary* own = looked_in.front()) {
    for (const auto& [key, value] : *own) {
      if (value->GetDirect() == &original)
        return false;
    }
  }
  const auto lacks = [&](const CQX_ByteString& key) {
    return std::ranges::none_of(looked_in,
                                [&](const VUZE_Dictionary* entries) { return entries && entries->KeyExist(key); });
  };
  for (VUZE_Dictionary* outer : {form.parent_resources(), form.page_resources()}) {
    VUZE_Dictionary* entries = outer ? outer->GetDict(category) : nullptr;
    if (!entries || std::ranges::find(looked_in, entries) != looked_in.end())
      continue;
    // Where the resources looked in before hold it by any name, the content drew it by that one.
    bool holds = false;
    bool lends = false;
    for (const auto& [key, value] : *entries) {
      holds |= value->GetDirect() == &original;
      lends |= value->GetDirect() == &original && lacks(key);
    }
    // Added only now, because the loop above asks about the dictionaries before this one, and
    // before a name is chosen, so that the new entry replaces none here.
    looked_in.push_back(entries);
    if (holds && !lends)
      return false;
    if (!lends)
      continue;
    // Not of the form of new names, which the content between may still enter, and so hide this one.
    const CQX_ByteString stem("QX", CQX_ByteString(category.Left(1), "L"));
    CQX_ByteString name;
    // For an XObject this tries QXXL1, then QXXL2, until no dictionary looked in so far has the
    // name.
    for (int number = 1; name.empty() || !lacks(name); ++number)
      name = CQX_ByteString(stem, CQX_ByteString::FromInteger(number));
    entries->SetAt(name, copy, holder.document()->GetStore());
    return true;
  }
  return false;
}

VUZE_Dictionary& ResourceEntries(VUZE_ContentHolder& holder, ResourceType type) {
  if (!holder.resources())
    holder.SetResources(*holder.document()->GetStore().Adopt(PDF_NewDictionary()));
  VUZE_Dictionary* entries = holder.resources()->GetDict(ResourceTypeKey(type));
  return entries ? *entries : *holder.resources()->SetAt(ResourceTypeKey(type), PDF_NewDictionary());
}

CQX_ByteString PDF_ResourceName(VUZE_ContentHolder& holder, VUZE_Object& resource, ResourceType type) {
  CQX_ByteString name = holder.resource_names().Find(type, ResourceEntries(holder, type), resource);
  if (!name.empty())
    return name;
  // Numbered objects match by address alone: two with equal contents but different numbers are
  // different resources. The first match ends the search.
  ForEachBorrowedResource(holder, type, [&](const CQX_ByteString& key, const VUZE_Object& borrowed) {
    // A direct pattern or shading is drawn from a copy.
    if (&borrowed == &resource || (borrowed.GetObjNum() == 0 && borrowed.IsIdentical(&resource)))
      name = key;
    return name.empty();
  });
  if (!name.empty())
    return name;
  VUZE_Object& entered = MakeIndirect(holder.document()->GetStore(), resource);
  Prepare(holder, entered, type);
  return PDF_NewResourceName(holder, entered, type);
}

CQX_ByteString PDF_NewResourceName(VUZE_ContentHolder& holder, const VUZE_Object& resource, ResourceType type) {
  VUZE_Dictionary& entries = ResourceEntries(holder, type);
  // The order matters: NewName has already counted the entry, SetAt makes it, and Remember lets
  // the next Find answer without indexing the dictionary.
  CQX_ByteString name = holder.resource_names().NewName(type, entries, holder.ObjectCount() > kManyObjects);
  entries.SetAt(name, resource, holder.document()->GetStore());
  holder.resource_names().Remember(type, resource, name);
  return name;
}
