#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/text/byte_string.h"

class VUZE_Dictionary;
class VUZE_Object;

// The entries of a resource dictionary (ISO 32000-1, table 33) that content names.
enum class ResourceType { Font, XObject, ColorSpace, Pattern, Shading, Properties, ExtGState };

CQX_ByteStringView ResourceTypeKey(ResourceType type);

// What one holder knows about the names of its resources, so that naming one takes constant time. Every answer is
// checked against the dictionary, which others may edit meanwhile.
class ResourceNameMap {
 public:
  void Remember(ResourceType type, const VUZE_Object& resource, CQX_ByteStringView name);
  // The resource's key in the dictionary of its type; empty when it has none.
  CQX_ByteString Find(ResourceType type, const VUZE_Dictionary& entries, const VUZE_Object& resource);
  // A name that is no key of the dictionary, for the caller to enter. With `many`, all such names share a prefix that
  // no older key contains.
  CQX_ByteString NewName(ResourceType type, const VUZE_Dictionary& entries, bool many);

 private:
  static constexpr size_t kTypeCount = 7;

  struct Names {
    std::unordered_map<uint64_t, CQX_ByteString> by_resource;
    // The dictionary whose entries are all in `by_resource`, and its size then.
    const VUZE_Dictionary* indexed = nullptr;
    size_t indexed_size = 0;
    CQX_ByteString prefix;
    uint32_t counter = 0;
  };

  Names& NamesOf(ResourceType type);

  // Made on demand: a page can hold a form object, each with this map, a hundred thousand times.
  std::array<std::unique_ptr<Names>, kTypeCount> names_;
};
