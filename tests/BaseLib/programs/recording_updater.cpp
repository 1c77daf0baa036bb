// Writes its command line into a file beside itself.

#include "BaseLib/src/win/path.h"
#include "BaseLib/src/win/whole_file.h"
#include "BaseLib/src/win/wide_text.h"

int main() {
  return ReplaceFileBytes(HostExecutablePath() + L".txt", WideToUtf8(GetCommandLineW())) ? 0 : 1;
}
