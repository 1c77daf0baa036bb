#include <filesystem>

#include "document/program_folder.h"

CQX_ByteString PDF_GetProgramFolder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().c_str();
}
