#include "core/io/replacement_file.h"

#include <utility>

#include "core/io/file_stream.h"

ReplacementFile::ReplacementFile(const CQX_WideString& target) {
  RawFilePtr file(QxCreateFileAccess());
  if (target.IsEmpty() || !file || !file->OpenReplacement(target))
    return;
  file_ = file.get();
  stream_ = QxCreateFileStream(std::move(file));
  if (!stream_)
    file_ = nullptr;
}

// The stream owns the file, whose Close removes it unless Replace has put it in place.
ReplacementFile::~ReplacementFile() = default;

bool ReplacementFile::Commit() {
  const bool replaced = stream_ && stream_->Flush() && file_->Replace();
  file_ = nullptr;
  stream_.reset();
  return replaced;
}
