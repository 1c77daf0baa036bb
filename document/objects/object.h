#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/object.h"
#include "core/text/byte_string.h"
#include "core/text/wide_string.h"

class VUZE_Array;
class VUZE_Dictionary;
class VUZE_IndirectObjectStore;
class VUZE_Stream;

enum class ObjectKind : uint8_t {
  None = 0,
  Boolean = 1,
  Number = 2,
  String = 3,
  Name = 4,
  Array = 5,
  Dictionary = 6,
  Stream = 7,
  Null = 8,
  Reference = 9,
};

// Numbers above this are taken for damage, wherever a file states them.
inline constexpr uint32_t kMaxObjectNumber = 0x1000000;
// What GetObjNum answers for an object that was deleted from its store.
inline constexpr uint32_t kDeletedObjectNumber = 0xFFFFFFFF;

// The "12 0" of "12 0 obj". Both numbers key an object's encryption.
struct ObjectId {
  uint32_t number = 0;
  uint32_t generation = 0;
};

// A PDF value (ISO 32000-1, 7.3). A std::unique_ptr owns an object that nobody holds yet; after that a direct object
// belongs to its container and an indirect one to its store, and every plain pointer is borrowed. Constness is
// shallow: a const container hands out members that can be edited. Objects have no locks.
//
// The readers follow references, and answer 0, the empty text or null for a value of another kind.
class VUZE_Object : public CQX_Object {
 public:
  virtual ~VUZE_Object() = default;
  VUZE_Object(const VUZE_Object&) = delete;
  VUZE_Object& operator=(const VUZE_Object&) = delete;

  ObjectKind GetKind() const { return kind_; }
  // 0 for a direct object.
  uint32_t GetObjNum() const { return number_; }
  bool IsIndirect() const { return number_ != 0; }
  // The array, dictionary or stream that holds this object directly.
  VUZE_Object* GetParent() const { return parent_; }
  // Kept on the outermost container only. The writer copies unmodified objects from the file as they are.
  bool IsModified() const { return modified_; }
  void MarkModified();

  // Is and As look at this object itself, without following a reference.
  template <class T>
  bool Is() const {
    return kind_ == T::kKind;
  }
  template <class T>
  T* As() const {
    return Is<T>() ? static_cast<T*>(const_cast<VUZE_Object*>(this)) : nullptr;
  }
  VUZE_Array* AsArray() const;
  VUZE_Dictionary* AsDictionary() const;
  VUZE_Stream* AsStream() const;

  // The target of a reference (null when there is none), and any other object itself.
  VUZE_Object* GetDirect() const {
    return kind_ == ObjectKind::Reference ? FollowReference() : const_cast<VUZE_Object*>(this);
  }
  // Does not load the target, and so takes a stream that is not loaded yet for a dictionary.
  ObjectKind GetDirectType() const;

  // The bytes of a string or name, or the text of a boolean or number.
  CQX_ByteString GetString() const;
  // The bytes of a string or name.
  CQX_ByteStringView GetStringView() const;
  // A string, a name or a stream's data as a text string; see PDF_DecodeText.
  CQX_WideString GetUnicodeText(const CQX_CharMap* char_map = nullptr, CQX_ByteStringView encoding = {}) const;
  // A boolean counts as 0 or 1, a real is truncated, and a wide integer gives its low 32 bits.
  int32_t GetInteger() const;
  int64_t GetInteger64() const;
  float GetNumber() const;
  // A dictionary itself, or a stream's.
  VUZE_Dictionary* GetDict() const;

  // A deep copy. With `direct`, the first reference to each object is replaced by a copy of its target. Stream data
  // is copied as stored with `raw`, else decoded, and the copy's dictionary says which. Members that cannot be copied
  // are left out; null when that is this object itself.
  [[nodiscard]] std::unique_ptr<VUZE_Object> Clone(bool direct = false, bool raw = true) const;
  // Deep equality. A reference equals its target; two references are compared by number and generation.
  bool IsIdentical(const VUZE_Object* other) const;

 protected:
  explicit VUZE_Object(ObjectKind kind) : kind_(kind) {}

  // For containers: `member` enters or leaves this one.
  void Attach(VUZE_Object& member) { member.parent_ = this; }
  static std::unique_ptr<VUZE_Object> Detach(std::unique_ptr<VUZE_Object> member);
  // What a container stores for an object that it cannot own: a reference to an indirect one, else a copy.
  static std::unique_ptr<VUZE_Object> ReferenceOrCopy(const VUZE_Object& object, VUZE_IndirectObjectStore& store);

 private:
  friend class VUZE_IndirectObjectStore;

  VUZE_Object* FollowReference() const;

  VUZE_Object* parent_ = nullptr;
  uint32_t number_ = 0;
  const ObjectKind kind_;
  bool modified_ = false;
};

// The object as a T; null for null and for another kind. A reference is not followed.
template <class T>
T* ObjectCast(const VUZE_Object* object) {
  return object ? object->As<T>() : nullptr;
}

// The same for an owner. An object of another kind is destroyed.
template <class T>
std::unique_ptr<T> ObjectCast(std::unique_ptr<VUZE_Object> object) {
  return std::unique_ptr<T>(object && object->Is<T>() ? static_cast<T*>(object.release()) : nullptr);
}

// VUZE_Object::Clone that keeps the type, for every kind but references.
template <class T>
std::unique_ptr<T> CloneObject(const T& object, bool direct = false, bool raw = true) {
  return ObjectCast<T>(object.Clone(direct, raw));
}
