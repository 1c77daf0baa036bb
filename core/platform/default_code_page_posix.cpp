#include "core/platform/default_code_page.h"
#include "core/text/char_map.h"

namespace {

constexpr int kCodePage = 1252;
constexpr CQX_CharMap kWesternEuropean{kCodePage};

}  // namespace

int QxGetDefaultCodePage() {
  return kCodePage;
}

CQX_WideString DefaultCodePageToWide(CQX_ByteStringView text) {
  return kWesternEuropean.BytesToWide(text);
}

CQX_ByteString WideToDefaultCodePage(CQX_WideStringView text) {
  return kWesternEuropean.WideToBytes(text);
}
