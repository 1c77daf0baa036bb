#pragma once

#include "core/io/stream.h"
#include "core/text/wide_string.h"

// A new file beside a target path that takes the target's place only on Commit, in one step. Otherwise it is removed,
// so the target is never seen half written and never lost to a failure.
class ReplacementFile {
 public:
  explicit ReplacementFile(const CQX_WideString& target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Null when the file could not be created, and after Commit.
  IQX_FileWrite* Stream() const { return stream_.get(); }
  // On Windows this fails while the target is open.
  [[nodiscard]] bool Commit();

 private:
  CQX_WideString target_;
  // Empty when there is no file of ours.
  CQX_WideString path_;
  ReleasePtr<IQX_FileStream> stream_;
};
