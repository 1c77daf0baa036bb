// Stands in for any program that the add-in starts. It writes its parameters, as they came, to its own path + ".log".

#include <windows.h>

#include <shlwapi.h>

#include <filesystem>
#include <fstream>

#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

int main() {
  // Renamed once complete, so that a test never reads half of it.
  const std::filesystem::path draft = HostExecutablePath() + L".draft";
  std::ofstream(draft, std::ios::binary) << WideToUtf8(PathGetArgsW(GetCommandLineW()));
  return MoveFileExW(draft.c_str(), (HostExecutablePath() + L".log").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
