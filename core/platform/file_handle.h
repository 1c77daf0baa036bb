#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Operations on a Win32 file handle that the raw file and the scratch file share. For *_win.cpp files only.
namespace win32 {

struct HandleCloser {
  void operator()(void* handle) const;
};

using Handle = std::unique_ptr<void, HandleCloser>;

// Null for the invalid handle with which CreateFileW fails.
Handle OwnFileHandle(void* handle);

// 0 on failure.
int64_t FileSize(void* handle);
// From the start of the file. Answers the position, or -1.
int64_t Seek(void* handle, int64_t position);
// At the file pointer. Answers the number of bytes written.
size_t Write(void* handle, const void* data, size_t size);
bool QxTruncateFileHandle(void* handle, int64_t size);

}  // namespace win32
