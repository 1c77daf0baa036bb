#include <windows.h>

#include "core/platform/default_code_page.h"

namespace {

template <class String>
String MeasureAndConvert(auto convert) {
  String result;
  const int length = convert(nullptr, 0);
  if (auto* buffer = result.GetBuffer(length))
    result.ReleaseBuffer(convert(buffer, length));
  return result;
}

}  // namespace

int QxGetDefaultCodePage() {
  return static_cast<int>(GetACP());
}

CQX_WideString DefaultCodePageToWide(CQX_ByteStringView text) {
  return MeasureAndConvert<CQX_WideString>([text](wchar_t* out, int room) {
    return MultiByteToWideChar(CP_ACP, 0, text.data(), text.GetLength(), out, room);
  });
}

CQX_ByteString WideToDefaultCodePage(CQX_WideStringView text) {
  return MeasureAndConvert<CQX_ByteString>([text](char* out, int room) {
    return WideCharToMultiByte(CP_ACP, 0, text.data(), text.GetLength(), out, room, nullptr, nullptr);
  });
}
