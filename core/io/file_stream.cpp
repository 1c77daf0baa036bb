/*
 * Turns a path or an already open file into a reference-counted stream. The position, window and
 * locking come from WindowedStream; the stream class here only passes positioned reads and writes
 * on to the raw file. The functions that open a path share one template, which opens the file
 * first and builds the stream only when that worked. A second object holds just a path and an
 * allocator, and takes the same route each time a stream is asked of it.
 */
#include "core/io/file_stream.h"

#include <memory>
#include <utility>

#include "core/io/windowed_stream.h"

namespace {

class CQX_CRTFileStream final : public WindowedStream<CQX_CRTFileStream, IQX_FileStream> {
 public:
  // A positioned read or write of no bytes succeeds, before the buffer or the offset is looked at.
  static constexpr bool kAcceptsEmptyBlocks = true;

  CQX_CRTFileStream(RawFilePtr file, IQX_Allocator* allocator) : WindowedStream(allocator), file_(std::move(file)) {}

  bool Flush() override {
    const CQX_MutexGuard guard(*this);
    return file_->Flush();
  }

 private:
  int64_t StorageSize() const override { return file_->GetSize(); }

  size_t ReadStorage(void* buffer, int64_t offset, size_t size) override {
    return file_->ReadPos(buffer, size, offset);
  }

  bool WriteStorage(const void* data, int64_t offset, size_t size) override {
    // A short write is a failure even though part of the data may have reached the file; the
    // stream position then stays where it was.
    return file_->WritePos(data, size, offset) == size;
  }

  RawFilePtr file_;
};

class CQX_CRTFileAccess final : public IQX_FileAccess, public CQX_Object {
 public:
  CQX_CRTFileAccess(CQX_WideString path, IQX_Allocator* allocator) : path_(std::move(path)), allocator_(allocator) {}

  void Release() override {
    // The allocator is passed by value, so it is still at hand after the destructor has run on the
    // object that held it.
    if (--references_ == 0)
      QxDeleteWithAllocator(this, allocator_);
  }

  IQX_FileAccess* Retain() override {
    ++references_;
    return this;
  }

  CQX_WideString GetPath() const override { return path_; }

  // The stream gets a raw file of its own and no link back to this object, so neither depends on
  // the other's lifetime.
  ReleasePtr<IQX_FileStream> OpenStream(uint32_t modes) override {
    return QxCreateFileStream(path_.c_str(), modes, allocator_);
  }

 private:
  CQX_WideString path_;
  IQX_Allocator* allocator_;
  uint32_t references_ = 1;
};

template <class Char>
ReleasePtr<IQX_FileStream> OpenFileStream(BasicStringView<Char> path, uint32_t modes, IQX_Allocator* allocator) {
  RawFilePtr file(QxCreateFileAccess(allocator), {allocator});
  if (!file || !file->Open(path, modes))
    return nullptr;
  return QxCreateFileStream(std::move(file), allocator);
}

}  // namespace

ReleasePtr<IQX_FileStream> QxCreateFileStream(RawFilePtr file, IQX_Allocator* allocator) {
  // The file is moved from only inside the stream's constructor. Without memory for the stream
  // that never runs, so the parameter still owns the file and releases it on return.
  return ReleasePtr<IQX_FileStream>(QxNewWithAllocator<CQX_CRTFileStream>(allocator, std::move(file), allocator));
}

ReleasePtr<IQX_FileStream> QxCreateFileStream(const char* path, uint32_t modes, IQX_Allocator* allocator) {
  return OpenFileStream<char>(path, modes, allocator);
}

ReleasePtr<IQX_FileStream> QxCreateFileStream(const QxWChar* path, uint32_t modes, IQX_Allocator* allocator) {
  return OpenFileStream<QxWChar>(path, modes, allocator);
}

ReleasePtr<IQX_FileRead> QxCreateFileRead(const char* path, IQX_Allocator* allocator) {
  return QxCreateFileStream(path, kFileModeReadOnly, allocator);
}

ReleasePtr<IQX_FileRead> QxCreateFileRead(const QxWChar* path, IQX_Allocator* allocator) {
  return QxCreateFileStream(path, kFileModeReadOnly, allocator);
}

ReleasePtr<IQX_FileWrite> QxCreateFileWrite(const char* path, IQX_Allocator* allocator) {
  return QxCreateFileStream(path, kFileModeTruncate, allocator);
}

ReleasePtr<IQX_FileWrite> QxCreateFileWrite(const QxWChar* path, IQX_Allocator* allocator) {
  return QxCreateFileStream(path, kFileModeTruncate, allocator);
}

ReleasePtr<IQX_FileAccess> QxCreateFileAccessFromPath(CQX_WideStringView path, IQX_Allocator* allocator) {
  // Only the text is tested. Whether the path can be opened shows later, in what OpenStream
  // answers.
  CQX_WideString copy(path);
  if (copy.IsEmpty())
    return nullptr;
  return ReleasePtr<IQX_FileAccess>(QxNewWithAllocator<CQX_CRTFileAccess>(allocator, std::move(copy), allocator));
}
