/*
 * Converts text between a code page and UTF-16 and finds the converter for a code page number. The
 * default code page is left to the platform's own functions, while the numbered ones go through
 * the built-in tables by way of ConvertWithTables.
 */
#include "core/text/char_map.h"

#include <algorithm>

#include "core/platform/default_code_page.h"
#include "core/text/code_page.h"

namespace {

// Lookups hand out pointers into this constant array, so they stay valid for the whole run and are
// not to be freed.
constexpr CQX_CharMap kCharMaps[] = {{kDefaultCodePage},
                                     {874},
                                     {932},
                                     {936},
                                     {949},
                                     {950},
                                     {1250},
                                     {1251},
                                     {1252},
                                     {1253},
                                     {1254},
                                     {1255},
                                     {1256},
                                     {1257},
                                     {1258}};

template <class String, class In, class Out>
String ConvertWithTables(uint16_t code_page, std::span<const In> text,
                         CodePageResult (*convert)(uint16_t, const In*, int32_t*, Out*, uint32_t*, bool)) {
  auto text_length = static_cast<int32_t>(text.size());
  uint32_t length = 0;
  // The first pass has no output and only counts. It also overwrites text_length with the units
  // consumed, which is the whole text in a conversion that is not strict, so the second pass can
  // take the same variable as its input length.
  convert(code_page, text.data(), &text_length, nullptr, &length, false);
  String result;
  if (auto* buffer = result.GetBuffer(static_cast<int>(length))) {
    // The counted length now serves as the room in the buffer and returns as the length written.
    convert(code_page, text.data(), &text_length, reinterpret_cast<Out*>(buffer), &length, false);
    result.ReleaseBuffer(static_cast<int>(length));
  }
  return result;
}

}  // namespace

CQX_WideString CQX_CharMap::BytesToWide(CQX_ByteStringView text) const {
  if (code_page == kDefaultCodePage)
    return DefaultCodePageToWide(text);
  return ConvertWithTables<CQX_WideString>(code_page, text.Bytes(), QxMultiByteToUtf16);
}

CQX_ByteString CQX_CharMap::WideToBytes(CQX_WideStringView text) const {
  if (code_page == kDefaultCodePage)
    return WideToDefaultCodePage(text);
  return ConvertWithTables<CQX_ByteString>(code_page, std::span(text.data(), text.size()), QxUtf16ToMultiByte);
}

const CQX_CharMap* QxGetCharMapForCodePage(int code_page) {
  // A linear search by number: 1252 finds its entry, while 1259 reaches the end and gives null.
  const CQX_CharMap* map = std::ranges::find(kCharMaps, code_page, &CQX_CharMap::GetCodePage);
  return map == std::end(kCharMaps) ? nullptr : map;
}
