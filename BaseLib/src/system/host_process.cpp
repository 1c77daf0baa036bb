/*
 * Tells by the executable's name whether the host process is splwow64.exe.
 */
#include "BaseLib/src/system/host_process.h"

#include "BaseLib/src/win/path.h"
#include "BaseLib/src/win/wide_text.h"

bool IsSplwow64Process() {
  return EqualsIgnoreCase(GetFileNameWithExtension(HostExecutablePath()), L"splwow64.exe");
}
