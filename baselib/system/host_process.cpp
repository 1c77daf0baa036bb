#include "baselib/system/host_process.h"

#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

bool IsSplwow64Process() {
  return EqualsIgnoreCase(GetFileNameWithExtension(HostExecutablePath()), L"splwow64.exe");
}
