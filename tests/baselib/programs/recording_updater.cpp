// Writes its command line into a file beside itself.

#include "baselib/win/path.h"
#include "baselib/win/whole_file.h"
#include "baselib/win/wide_text.h"

int main() {
  return ReplaceFileBytes(HostExecutablePath() + L".txt", WideToUtf8(GetCommandLineW())) ? 0 : 1;
}
