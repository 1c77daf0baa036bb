/*
 * Serves reads and writes by copying to and from a mapped view of a scratch file, moving the view
 * whenever the wanted offset is outside it. Both directions run through Transfer, which copies
 * what the current view covers, maps the next part and repeats. Mapping first grows the file to
 * cover the range, so a read can lengthen the file as well. The view and its offset change
 * together, and pointers into an old view end with it.
 */
#include "core/io/mapped_file.h"

#include <algorithm>

#include "core/memory/checked_integer.h"
#include "core/platform/system.h"

namespace {

constexpr int64_t kAlignment = ScratchFile::kViewAlignment;

bool GrowToCover(ScratchFile& file, CheckedInt64 end) {
  return end.IsValid() && (end.Value() <= file.GetSize() || file.GrowTo(end.Value()));
}

}  // namespace

CQX_MMapedFile::CQX_MMapedFile(const CQX_WideString& path, int64_t view_offset, size_t view_size)
    : file_(ScratchFile::Open(path)), view_offset_(view_offset) {
  const CheckedInt64 view_end = CheckedInt64(view_offset) + view_size;
  if (!file_ || view_offset < 0 || view_offset % kAlignment != 0 || !view_end.IsValid())
    return;
  // The minimum of 1 gives even an empty file one page, so that there is something to map. With
  // 4,096-byte pages, a view of 5,000 bytes at offset 0 makes the file at least 8,192 bytes long.
  const CheckedInt64 size = std::max({view_end.Value(), file_->GetSize(), int64_t{1}});
  if (GrowToCover(*file_, RoundUpToMultiple(size, QxGetPageSize())))
    static_cast<void>(file_->Map(view_offset, view_size ? view_size : file_->GetSize() - view_offset));
}

// The part of the view from the offset on; empty when the offset is not in it.
std::span<uint8_t> CQX_MMapedFile::MappedFrom(int64_t offset) const {
  const std::span<uint8_t> view = file_->View();
  // An offset below the view wraps round to a huge unsigned number, so the one comparison below
  // rejects offsets on either side of the view.
  const uint64_t in_view = static_cast<uint64_t>(offset) - static_cast<uint64_t>(view_offset_);
  return in_view < view.size() ? view.subspan(in_view) : std::span<uint8_t>();
}

ScratchFile::MapResult CQX_MMapedFile::MapRange(int64_t offset, size_t size) {
  // The old view goes first, which frees its address space for the new one. Pointers from
  // GetView() are dead from here on, even when a step below fails.
  file_->Unmap();
  // The view is widened to aligned bounds at both ends. With an alignment of 65,536, a request for
  // 10 bytes at 70,000 maps 65,536 up to 131,072.
  const CheckedInt64 end = RoundUpToMultiple(CheckedInt64(offset) + size, kAlignment);
  if (!GrowToCover(*file_, end))
    return ScratchFile::MapResult::Failed;
  view_offset_ = offset - offset % kAlignment;
  return file_->Map(view_offset_, end.Value() - view_offset_);
}

bool CQX_MMapedFile::MapAsMuchAsPossible(int64_t offset, size_t size) {
  ScratchFile::MapResult result = MapRange(offset, size);
  // Only a lack of address space is worth a smaller try; other failures end the loop at once. With
  // an alignment of 65,536, a request for 1,048,576 bytes is halved down to 131,072 at the least.
  // Transfer copes with the shorter view by coming back for the rest.
  while (result == ScratchFile::MapResult::OutOfAddressSpace && (size /= 2) > ScratchFile::kViewAlignment)
    result = MapRange(offset, size);
  return result == ScratchFile::MapResult::Mapped;
}

template <class Copy>
bool CQX_MMapedFile::Transfer(int64_t offset, size_t size, Copy copy) {
  if (size == 0)
    return true;
  if (!file_ || offset < 0 || !(CheckedInt64(offset) + size).IsValid())
    return false;
  for (size_t done = 0; done < size;) {
    if (MappedFrom(offset).empty() && !MapAsMuchAsPossible(offset, size - done))
      return false;
    // Fetched anew in each round, because mapping may have replaced the view.
    const std::span<uint8_t> mapped = MappedFrom(offset);
    const size_t count = std::min(mapped.size(), size - done);
    copy(mapped.data(), count, done);
    done += count;
    // The position follows each piece, so after a failure halfway it stands behind the last byte
    // copied.
    position_ = offset += static_cast<int64_t>(count);
  }
  return true;
}

bool CQX_MMapedFile::ReadBlock(void* buffer, int64_t offset, size_t size) {
  return Transfer(offset, size, [buffer](const uint8_t* mapped, size_t count, size_t done) {
    QxMemCopy(static_cast<uint8_t*>(buffer) + done, mapped, count);
  });
}

bool CQX_MMapedFile::WriteBlock(const void* data, int64_t offset, size_t size) {
  return Transfer(offset, size, [data](uint8_t* mapped, size_t count, size_t done) {
    QxMemCopy(mapped, static_cast<const uint8_t*>(data) + done, count);
  });
}

ReleasePtr<CQX_MMapedFile> QxCreateMMapedFile(const CQX_WideString& path, int64_t view_offset, size_t view_size) {
  // Plain new is needed here because Release() ends in a plain delete.
  return ReleasePtr<CQX_MMapedFile>(new (std::nothrow) CQX_MMapedFile(path, view_offset, view_size));
}
