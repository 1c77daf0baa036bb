#include "core/platform/default_code_page.h"
#include "core/text/char_map.h"

namespace {

constexpr CQX_CharMap kWesternEuropean{1252};

}  // namespace

CQX_WideString DefaultCodePageToWide(CQX_ByteStringView text) {
  return kWesternEuropean.BytesToWide(text);
}

CQX_ByteString WideToDefaultCodePage(CQX_WideStringView text) {
  return kWesternEuropean.WideToBytes(text);
}
