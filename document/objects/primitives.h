#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "document/objects/object.h"

// The kinds of object that hold no other object.

class VUZE_Null final : public VUZE_Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Null;

  VUZE_Null() : VUZE_Object(kKind) {}
  // A word of an array that is no object: readers keep it in its place, as an element that is no number.
  explicit VUZE_Null(CQX_ByteString word) : VUZE_Object(kKind), word_(std::move(word)) {}

  // What stood in its place, when it was such a word.
  const CQX_ByteString& GetWord() const { return word_; }

 private:
  CQX_ByteString word_;
};

class VUZE_Boolean final : public VUZE_Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Boolean;

  explicit VUZE_Boolean(bool value) : VUZE_Object(kKind), value_(value) {}

  bool GetValue() const { return value_; }

 private:
  const bool value_;
};

// A 64-bit integer or a real.
class VUZE_Number final : public VUZE_Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Number;

  VUZE_Number() : VUZE_Number(0) {}
  explicit VUZE_Number(int value) : VUZE_Number(int64_t{value}) {}
  explicit VUZE_Number(int64_t value) : VUZE_Object(kKind), is_integer_(true), integer_(value) {}
  // A real with fraction digits keeps its point when it is printed.
  explicit VUZE_Number(float value, uint8_t fraction_digits = 0)
      : VUZE_Object(kKind), is_integer_(false), fraction_digits_(fraction_digits), real_(value) {}
  // A real when the text holds a point.
  explicit VUZE_Number(CQX_ByteStringView text);

  bool IsInteger() const { return is_integer_; }
  uint8_t GetFractionDigits() const { return fraction_digits_; }
  // Of an integer beyond 64 bits, which is read as a real, 0.
  int32_t GetInteger() const;
  int64_t GetInteger64() const;
  float GetNumber() const { return is_integer_ ? static_cast<float>(integer_) : real_; }
  // The number as its decimals give it, where the float that a real was read to can lie a unit off the one nearest
  // them; that of an integer, or of a real that was not read from text, is its value.
  double GetDecimal() const;
  // Of an integer, the low 32 bits; of a real, about six digits.
  CQX_ByteString GetString() const;
  // Loses nothing of an integer, or of a real that was read from text.
  CQX_ByteString GetWriteString() const;

  // A real from now on, read as an integer by its value.
  void SetNumber(float value);
  // A copy without a parent, read as this one is.
  std::unique_ptr<VUZE_Number> Clone() const;

 private:
  bool is_integer_;
  uint8_t fraction_digits_ = 0;
  bool is_long_integer_ = false;
  union {
    int64_t integer_;
    float real_;
  };
};

// The character set into which a string's text is converted when it is serialised.
enum class StringCharset : uint8_t {
  Unchanged = 0,
  Utf16BE = 1,
  Utf8 = 2,
  Big5 = 3,
  Gbk = 4,
  ShiftJis = 5,
  Korean = 6
};

// A string's bytes, without escapes and decrypted.
class VUZE_String final : public VUZE_Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::String;

  explicit VUZE_String(CQX_ByteString bytes, bool hex = false)
      : VUZE_Object(kKind), hex_(hex), bytes_(std::move(bytes)) {}

  const CQX_ByteString& GetBytes() const { return bytes_; }
  // Whether it was, and will be, written in hexadecimal form.
  bool IsHex() const { return hex_; }

  // Has the text written as UTF-8 with its mark, which makes the file a PDF 2.0 file.
  void SetUtf8Output(bool utf8) {
    utf8_output_ = utf8;
    MarkModified();
  }
  bool HasUtf8Output() const { return utf8_output_; }
  void SetCharset(StringCharset charset) {
    charset_ = charset;
    MarkModified();
  }
  StringCharset GetCharset() const { return charset_; }

 private:
  const bool hex_;
  bool utf8_output_ = false;
  StringCharset charset_ = StringCharset::Unchanged;
  const CQX_ByteString bytes_;
};

// A name's bytes, without the slash and with its escapes decoded.
class VUZE_Name final : public VUZE_Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Name;

  explicit VUZE_Name(CQX_ByteString bytes) : VUZE_Object(kKind), bytes_(std::move(bytes)) {}

  const CQX_ByteString& GetBytes() const { return bytes_; }

 private:
  const CQX_ByteString bytes_;
};

// Points to an indirect object of a store, which must outlive it. Without a store it resolves to nothing.
class VUZE_Reference final : public VUZE_Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Reference;

  VUZE_Reference(VUZE_IndirectObjectStore* store, uint32_t number, uint32_t generation = 0)
      : VUZE_Object(kKind), store_(store), target_number_(number), target_generation_(generation) {}

  VUZE_IndirectObjectStore* GetStore() const { return store_; }
  uint32_t GetRefObjNum() const { return target_number_; }
  uint32_t GetRefGenNum() const { return target_generation_; }
  void SetRef(VUZE_IndirectObjectStore* store, uint32_t number, uint32_t generation = 0);

  // The first object along the chain of references that is none itself; null for a broken or endless chain.
  VUZE_Object* Resolve() const;

 private:
  VUZE_IndirectObjectStore* store_;
  uint32_t target_number_;
  uint32_t target_generation_;
};

inline std::unique_ptr<VUZE_Null> PDF_NewNull() {
  return std::make_unique<VUZE_Null>();
}
inline std::unique_ptr<VUZE_Boolean> PDF_NewBoolean(bool value) {
  return std::make_unique<VUZE_Boolean>(value);
}
inline std::unique_ptr<VUZE_Name> PDF_NewName(CQX_ByteString name) {
  return std::make_unique<VUZE_Name>(std::move(name));
}
inline std::unique_ptr<VUZE_String> PDF_NewString(CQX_ByteString bytes, bool hex = false) {
  return std::make_unique<VUZE_String>(std::move(bytes), hex);
}
inline std::unique_ptr<VUZE_Reference> PDF_NewReference(VUZE_IndirectObjectStore* store, uint32_t number,
                                                        uint32_t generation = 0) {
  return std::make_unique<VUZE_Reference>(store, number, generation);
}
