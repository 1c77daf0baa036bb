#include "core/platform/native_path.h"
#include "core/text/utf8.h"

NativePath ToNativePath(CQX_WideStringView path) {
  return ToNativePath(QxUtf16ToUtf8(path.data(), path.GetLength()));
}

NativePath ToNativePath(CQX_ByteStringView path) {
  return path.UpToTerminator() == path ? path : CQX_ByteStringView();
}

CQX_WideString ToWidePath(CQX_ByteStringView path) {
  return CQX_WideString::FromUTF8Text(path);
}
