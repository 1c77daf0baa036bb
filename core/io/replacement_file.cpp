#include "core/io/replacement_file.h"

#include "core/io/file_stream.h"
#include "core/platform/system.h"

ReplacementFile::ReplacementFile(const CQX_WideString& target) : target_(target) {
  uint32_t random[2];
  if (target.IsEmpty() || !QxSystemRandom(random, std::size(random)))
    return;
  // Not the target's name with a suffix, which could pass the limit on the length of a name.
  const CQX_WideStringView folder = target.AsView().substr(0, target.AsView().find_last_of(QX_WIDE("/\\")) + 1);
  CQX_WideString name;
  name.Format(QX_WIDE("~%08x%08x.tmp"), random[0], random[1]);
  // Kept also without a stream: the file may have been made before memory ran short.
  path_ = folder + name;
  stream_ = QxCreateFileStream(path_.c_str(), kFileModeCreateNew);
}

ReplacementFile::~ReplacementFile() {
  stream_.reset();
  if (!path_.IsEmpty())
    QxRemoveFile(path_);
}

bool ReplacementFile::Commit() {
  const bool flushed = stream_ && stream_->Flush();
  stream_.reset();
  if (!flushed || !QxRenameFile(path_, target_))
    return false;
  path_.Empty();
  return true;
}
