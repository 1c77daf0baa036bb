#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/text/ascii.h"
#include "core/text/wide_char.h"

// A standard string view that also takes a null pointer (as the empty text) and the library's signed lengths (a
// negative one means up to the terminator). It owns nothing and need not be terminated.
template <class Char>
class BasicStringView : public std::basic_string_view<Char> {
  using Base = std::basic_string_view<Char>;
  static constexpr bool kIsBytes = std::same_as<Char, char>;

 public:
  constexpr BasicStringView() = default;
  constexpr BasicStringView(Base text) : Base(text) {}
  constexpr BasicStringView(const Char* text) : Base(text ? Base(text) : Base()) {}
  constexpr BasicStringView(const Char* text, std::integral auto length)
      : Base(!text                       ? Base()
             : std::cmp_less(+length, 0) ? Base(text)
                                         : Base(text, static_cast<size_t>(length))) {}
  BasicStringView(const std::basic_string<Char>& text) : Base(text) {}

  // Raw bytes have no terminator: a negative length gives the empty view.
  BasicStringView(const uint8_t* bytes, std::integral auto length) requires kIsBytes
      : Base(length > 0 && bytes ? Base(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)) : Base()) {}
  BasicStringView(std::span<const uint8_t> bytes) requires kIsBytes : BasicStringView(bytes.data(), bytes.size()) {}

  constexpr int GetLength() const { return static_cast<int>(this->size()); }
  constexpr bool IsEmpty() const { return this->empty(); }
  // 0 outside the text.
  constexpr Char GetAt(int index) const { return static_cast<size_t>(index) < this->size() ? (*this)[index] : Char{0}; }

  std::span<const uint8_t> Bytes() const requires kIsBytes {
    return {reinterpret_cast<const uint8_t*>(this->data()), this->size()};
  }

  // Positions and counts are clamped to the text; negative ones count as 0.
  constexpr BasicStringView Left(int count) const { return this->substr(0, Clamp(count)); }
  constexpr BasicStringView Right(int count) const { return this->substr(this->size() - Clamp(count)); }
  constexpr BasicStringView Mid(int first) const { return this->substr(Clamp(first)); }
  constexpr BasicStringView Mid(int first, int count) const { return this->substr(Clamp(first), Clamp(count)); }

  // The text before the first zero unit.
  constexpr BasicStringView UpToTerminator() const { return this->substr(0, this->find(Char{0})); }

  // Folds only the ASCII letters.
  constexpr bool EqualIgnoringCase(BasicStringView other) const {
    return std::equal(this->begin(), this->end(), other.begin(), other.end(),
                      [](Char a, Char b) { return ToAsciiLower(a) == ToAsciiLower(b); });
  }

  // Up to four bytes from `start`, the first in the highest byte and zeros for those missing; 0 for a start outside.
  constexpr uint32_t GetTag(int start = 0) const requires kIsBytes {
    if (start < 0)
      return 0;
    const BasicStringView rest = Mid(start);
    uint32_t tag = 0;
    for (int i = 0; i < 4; ++i)
      tag = tag << 8 | static_cast<uint8_t>(rest.GetAt(i));
    return tag;
  }

  // The number at the start of the text, 0 when there is none. See number_text.h for the rules.
  int ToInteger() const;
  float ToFloat() const;

 private:
  constexpr size_t Clamp(int count) const { return count > 0 ? std::min<size_t>(count, this->size()) : 0; }
};

using CQX_ByteStringView = BasicStringView<char>;
using CQX_WideStringView = BasicStringView<QxWChar>;

// 0 for null.
constexpr int QxWideStrLen(const QxWChar* text) {
  return CQX_WideStringView(text).GetLength();
}

// The first occurrence of the needle; null when there is none or the needle is empty.
inline const uint8_t* QxMemSearch(const uint8_t* haystack, int length, const uint8_t* needle, int needle_length) {
  const CQX_ByteStringView wanted(needle, needle_length);
  const size_t index = wanted.empty() ? wanted.npos : CQX_ByteStringView(haystack, length).find(wanted);
  return index == wanted.npos ? nullptr : haystack + index;
}
