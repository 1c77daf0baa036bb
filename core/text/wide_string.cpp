#include "core/text/wide_string.h"

#include <algorithm>
#include <compare>

#include "core/io/byte_order.h"
#include "core/text/char_map.h"
#include "core/text/utf8.h"

namespace {

int Sign(std::strong_ordering order) {
  return static_cast<int>(std::is_gt(order)) - static_cast<int>(std::is_lt(order));
}

bool IsTrimmed(QxWChar unit, CQX_WideStringView set) {
  return unit == 0 ? !set.empty() : set.find(unit) != set.npos;
}

}  // namespace

CQX_WideString CQX_WideString::FromUTF8Text(const char* text, int length) {
  return FromUTF8Text(CQX_ByteStringView(text, length));
}

CQX_WideString CQX_WideString::FromUTF8Text(CQX_ByteStringView text) {
  CQX_Utf8Decoder decoder;
  decoder.Input(text);
  return decoder.Ok() ? decoder.GetResult() : View();
}

CQX_WideString CQX_WideString::FromCodePageText(const char* text, int length) {
  return QxGetCharMapForCodePage(kDefaultCodePage)->BytesToWide({text, length});
}

CQX_WideString CQX_WideString::FromBigEndianUTF16(const QxWChar* units, int length) {
  CQX_WideString result(units, length);
  if (QxWChar* text = result.GetBuffer(0))
    std::transform(text, text + result.size(), text, SwapBytes<QxWChar>);
  return result;
}

CQX_WideString CQX_WideString::FromLittleEndianUTF16(const QxWChar* units, int length) {
  int end = 0;
  while (units && end != length && units[end])
    ++end;
  return {units, end};
}

void CQX_WideString::ConvertFrom(const CQX_ByteString& text, const CQX_CharMap* map) {
  *this = map ? map->BytesToWide(text) : FromCodePageText(text.c_str(), text.GetLength());
}

int CQX_WideString::Compare(const QxWChar* text) const {
  return Sign(AsView().UpToTerminator() <=> View(text));
}

int CQX_WideString::CompareIgnoringCase(View text) const {
  const View mine = AsView().UpToTerminator();
  const View other = text.UpToTerminator();
  const auto folded = [](QxWChar a, QxWChar b) { return ToAsciiLower(a) <=> ToAsciiLower(b); };
  return Sign(std::lexicographical_compare_three_way(mine.begin(), mine.end(), other.begin(), other.end(), folded));
}

void CQX_WideString::TrimLeft(View set) {
  View rest = AsView();
  while (!rest.empty() && IsTrimmed(rest.front(), set))
    rest.remove_prefix(1);
  if (rest.size() != size())
    Keep(rest);
}

void CQX_WideString::TrimRight(View set) {
  View rest = AsView();
  while (!rest.empty() && IsTrimmed(rest.back(), set))
    rest.remove_suffix(1);
  if (rest.size() != size())
    Keep(rest);
}

CQX_ByteString CQX_WideString::EncodeUTF8() const {
  return QxUtf16ToUtf8(c_str(), GetLength());
}
