/*
 * Streams too large to hold in memory share one temporary file, opened on first need, and each
 * then reads its own range of it.
 */
#include "redaction/cut/memory_budget.h"

#include <utility>

#include "core/io/file_stream.h"
#include "core/platform/temporary_file.h"
#include "document/objects/stream.h"

namespace redaction {

bool MemoryBudget::Keep(VUZE_Stream& stream) {
  if (!stream.IsInMemory())
    return true;
  const std::span<const uint8_t> data = stream.GetMemoryData();
  if (stream.GetRawSize() > kMostHeldReplacement) {
    if (RawFilePtr file = spill_ ? nullptr : QxOpenTemporaryFile())
      spill_ = QxCreateFileStream(std::move(file));
    // Appending at the current end leaves earlier streams' ranges intact: after a first stream of
    // 5 MiB at 0, the next starts at 5 MiB.
    const int64_t offset = spill_ ? spill_->GetSize() : 0;
    if (spill_ && spill_->WriteBlock(data.data(), offset, data.size())) {
      // The stream takes a reference of its own, so the file can outlive this budget.
      stream.SetFileData(ReleasePtr<IQX_FileRead>(spill_->Retain()), offset, stream.GetRawSize(),
                         /*keep_filters=*/true);
      return true;
    }
  }
  return Charge(data.size());
}

}  // namespace redaction
