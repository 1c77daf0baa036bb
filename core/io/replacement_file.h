#pragma once

#include "core/io/stream.h"
#include "core/platform/raw_file.h"
#include "core/text/wide_string.h"

// A new file beside a target path that takes the target's place only on Commit, in one step. Otherwise it is removed,
// also when the process ends first, so the target is never seen half written and never lost to a failure. A target
// that is a symbolic link stays one: the file that it names is replaced; a hard link does not, its other names keep the
// old file. The new file keeps what the old one was: its permissions, owner, attributes and creation time, as far as
// the system allows.
class ReplacementFile {
 public:
  explicit ReplacementFile(const CQX_WideString& target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Null when the file could not be created, and after Commit.
  IQX_FileWrite* Stream() const { return stream_.get(); }
  // On Windows this fails while the target is open or read-only.
  [[nodiscard]] bool Commit();

 private:
  // Owned by the stream.
  IQXCRT_FileAccess* file_ = nullptr;
  ReleasePtr<IQX_FileStream> stream_;
};
