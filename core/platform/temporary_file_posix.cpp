/*
 * Makes a temporary file through a raw descriptor, then opens it a second time as a file access
 * object, which is what the caller gets. The first descriptor and any name in the folder are gone
 * before the function returns.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "core/platform/temporary_file.h"

namespace {

// A file without a name is opened again through its descriptor's name, which needs /proc.
constexpr const char kOwnDescriptors[] = "/proc/self/fd/";

std::string TemporaryFolder() {
  const char* folder = getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

}  // namespace

RawFilePtr QxOpenTemporaryFile(IQX_Allocator* allocator) try {
  const std::string folder = TemporaryFolder();
  int descriptor = -1;
  if (access(kOwnDescriptors, X_OK) == 0)
    descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
  std::string named;
  if (descriptor < 0) {
    // This path also serves when O_TMPFILE is refused. mkostemp replaces the last six X in place,
    // so the string must be writable.
    named = folder + "/~XXXXXXXX";
    descriptor = mkostemp(named.data(), O_CLOEXEC);
  }
  if (descriptor < 0)
    return nullptr;
  char own_name[sizeof kOwnDescriptors + 16];
  std::snprintf(own_name, sizeof own_name, "%s%d", kOwnDescriptors, descriptor);
  RawFilePtr file(QxCreateFileAccess(allocator), {allocator});
  // The descriptor must stay open until here, since its name under /proc is valid only that long.
  const bool opened =
      file && file->Open(CQX_ByteStringView(named.empty() ? own_name : named.c_str()), kFileModeReadWrite);
  if (!named.empty())
    unlink(named.c_str());
  close(descriptor);
  return opened ? std::move(file) : nullptr;
} catch (const std::bad_alloc&) {
  return nullptr;
}
