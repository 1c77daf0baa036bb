#pragma once

#include <cstddef>
#include <memory>

#include "content/page/objects/graphics_object.h"

// A place in a list of page objects, valid until the object there is removed. Null is the place beyond either end.
using ObjectPosition = VUZE_GraphicsObject*;

// Owns page objects in drawing order. The links lie in the objects, so an entry costs no block of its own.
class PageObjectList {
 public:
  class Iterator {
   public:
    explicit Iterator(ObjectPosition position) : position_(position) {}

    bool operator==(const Iterator&) const = default;
    VUZE_GraphicsObject& operator*() const { return *position_; }
    Iterator& operator++() {
      position_ = Next(position_);
      return *this;
    }

   private:
    ObjectPosition position_;
  };

  PageObjectList() = default;
  PageObjectList(const PageObjectList&) = delete;
  PageObjectList& operator=(const PageObjectList&) = delete;
  ~PageObjectList() { Clear(); }

  size_t size() const { return size_; }
  ObjectPosition first() const { return first_; }
  ObjectPosition last() const { return last_; }
  static ObjectPosition Next(const VUZE_GraphicsObject* position) { return position->next_; }
  static ObjectPosition Previous(const VUZE_GraphicsObject* position) { return position->previous_; }
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(nullptr); }

  // A null position puts the object first.
  ObjectPosition InsertAfter(ObjectPosition position, std::unique_ptr<VUZE_GraphicsObject> object);
  std::unique_ptr<VUZE_GraphicsObject> Take(ObjectPosition position);
  void Clear();

 private:
  ObjectPosition first_ = nullptr;
  ObjectPosition last_ = nullptr;
  size_t size_ = 0;
};
