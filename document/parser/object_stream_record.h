#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/memory/heap_array.h"
#include "document/objects/objects.h"

// One decoded object stream (ISO 32000-1, 7.5.7) with its table of members. It does not depend on the stream object.
class VUZE_ObjectStreamRecord : public CQX_Object {
 public:
  struct Member {
    uint32_t number;
    // The place in the stream's header.
    uint32_t index;
    // Where its text begins in the data, and where the next member's does.
    uint32_t start;
    uint32_t end;
  };

  [[nodiscard]] bool Load(const VUZE_Stream& stream);

  // Sorted by number, then by index.
  std::span<const Member> ListObjects() const { return members_; }
  size_t GetDataSize() const { return data_.size(); }

  // Of a number listed twice, `index` chooses one; failing that, the later counts.
  std::unique_ptr<VUZE_Object> ParseObject(VUZE_IndirectObjectStore* store, uint32_t number, uint32_t index,
                                           const VUZE_ObjectReadOptions& options) const;
  ObjectKind ParseObjectKind(uint32_t number, uint32_t index) const;
  // Exactly the member's text; empty when it is absent or cut short.
  std::span<const uint8_t> GetObjectBytes(uint32_t number, uint32_t index) const;

 private:
  void ReadHeader(int count, uint32_t first);
  const Member* Find(uint32_t number, uint32_t index) const;

  HeapBytes data_;
  std::vector<Member> members_;
};
