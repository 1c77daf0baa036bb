/*
 * Looks up the key under which a resource dictionary holds an object, and makes up keys that the
 * dictionary lacks, from a record per resource type of which object has which key. Find takes a
 * remembered key only once the dictionary confirms it, and on a miss indexes the whole dictionary.
 * NewName only proposes a key: the caller must enter it and then call Remember, or the record goes
 * out of step.
 */
#include "content/page/generator/resource_name_map.h"

#include <unordered_set>

#include "document/objects/objects.h"

namespace {

// In the order of ResourceType.
constexpr CQX_ByteStringView kTypeKeys[] = {"Font",    "XObject",    "ColorSpace", "Pattern",
                                            "Shading", "Properties", "ExtGState"};

// An indirect object goes by its number, so that indexing a dictionary loads nothing. Addresses are even.
uint64_t IdentityOf(const VUZE_Object& object) {
  // A reference and the object it leads to share one identity: object 12 gives 25 either way,
  // which is odd and so no address.
  const auto* reference = object.As<VUZE_Reference>();
  const uint32_t number = reference ? reference->GetRefObjNum() : object.GetObjNum();
  return number != 0 ? uint64_t{number} * 2 + 1 : reinterpret_cast<uintptr_t>(&object);
}

CQX_ByteString Numbered(CQX_ByteStringView stem, uint32_t number) {
  return {stem, CQX_ByteString::FromInteger(static_cast<int>(number))};
}

// The stem and the lowest number such that no key contains the two together.
CQX_ByteString UnusedPrefix(CQX_ByteStringView stem, const VUZE_Dictionary& entries) {
  std::unordered_set<std::string_view> contained;
  for (const auto& entry : entries) {
    const std::string_view key = entry.key.AsView();
    // For the stem QXF, a key AQXF12 contributes QXF1 and QXF12, so QXF0 would still be free.
    for (size_t start = key.find(stem); start != key.npos; start = key.find(stem, start + 1)) {
      for (size_t end = start + stem.size(); end < key.size() && IsAsciiDigit(key[end]); ++end)
        contained.insert(key.substr(start, end + 1 - start));
    }
  }
  uint32_t number = 0;
  while (contained.contains(Numbered(stem, number).AsView()))
    ++number;
  return Numbered(stem, number);
}

}  // namespace

CQX_ByteStringView ResourceTypeKey(ResourceType type) {
  return kTypeKeys[static_cast<size_t>(type)];
}

ResourceNameMap::Names& ResourceNameMap::NamesOf(ResourceType type) {
  std::unique_ptr<Names>& names = names_[static_cast<size_t>(type)];
  if (!names)
    names = std::make_unique<Names>();
  return *names;
}

void ResourceNameMap::Remember(ResourceType type, const VUZE_Object& resource, CQX_ByteStringView name) {
  CQX_ByteString& known = NamesOf(type).by_resource[IdentityOf(resource)];
  if (known != name)
    known = name;
}

CQX_ByteString ResourceNameMap::Find(ResourceType type, const VUZE_Dictionary& entries, const VUZE_Object& resource) {
  Names& names = NamesOf(type);
  const auto look_up = [&] {
    const auto found = names.by_resource.find(IdentityOf(resource));
    const bool holds = found != names.by_resource.end() && entries.GetElementValue(found->second) == &resource;
    return holds ? found->second : CQX_ByteString();
  };
  // A miss is final while the same dictionary has the size at which it was indexed, so repeated
  // misses cost no scan.
  if (CQX_ByteString name = look_up();
      !name.empty() || (names.indexed == &entries && names.indexed_size == entries.size()))
    return name;
  for (const auto& [key, value] : entries)
    names.by_resource[IdentityOf(*value)] = key;
  names.indexed = &entries;
  names.indexed_size = entries.size();
  return look_up();
}

CQX_ByteString ResourceNameMap::NewName(ResourceType type, const VUZE_Dictionary& entries, bool many) {
  Names& names = NamesOf(type);
  // Counts the entry that the caller is about to make, so that the next miss in Find does not
  // index everything again.
  ++names.indexed_size;
  const CQX_ByteString stem("QX", ResourceTypeKey(type).Left(1));
  // The bare prefix is itself the first name: QXF0, then QXF01 and QXF02. Without a prefix the
  // names run QXF1, QXF2.
  if (many && names.prefix.empty()) {
    names.counter = 0;
    return names.prefix = UnusedPrefix(stem, entries);
  }
  CQX_ByteString name;
  do {
    name = Numbered(names.prefix.empty() ? stem : names.prefix, ++names.counter);
  } while (entries.KeyExist(name));
  return name;
}
