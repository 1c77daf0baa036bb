#include <windows.h>

#include "core/text/wide_string.h"
#include "document/program_folder.h"

CQX_ByteString PDF_GetProgramFolder() {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  const CQX_WideString path(buffer, length < MAX_PATH ? length : 0);
  return CQX_ByteString::FromWideText(path.Left(path.ReverseFind(L'\\')));
}
