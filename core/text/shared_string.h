#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/memory/memory.h"
#include "core/text/string_view.h"

// The head of a string's heap block. `capacity` + 1 units follow it, and the one at `length` is 0.
template <class Char>
struct StringData {
  Char* Text() { return reinterpret_cast<Char*>(this + 1); }

  std::atomic<int32_t> references;
  int32_t length;
  int32_t capacity;
};

// What CQX_ByteString and CQX_WideString share: one pointer to a reference-counted buffer that is copied on write,
// null for the empty string. The count is atomic, so threads may copy one string and each own its copy.
// When memory is short an operation leaves the string empty (see MemoryShortageWatch). Any argument may point into the
// string itself.
template <class String, class Char>
class SharedString {
 public:
  using View = BasicStringView<Char>;
  using value_type = Char;
  using const_iterator = const Char*;

  constexpr SharedString() = default;
  SharedString(View text) { AssignRaw(text); }
  SharedString(const Char* text) : SharedString(View(text)) {}
  // A negative length means up to the terminator.
  SharedString(const Char* text, std::integral auto length) : SharedString(View(text, length)) {}
  explicit SharedString(std::basic_string_view<Char> text) : SharedString(View(text)) {}
  explicit SharedString(const std::basic_string<Char>& text) : SharedString(View(text)) {}
  // One unit, also the zero unit.
  explicit SharedString(std::same_as<Char> auto unit) : SharedString(View(&unit, 1)) {}
  // The concatenation.
  SharedString(View first, View second);

  SharedString(const SharedString& other) noexcept : data_(other.data_) {
    if (data_)
      ++data_->references;
  }
  SharedString(SharedString&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
  SharedString& operator=(const SharedString& other) noexcept {
    if (data_ != other.data_)
      *this = other.empty() ? SharedString() : SharedString(other);
    return *this;
  }
  SharedString& operator=(SharedString&& other) noexcept {
    Adopt(std::exchange(other.data_, nullptr));
    return *this;
  }
  ~SharedString() { Empty(); }

  int GetLength() const { return data_ ? data_->length : 0; }
  int GetCapacity() const { return data_ ? data_->capacity : 0; }
  bool IsEmpty() const { return GetLength() == 0; }
  // Terminated, and never null.
  const Char* c_str() const { return data_ ? data_->Text() : &kTerminator; }
  View AsView() const { return std::basic_string_view<Char>(c_str(), size()); }
  operator View() const { return AsView(); }
  // 0 outside the text.
  Char GetAt(int index) const { return AsView().GetAt(index); }
  Char operator[](int index) const { return GetAt(index); }

  const Char* data() const { return c_str(); }
  size_t size() const { return static_cast<size_t>(GetLength()); }
  bool empty() const { return IsEmpty(); }
  const Char* begin() const { return c_str(); }
  const Char* end() const { return c_str() + size(); }

  bool Equal(View other) const { return AsView() == other; }
  bool EqualIgnoringCase(View other) const { return AsView().EqualIgnoringCase(other); }
  // -1, 0 or 1, by unsigned unit value.
  int Compare(View other) const {
    const int order = AsView().compare(other);
    return (order > 0) - (order < 0);
  }
  bool StartsWith(View prefix) const { return AsView().starts_with(prefix); }
  bool EndsWith(View suffix) const { return AsView().ends_with(suffix); }

  template <std::convertible_to<View> Text>
  friend bool operator==(const String& string, const Text& other) {
    return string.Equal(other);
  }
  template <std::convertible_to<View> Text>
  friend std::strong_ordering operator<=>(const String& string, const Text& other) {
    return string.Compare(other) <=> 0;
  }

  String& operator+=(View text) {
    AppendRaw(text);
    return Self();
  }
  String& operator+=(Char unit) {
    if (!OwnsRoomFor(size() + 1))
      return *this += View(&unit, 1);
    data_->Text()[data_->length] = unit;
    SetLength(size() + 1);
    return Self();
  }
  friend String operator+(const String& first, const String& second) { return String(first.AsView(), second.AsView()); }
  friend String operator+(const String& first, View second) { return String(first.AsView(), second); }
  friend String operator+(View first, const String& second) { return String(first, second.AsView()); }
  friend String operator+(const String& first, const Char* second) { return first + View(second); }
  friend String operator+(const Char* first, const String& second) { return View(first) + second; }
  friend String operator+(const String& first, Char second) { return first + View(&second, 1); }

  // Makes the string empty; IsEmpty() is the test.
  void Empty() { Adopt(nullptr); }
  // Delete and Insert clamp the index and answer the new length.
  int Delete(int index, int count = 1);
  int Insert(int index, Char unit);
  // Remove and Replace answer the number of occurrences.
  int Remove(Char unit);
  int Replace(View old_text, View new_text);
  // Does nothing outside the text.
  void SetAt(int index, Char unit);
  // Lower-cases the ASCII letters before the first zero unit.
  void MakeLower();

  // The index at or after `start`, or -1. An empty needle is never found. The search for a unit ends with the first
  // zero unit, as does every search in a wide string; AsView().find() looks past it.
  int Find(View needle, int start = 0) const;
  int Find(Char unit, int start = 0) const;
  int ReverseFind(Char unit) const;

  // Positions and counts are clamped to the text.
  String Left(int count) const { return Part(AsView().Left(count)); }
  String Right(int count) const { return Part(AsView().Right(count)); }
  String Mid(int first) const { return Part(AsView().Mid(first)); }
  String Mid(int first, int count) const { return Part(AsView().Mid(first, count)); }

  // The text, writable, with room for `min_length` units and a terminator; null when memory is short or there is
  // nothing to hold. ReleaseBuffer must follow before the string is used again; -1 means up to the first zero unit.
  [[nodiscard]] Char* GetBuffer(int min_length);
  void ReleaseBuffer(int new_length = -1);
  void Reserve(int length) { static_cast<void>(GetBuffer(length)); }

  int ToInteger() const { return AsView().ToInteger(); }
  float ToFloat() const { return AsView().ToFloat(); }

  // Replaces the text, printf-style and in no locale. "%s" takes a text of this string's own kind; see formatter.h.
  void Format(const Char* format, ...);
  void FormatV(const Char* format, va_list arguments);

 protected:
  void AssignRaw(View text);
  // As AssignRaw, but a buffer that is not shared is kept even for an empty text.
  void Keep(View part);

 private:
  using Data = StringData<Char>;
  static constexpr Char kTerminator = 0;

  static Data* CreateData(size_t capacity, View first, View second = {});

  String& Self() { return static_cast<String&>(*this); }
  String Part(View part) const { return part.size() == size() ? static_cast<const String&>(*this) : String(part); }
  bool OwnsRoomFor(size_t length) const {
    return data_ && data_->references == 1 && length <= static_cast<size_t>(data_->capacity);
  }
  void SetLength(size_t length) {
    data_->length = static_cast<int32_t>(length);
    data_->Text()[length] = 0;
  }
  void Adopt(Data* data) {
    Data* old = std::exchange(data_, data);
    // The only owner can spare itself the costly atomic write.
    if (old && (old->references == 1 || --old->references == 0))
      QxMemFree(old);
  }
  Char* Unshare() { return GetBuffer(0); }
  void AppendRaw(View text);
  size_t GrowForAppend(size_t added) const;

  Data* data_ = nullptr;
};
