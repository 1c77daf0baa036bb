#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory/count_ref.h"
#include "document/objects/object.h"

// One marked-content sequence. All objects inside it share the item, so a change to it reaches them all.
class VUZE_ContentMarkItem {
 public:
  // A parameter that is neither a dictionary nor an array is none. Without `clone` it is a borrowed resource.
  VUZE_ContentMarkItem(CQX_ByteString tag, VUZE_Object* parameter, bool clone);

  const CQX_ByteString& tag() const { return tag_; }
  // A dictionary, an array or null.
  VUZE_Object* parameter() const { return parameter_; }
  // Whether the parameter is written into the content, as opposed to being named in the Properties resources.
  bool owns_parameter() const { return bool(owned_); }
  // The item takes a dictionary or array over; it must not refer to indirect objects.
  void SetParameter(std::unique_ptr<VUZE_Object> parameter);

 private:
  CQX_ByteString tag_;
  VUZE_Object* parameter_ = nullptr;
  std::unique_ptr<VUZE_Object> owned_;
};

// The marked-content sequences that enclose a page object, innermost last.
class VUZE_ContentMarks {
 public:
  static constexpr int32_t kNoMcid = -1;

  const std::vector<std::shared_ptr<VUZE_ContentMarkItem>>& items() const { return items_; }

  VUZE_ContentMarkItem& AddItem(CQX_ByteString tag, VUZE_Object* parameter = nullptr, bool clone = false);
  void RemoveLast();
  void Clear() { items_.clear(); }
  // That of the innermost sequence that has one.
  int32_t FindMCID() const;

 private:
  std::vector<std::shared_ptr<VUZE_ContentMarkItem>> items_;
};

// Null outside all marked content.
using VUZE_ContentMarksRef = CQX_CountRef<VUZE_ContentMarks>;
