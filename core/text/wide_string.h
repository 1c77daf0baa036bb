#pragma once

#include <functional>

#include "core/text/byte_string.h"
#include "core/text/shared_string.h"

using CQX_WideStringData = StringData<QxWChar>;

// A string of UTF-16 code units; lengths and indices count units. Most operations, and the rules on sharing and
// failure, are those of SharedString.
class CQX_WideString : public SharedString<CQX_WideString, QxWChar> {
 public:
  static constexpr const QxWChar* kWhiteSpace = QX_WIDE("\t\n\v\f\r ");

  using SharedString::SharedString;
  constexpr CQX_WideString() = default;

  // In all of these a negative length means up to the terminator.
  static CQX_WideString FromUTF8Text(const char* text, int length = -1);
  static CQX_WideString FromUTF8Text(CQX_ByteStringView text);
  // From the system's default code page.
  static CQX_WideString FromCodePageText(const char* text, int length = -1);
  static CQX_WideString FromBigEndianUTF16(const QxWChar* units, int length = -1);
  // Ends at the length or the first zero unit, whichever comes first.
  static CQX_WideString FromLittleEndianUTF16(const QxWChar* units, int length = -1);

  CQX_WideString& operator=(View text) {
    AssignRaw(text);
    return *this;
  }
  CQX_WideString& operator=(const QxWChar* text) { return *this = View(text); }
  // A null map means the system's default code page.
  void ConvertFrom(const CQX_ByteString& text, const CQX_CharMap* map = nullptr);

  using SharedString::Compare;
  // As C texts: both end at their first zero unit. Only ASCII letters are folded.
  int Compare(const QxWChar* text) const;
  int CompareIgnoringCase(View text) const;

  // A zero unit belongs to every set but the empty one.
  void TrimLeft(View set = kWhiteSpace);
  void TrimRight(View set = kWhiteSpace);

  CQX_ByteString EncodeUTF8() const;
};

extern template class SharedString<CQX_WideString, QxWChar>;

template <>
struct std::hash<CQX_WideString> {
  size_t operator()(const CQX_WideString& text) const {
    return std::hash<std::basic_string_view<QxWChar>>()(text.AsView());
  }
};
