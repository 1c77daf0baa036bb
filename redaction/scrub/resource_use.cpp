#include "redaction/scrub/resource_use.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/objects/stream_reader.h"
#include "document/objects/traversal.h"
#include "document/syntax/char_class.h"
#include "document/syntax/names.h"

namespace redaction {
namespace {

constexpr int kMaxNesting = 64;

// ISO 32000-1, table 33.
constexpr CQX_ByteStringView kCategories[] = {"ExtGState", "ColorSpace", "Pattern",   "Shading",
                                              "XObject",   "Font",       "Properties"};

// ISO 32000-1, 8.6.5.6: these take effect without being named.
bool IsDefaultColorSpace(CQX_ByteStringView name) {
  return name == "DefaultGray" || name == "DefaultRGB" || name == "DefaultCMYK";
}

using ByteIterator = std::span<const uint8_t>::iterator;

// Whether the word after white space at `at` is `word`.
bool WordFollows(ByteIterator at, ByteIterator end, std::string_view word) {
  at = std::find_if_not(at, end, IsPdfWhitespace);
  const ByteIterator word_end = std::find_if_not(at, end, IsPdfWordByte);
  return std::equal(at, word_end, word.begin(), word.end());
}

// Finds the names that tag marked content: one before BMC or MP, or before the properties of BDC or DP, a name or a
// dictionary. A tag names no resource, and a cell or form that tags its content with the name of a resource that was
// cut would otherwise keep the old resource, and what it shows under the area, in the file. Names are asked for in the
// order of the data, so the next brackets are looked for once each; a dictionary with another inside is taken for no
// tag's.
class TagFinder {
 public:
  explicit TagFinder(std::span<const uint8_t> data) : end_(data.end()), open_(data.begin()), close_(data.begin()) {}

  // Whether the name that ends at `at` is a tag.
  bool IsTag(ByteIterator at) {
    if (WordFollows(at, end_, "BMC") || WordFollows(at, end_, "MP"))
      return true;
    at = std::find_if_not(at, end_, IsPdfWhitespace);
    if (at != end_ && *at == '/')
      return TakesProperties(std::find_if_not(at + 1, end_, IsPdfWordByte));
    if (end_ - at < 2 || at[0] != '<' || at[1] != '<')
      return false;
    const ByteIterator inner = Next(open_, at + 2, '<'), close = Next(close_, at + 2, '>');
    return close != end_ && inner > close && TakesProperties(close + 2);
  }

 private:
  bool TakesProperties(ByteIterator at) const { return WordFollows(at, end_, "BDC") || WordFollows(at, end_, "DP"); }

  // The first pair of `bracket` at or after `from`, kept in `cached`.
  ByteIterator Next(ByteIterator& cached, ByteIterator from, uint8_t bracket) {
    if (cached < from) {
      const uint8_t pair[] = {bracket, bracket};
      cached = std::search(from, end_, std::begin(pair), std::end(pair));
    }
    return cached;
  }

