#pragma once

#include <algorithm>
#include <cstdint>

#include "document/objects/object_table.h"

// A row of a cross-reference table (ISO 32000-1, 7.5.4): "nnnnnnnnnn ggggg n" and a line end of two bytes.
struct XRefTableRow {
  static constexpr int kSize = 20;
  static constexpr int kOffsetDigits = 10;
  static constexpr int kGenerationColumn = 11;
  static constexpr int kGenerationDigits = 5;
  static constexpr int kTypeColumn = 17;
  // Of object 0, the head of the list of free objects.
  static constexpr uint16_t kListHeadGeneration = 65535;
};

// ISO 32000-1, 7.5.8.3.
enum class XRefEntryType : uint8_t { Free = 0, InFile = 1, InObjectStream = 2 };

struct XRefEntry {
  static XRefEntry InFile(int64_t offset, uint32_t generation) {
    return {.location = offset, .generation = static_cast<uint16_t>(generation), .type = XRefEntryType::InFile};
  }
  static XRefEntry InObjectStream(uint32_t stream_number, uint32_t index) {
    return {.location = stream_number, .index = index, .type = XRefEntryType::InObjectStream};
  }

  // The offset from the file's header, or the number of the object stream.
  int64_t location = 0;
  // The place in the object stream.
  uint32_t index = 0;
  uint16_t generation = 0;
  XRefEntryType type = XRefEntryType::Free;
  // Reading it has failed and would fail again.
  bool unreadable = false;
};

// Where each object of a file lies. A number that was never set is free.
class CrossRefTable {
 public:
  // The highest number plus one.
  uint32_t size() const { return size_; }
  void Grow(uint32_t size) { size_ = std::max(size_, size); }

  XRefEntry Get(uint32_t number) const {
    const XRefEntry* entry = entries_.Find(number);
    return entry ? *entry : XRefEntry();
  }
  void Set(uint32_t number, const XRefEntry& entry) {
    entries_[number] = entry;
    Grow(number + 1);
    has_generations_ |= entry.generation != 0;
  }

  // Whether an object in use has, or had, a generation above 0.
  bool HasGenerations() const { return has_generations_; }

  // Calls visit(number, entry) for the objects in use, in rising order.
  template <class Visitor>
  void ForEachUsed(Visitor visit) const {
    entries_.ForEach([&](uint32_t number, XRefEntry entry) {
      if (number != 0 && entry.type != XRefEntryType::Free)
        visit(number, entry);
    });
  }

 private:
  ObjectTable<XRefEntry> entries_;
  uint32_t size_ = 0;
  bool has_generations_ = false;
};
