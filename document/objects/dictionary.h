#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/geometry/affine_matrix.h"
#include "core/geometry/precise_matrix.h"
#include "core/geometry/rect.h"
#include "document/objects/object.h"

class VUZE_Name;

// A PDF dictionary; keys have no slash. `for (const auto& [key, value] : dictionary)` gives the raw values, none of
// them null, in the order of insertion (which a removal from a large dictionary may change). Replacing a value keeps
// a running iteration valid; adding or removing a key does not.
class VUZE_Dictionary final : public VUZE_Object {
  struct Slot {
    CQX_ByteString key;
    std::unique_ptr<VUZE_Object> value;
  };

 public:
  static constexpr ObjectKind kKind = ObjectKind::Dictionary;

  struct Entry {
    const CQX_ByteString& key;
    VUZE_Object* value;
  };

  class Iterator {
   public:
    explicit Iterator(std::vector<Slot>::const_iterator position) : position_(position) {}
    Entry operator*() const { return {position_->key, position_->value.get()}; }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    std::vector<Slot>::const_iterator position_;
  };

  VUZE_Dictionary() : VUZE_Object(kKind) {}

  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  Iterator begin() const { return Iterator(slots_.begin()); }
  Iterator end() const { return Iterator(slots_.end()); }

  bool KeyExist(CQX_ByteStringView key) const { return GetElement(key) != nullptr; }
  // The raw value; every other reader follows references.
  VUZE_Object* GetElement(CQX_ByteStringView key) const;
  VUZE_Object* GetElementValue(CQX_ByteStringView key) const;
  // Of a stream, its dictionary.
  VUZE_Dictionary* GetDict(CQX_ByteStringView key) const;
  VUZE_Array* GetArray(CQX_ByteStringView key) const;
  VUZE_Stream* GetStream(CQX_ByteStringView key) const;
  VUZE_Name* GetNameObject(CQX_ByteStringView key) const;
  CQX_ByteString GetString(CQX_ByteStringView key) const { return GetStringOr(key, {}); }
  CQX_ByteStringView GetStringView(CQX_ByteStringView key) const;
  CQX_WideString GetUnicodeText(CQX_ByteStringView key) const;
  int32_t GetInteger(CQX_ByteStringView key) const { return GetIntegerOr(key, 0); }
  int64_t GetInteger64(CQX_ByteStringView key) const;
  float GetNumber(CQX_ByteStringView key) const;
  // The fallback stands for a missing key only.
  CQX_ByteString GetStringOr(CQX_ByteStringView key, CQX_ByteStringView fallback) const;
  int32_t GetIntegerOr(CQX_ByteStringView key, int32_t fallback) const;
  // The fallback stands for anything but a boolean.
  bool GetBoolean(CQX_ByteStringView key, bool fallback = false) const;
  CQX_RectF GetRect(CQX_ByteStringView key) const;
  CQX_AffineMatrix GetMatrix(CQX_ByteStringView key) const;
  PreciseMatrix GetDecimalMatrix(CQX_ByteStringView key) const;
  // The number that the value refers to; 0 when it is no reference.
  uint32_t GetRefObjNum(CQX_ByteStringView key) const;

  // Destroys the old value and answers the new one, now the dictionary's. Null removes the key.
  template <class T>
  T* SetAt(CQX_ByteStringView key, std::unique_ptr<T> object) {
    T* value = object.get();
    Exchange(key, std::move(object));
    return value;
  }
  // For an object that has its owner: an indirect one is entered as a reference, a direct one as a copy.
  void SetAt(CQX_ByteStringView key, const VUZE_Object& object, VUZE_IndirectObjectStore& store);
  // SetAt that shares the key's buffer instead of copying it.
  void AddValue(CQX_ByteString key, std::unique_ptr<VUZE_Object> object);

  void SetAtBoolean(CQX_ByteStringView key, bool value);
  void SetAtInteger(CQX_ByteStringView key, int32_t value) { SetAtInteger64(key, value); }
  void SetAtInteger64(CQX_ByteStringView key, int64_t value);
  void SetAtNumber(CQX_ByteStringView key, float value);
  void SetAtName(CQX_ByteStringView key, CQX_ByteString name);
  void SetAtString(CQX_ByteStringView key, CQX_ByteString bytes);
  void SetAtReference(CQX_ByteStringView key, VUZE_IndirectObjectStore& store, uint32_t number);
  void SetAtRect(CQX_ByteStringView key, const CQX_RectF& rect);
  void SetAtMatrix(CQX_ByteStringView key, const CQX_AffineMatrix& matrix);

  // Both answer the value that left the dictionary; ignoring the answer destroys it.
  std::unique_ptr<VUZE_Object> RemoveAt(CQX_ByteStringView key);
  std::unique_ptr<VUZE_Object> Exchange(CQX_ByteStringView key, std::unique_ptr<VUZE_Object> object);
  // Moves a value to another key, whose own value is destroyed.
  void ReplaceKey(CQX_ByteStringView old_key, CQX_ByteStringView new_key);
  // Replaces all entries by those of `other`, which ends up empty.
  void MoveAllFrom(VUZE_Dictionary& other);

 private:
  // The position of the key's slot, or the size.
  size_t Find(std::string_view key) const;
  void Append(CQX_ByteString key, std::unique_ptr<VUZE_Object> object);
  void Erase(size_t position);

  std::vector<Slot> slots_;
  // Only dictionaries too large for a linear search have one.
  std::unique_ptr<std::unordered_map<std::string_view, size_t>> index_;
};

inline std::unique_ptr<VUZE_Dictionary> PDF_NewDictionary() {
  return std::make_unique<VUZE_Dictionary>();
}