  ByteIterator end_, open_, close_;
};

// Looks at bytes, not tokens: a slash in a string adds a name too many, but damaged content cannot hide one. Only the
// tags of marked content are left out.
void ScanNames(const VUZE_Object* object, VUZE_ContentHolder::NameSet& names) {
  VUZE_StreamReader reader;
  static_cast<void>(reader.LoadAllData(ObjectCast<VUZE_Stream>(object)));
  const std::span<const uint8_t> data = reader.Span();
  TagFinder tags(data);
  for (auto slash = std::ranges::find(data, '/'); slash != data.end();) {
    const auto end = std::find_if_not(slash + 1, data.end(), IsPdfWordByte);
    if (!tags.IsTag(end))
      names.insert(PDF_NameDecode(std::span(slash + 1, end)));
    slash = std::find(end, data.end(), '/');
  }
}

// The names in the content of a page, form, tiling pattern, Type 3 font or graphics state's soft mask.
VUZE_ContentHolder::NameSet NamesInContent(const VUZE_Object& owner) {
  VUZE_ContentHolder::NameSet names;
  const VUZE_Dictionary* dict = owner.GetDict();
  const VUZE_Object* content = &owner;
  if (!owner.Is<VUZE_Stream>())
    content = dict->GetElementValue(dict->KeyExist("CharProcs") ? "CharProcs" : "Contents");
  if (content && !content->Is<VUZE_Stream>())
    ForEachMember(*content, [&](const VUZE_Object& member) { ScanNames(member.GetDirect(), names); });
  else if (dict->GetStringView("Subtype") != "Image")
    ScanNames(content, names);
  return names;
}

// For a graphics state, the form of its soft mask; for any other resource, itself. Null when it has no content.
const VUZE_Object* ContentOwner(const VUZE_Object* resource) {
  const VUZE_Dictionary* dict = resource ? resource->GetDict() : nullptr;
  if (!dict)
    return nullptr;
  if (resource->Is<VUZE_Stream>() || dict->KeyExist("CharProcs"))
    return resource;
  const VUZE_Dictionary* soft_mask = dict->GetDict("SMask");
  return soft_mask ? soft_mask->GetStream("G") : nullptr;
}

VUZE_Object* FindResource(const VUZE_Dictionary* resources, CQX_ByteStringView category, CQX_ByteStringView name) {
  const VUZE_Dictionary* listed = resources ? resources->GetDict(category) : nullptr;
  return listed ? listed->GetElementValue(name) : nullptr;
}

}  // namespace

bool GiveOwnResources(VUZE_ContentHolder& holder) {
  VUZE_IndirectObjectStore& store = holder.document()->GetStore();
  VUZE_Dictionary& copy = *store.Adopt(PDF_NewDictionary());
  // Such a cell's copy gains no names that viewers would find.
  if (const VUZE_Dictionary* resources = holder.FindsNoName() ? nullptr : holder.resources()) {
    for (const auto& [key, value] : *resources) {
      const VUZE_Object* category = value->GetDirect();
      if (category && !category->Is<VUZE_Stream>() && !copy.SetAt(key, category->Clone()))
        return false;
    }
  }
  // The holder's objects borrow from the old resources, which the store keeps alive.
  if (VUZE_Object* old_resources = holder.dict()->GetElementValue("Resources"))
    store.MakeIndirect(*old_resources);
  holder.SetResources(copy);
  return true;
}

void ResourceUse::Prune(VUZE_ContentHolder& holder) {
  VUZE_Dictionary& resources = *holder.resources();
  const Names used = WithBorrowed(holder.used_names(), &resources, 0);
  for (const CQX_ByteStringView category : kCategories) {
    VUZE_Dictionary* listed = resources.GetDict(category);
    if (!listed)
      continue;
    std::vector<CQX_ByteString> unused;
    for (const auto& [name, value] : *listed) {
      if (!used.contains(name) && !IsDefaultColorSpace(name))
        unused.push_back(name);
    }
    for (const CQX_ByteString& name : unused)
      listed->RemoveAt(name);
  }
}

ResourceUse::Names ResourceUse::WithBorrowed(Names names, const VUZE_Dictionary* resources, int depth) {
  std::vector<CQX_ByteString> pending(names.begin(), names.end());
  while (!pending.empty() && depth < kMaxNesting) {
    const CQX_ByteString name = std::move(pending.back());
    pending.pop_back();
    for (const CQX_ByteStringView category : {"XObject", "Pattern", "Font", "ExtGState"}) {
      const VUZE_Object* owner = ContentOwner(FindResource(resources, category, name));
      if (!owner)
        continue;
      for (const CQX_ByteString& borrowed : BorrowedBy(*owner, depth + 1)) {
        if (names.insert(borrowed).second)
          pending.push_back(borrowed);
      }
    }
  }
  return names;
}

const ResourceUse::Names& ResourceUse::BorrowedBy(const VUZE_Object& resource, int depth) {
  // The entry is there, and empty, while it is worked out, which ends a cycle.
  const auto [entry, is_new] = borrowed_.try_emplace(&resource);
  if (!is_new)
    return entry->second;
  const VUZE_Dictionary* own = resource.GetDict()->GetDict("Resources");
  Names names = WithBorrowed(NamesInContent(resource), own, depth);
  std::erase_if(names, [&](const CQX_ByteString& name) {
    return std::ranges::any_of(kCategories,
                               [&](CQX_ByteStringView category) { return FindResource(own, category, name); });
  });
  return entry->second = std::move(names);
}

void ResourceUse::ListUsedResources(const VUZE_Object& owner, std::vector<const VUZE_Object*>& used) {
  VUZE_Dictionary* dict = owner.GetDict();
  const bool is_page = owner.Is<VUZE_Dictionary>() && dict->KeyExist("Contents");
  const auto* resources = ObjectCast<VUZE_Dictionary>(is_page ? VUZE_ContentHolder::LookupInherited(dict, "Resources")
                                                              : dict->GetElementValue("Resources"));
  if (!resources)
    return;
  for (const CQX_ByteString& name : WithBorrowed(NamesInContent(owner), resources, 0)) {
    for (const CQX_ByteStringView category : kCategories)
      used.push_back(FindResource(resources, category, name));
  }
}

std::unordered_set<uint32_t> ResourceUse::FindUsedObjects(VUZE_Document& document) {
  std::unordered_set<uint32_t> numbers;
  std::vector<const VUZE_Object*> pending = {document.GetRoot()};
  while (!pending.empty()) {
    const VUZE_Object* object = pending.back() ? pending.back()->GetDirect() : nullptr;
    pending.pop_back();
    if (!object || (object->IsIndirect() && !numbers.insert(object->GetObjNum()).second))
      continue;
    if (const VUZE_Dictionary* dict = object->GetDict()) {
      ListUsedResources(*object, pending);
      for (const auto& [key, value] : *dict) {
        if (key != "Resources" && key != "DR" && key != "StructTreeRoot" && key != "SE")
          pending.push_back(value);
      }
    } else {
      ForEachMember(*object, [&](const VUZE_Object& element) { pending.push_back(&element); });
    }
  }
  return numbers;
}

}  // namespace redaction
