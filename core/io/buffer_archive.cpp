#include "core/io/buffer_archive.h"

#include <algorithm>
#include <utility>

#include "core/io/file_stream.h"
#include "core/text/number_text.h"

int32_t IQX_BufferArchive::AppendBlock(const void* data, size_t size) {
  if (!data || size == 0)
    return 0;
  if (!std::in_range<int32_t>(size) || buffer_size_ == 0)
    return kAppendFailed;
  if (!buffer_)
    buffer_ = static_cast<uint8_t*>(QxAllocWithAllocator(buffer_size_, allocator_));
  if (!buffer_)
    return kAppendFailed;
  for (size_t done = 0; done < size;) {
    const size_t count = std::min(size - done, buffer_size_ - used_);
    QxMemCopy(buffer_ + used_, static_cast<const uint8_t*>(data) + done, count);
    used_ += count;
    done += count;
    if (used_ == buffer_size_ && !HandOver())
      return kAppendFailed;
  }
  return static_cast<int32_t>(size);
}

int32_t IQX_BufferArchive::AppendInt64(int64_t value) {
  char text[kNumberTextSize];
  return AppendString(QxInt64ToText(value, text));
}

void IQX_BufferArchive::Clear() {
  used_ = 0;
  QxFreeWithAllocator(std::exchange(buffer_, nullptr), allocator_);
}

bool IQX_BufferArchive::HandOver() {
  return DoWork(buffer_, std::exchange(used_, 0));
}

bool CQX_FileBufferArchive::AttachFile(const QxWChar* path) {
  if (!path)
    return false;
  owned_file_.reset();
  owned_file_ = QxCreateFileWrite(path);
  file_ = owned_file_.get();
  return file_ != nullptr;
}

void CQX_FileBufferArchive::AttachStream(IQX_StreamWrite* stream) {
  owned_file_.reset();
  file_ = stream;
}

bool CQX_FileBufferArchive::Flush() {
  return IQX_BufferArchive::Flush() && file_->Flush();
}

void CQX_FileBufferArchive::Clear() {
  AttachStream(nullptr);
  IQX_BufferArchive::Clear();
}

bool CQX_FileBufferArchive::DoWork(const void* data, size_t size) {
  return file_ && (size == 0 || file_->WriteBlock(data, size));
}
