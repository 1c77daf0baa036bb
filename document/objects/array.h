#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry/affine_matrix.h"
#include "core/geometry/precise_matrix.h"
#include "core/geometry/rect.h"
#include "document/objects/object.h"

// A PDF array. An index outside it, a negative one included, reads as absent and edits nothing. A range-for gives the
// raw elements as VUZE_Object*, none of them null.
class VUZE_Array final : public VUZE_Object {
  using Elements = std::vector<std::unique_ptr<VUZE_Object>>;

 public:
  static constexpr ObjectKind kKind = ObjectKind::Array;

  class Iterator {
   public:
    explicit Iterator(Elements::const_iterator position) : position_(position) {}
    VUZE_Object* operator*() const { return position_->get(); }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    Elements::const_iterator position_;
  };

  VUZE_Array() : VUZE_Object(kKind) {}

  size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  int GetCount() const { return static_cast<int>(size()); }
  Iterator begin() const { return Iterator(elements_.begin()); }
  Iterator end() const { return Iterator(elements_.end()); }

  // The raw element; every other reader follows references.
  VUZE_Object* GetElement(size_t index) const { return index < size() ? elements_[index].get() : nullptr; }
  VUZE_Object* GetElementValue(size_t index) const;
  // Of a stream, its dictionary.
  VUZE_Dictionary* GetDictAt(size_t index) const;
  VUZE_Array* GetArrayAt(size_t index) const;
  VUZE_Stream* GetStreamAt(size_t index) const;
  int32_t GetIntegerAt(size_t index) const;
  float GetNumberAt(size_t index) const;
  CQX_ByteString GetStringAt(size_t index) const;
  CQX_ByteStringView GetStringViewAt(size_t index) const;
  // Of the first four elements, all zeros where there are fewer. Not normalised. Viewers read a form's box and a link's
  // rectangle so where the array gives more.
  CQX_RectF GetRect() const;
  // The same, but with 0 for each of the four that is missing: mutool clips a form to a box of fewer numbers so, where
  // poppler draws no such form.
  CQX_RectF GetRectWithZeros() const;
  // Of the first six elements, those missing 0, and the identity where there are fewer than four. Viewers read a form's
  // matrix and a Type 3 font's so where the array gives more or fewer.
  CQX_AffineMatrix GetMatrix() const;
  // As readers of double precision take the numbers' decimals (VUZE_Number::GetDecimal): a float read from a
  // dictionary can lie a unit off, which content placed under the matrix would carry a fraction of a point off.
  PreciseMatrix GetDecimalMatrix() const;

  // Answers the element, now the array's. Null adds nothing.
  template <class T>
  T* Add(std::unique_ptr<T> object) {
    T* element = object.get();
    InsertAt(size(), std::move(object));
    return element;
  }
  // The index may be the size.
  void InsertAt(size_t index, std::unique_ptr<VUZE_Object> object);
  void SetAt(size_t index, std::unique_ptr<VUZE_Object> object);

  // For an object that has its owner: an indirect one is entered as a reference, a direct one as a copy.
  void Add(const VUZE_Object& object, VUZE_IndirectObjectStore& store) { Add(ReferenceOrCopy(object, store)); }
  void InsertAt(size_t index, const VUZE_Object& object, VUZE_IndirectObjectStore& store);
  void SetAt(size_t index, const VUZE_Object& object, VUZE_IndirectObjectStore& store);

  void AddInteger(int32_t value);
  void AddNumber(float value);
  void AddName(CQX_ByteString name);
  void AddReference(VUZE_IndirectObjectStore& store, uint32_t number);

  // Both answer the element that left the array; ignoring the answer destroys it.
  std::unique_ptr<VUZE_Object> RemoveAt(size_t index);
  std::unique_ptr<VUZE_Object> Exchange(size_t index, std::unique_ptr<VUZE_Object> object);

 private:
  Elements elements_;
};

inline std::unique_ptr<VUZE_Array> PDF_NewArray() {
  return std::make_unique<VUZE_Array>();
}

std::unique_ptr<VUZE_Array> PDF_NewIntegerArray(std::span<const int32_t> values);
inline std::unique_ptr<VUZE_Array> PDF_NewIntegerArray(std::initializer_list<int32_t> values) {
  return PDF_NewIntegerArray(std::span<const int32_t>(values));
}
