#pragma once

#include <optional>
#include <string>

// Both answer a path that can be written and fits a job record, or nothing when the user gave up. Neither changes an
// existing file. `confirm` asks before one is replaced.

// Takes `source` with the extension ".pdf"; turns to the save dialog when that will not do.
std::optional<std::wstring> CheckOutputFile(const std::wstring& source, bool confirm);
// Unless `keep_name`, the dialog opens in the folder of `name` and proposes it without its extension.
std::optional<std::wstring> ShowSaveAsDialog(const std::wstring& name, bool keep_name, bool confirm);

// Keeps the file at a path safe while a new one is written there. Unless `Commit` is called, the end of the scope
// removes whatever was written and puts the old file back.
class FileReplacement {
 public:
  explicit FileReplacement(std::wstring path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False when the old file could not be moved aside; nothing may be written then.
  bool IsReady() const { return ready_; }
  // For a writer that has chosen another path.
  void SetWrittenPath(std::wstring path) { written_ = std::move(path); }
  void Commit() { committed_ = true; }

 private:
  std::wstring path_;
  std::wstring written_;
  std::wstring aside_;
  bool ready_ = false;
  bool committed_ = false;
};
