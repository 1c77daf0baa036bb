#pragma once

#include <cstdint>

#include "core/io/stream.h"
#include "core/platform/raw_file.h"
#include "core/text/wide_string.h"

// Streams over files: unbuffered, reference-counted and safe to share between threads. All are null when the file
// cannot be opened. The modes are the kFileMode constants.
ReleasePtr<IQX_FileStream> QxCreateFileStream(const char* path, uint32_t modes, IQX_Allocator* allocator = nullptr);
ReleasePtr<IQX_FileStream> QxCreateFileStream(const QxWChar* path, uint32_t modes, IQX_Allocator* allocator = nullptr);
// Over a file that is open already; null when memory is short, and then the file is released.
ReleasePtr<IQX_FileStream> QxCreateFileStream(RawFilePtr file, IQX_Allocator* allocator = nullptr);
ReleasePtr<IQX_FileRead> QxCreateFileRead(const char* path, IQX_Allocator* allocator = nullptr);
ReleasePtr<IQX_FileRead> QxCreateFileRead(const QxWChar* path, IQX_Allocator* allocator = nullptr);
// Creates or empties the file.
ReleasePtr<IQX_FileWrite> QxCreateFileWrite(const char* path, IQX_Allocator* allocator = nullptr);
ReleasePtr<IQX_FileWrite> QxCreateFileWrite(const QxWChar* path, IQX_Allocator* allocator = nullptr);

// Names a file without opening it. Streams opened through it may outlive it.
class IQX_FileAccess {
 public:
  virtual ~IQX_FileAccess() = default;

  virtual void Release() = 0;
  virtual IQX_FileAccess* Retain() = 0;
  virtual CQX_WideString GetPath() const = 0;
  virtual ReleasePtr<IQX_FileStream> OpenStream(uint32_t modes) = 0;
};

// Null for an empty path.
ReleasePtr<IQX_FileAccess> QxCreateFileAccessFromPath(CQX_WideStringView path, IQX_Allocator* allocator = nullptr);
