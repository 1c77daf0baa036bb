#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/io/stream.h"
#include "core/platform/scratch_file.h"
#include "core/text/wide_string.h"

// A scratch file reached through a mapped view. It grows with zeros to hold any access, and is deleted with the
// stream. It has one owner. A sequential write goes to the position, not to the end.
class CQX_MMapedFile final : public IQX_FileStream, public CQX_Object {
 public:
  CQX_MMapedFile(const CQX_WideString& path, int64_t view_offset, size_t view_size);

  // At first the range asked for, or null when the stream is unusable. A read or write outside the view moves it.
  uint8_t* GetView() const { return file_ ? file_->View().data() : nullptr; }
  size_t GetViewSize() const { return file_ ? file_->View().size() : 0; }
  int64_t GetViewOffset() const { return view_offset_; }

  void Release() override { delete this; }
  bool IsEOF() override { return false; }
  int64_t GetPosition() override { return position_; }
  int64_t GetSize() override { return file_ ? file_->GetSize() : 0; }
  size_t ReadBlock(void* buffer, size_t size) override { return ReadBlock(buffer, position_, size) ? size : 0; }
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override;
  bool WriteBlock(const void* data, size_t size) override { return WriteBlock(data, position_, size); }
  bool WriteBlock(const void* data, int64_t offset, size_t size) override;
  bool Flush() override { return GetView() && file_->FlushView(); }

 private:
  std::span<uint8_t> MappedFrom(int64_t offset) const;
  ScratchFile::MapResult MapRange(int64_t offset, size_t size);
  bool MapAsMuchAsPossible(int64_t offset, size_t size);
  template <class Copy>
  bool Transfer(int64_t offset, size_t size, Copy copy);

  std::unique_ptr<ScratchFile> file_;
  int64_t view_offset_ = 0;
  int64_t position_ = 0;
};

// Null only when memory is short: the caller tests GetView(). The offset is a multiple of 65,536, and a size of 0
// means up to the end of the file.
ReleasePtr<CQX_MMapedFile> QxCreateMMapedFile(const CQX_WideString& path, int64_t view_offset, size_t view_size);
