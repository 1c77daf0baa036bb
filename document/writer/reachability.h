#pragma once

#include <cstdint>
#include <vector>

#include "document/document.h"

// The object numbers that can be reached from some starting objects. Objects that are not loaded are read without
// their stream data and not kept.
class ReachableObjects {
 public:
  explicit ReachableObjects(VUZE_Document& document) : document_(document) {}

  void AddFrom(VUZE_Object& start);
  bool Contains(uint32_t number) const {
    const bool* reached = reached_.Find(number);
    return reached && *reached;
  }

 private:
  void NoteReferences(VUZE_Object& object);

  VUZE_Document& document_;
  ObjectTable<bool> reached_;
  std::vector<uint32_t> pending_;
};
