#pragma once

#include <vector>

#include "core/text/wide_string.h"

class IQX_FileCollection {
 public:
  virtual ~IQX_FileCollection() = default;

  // Full paths.
  virtual std::vector<CQX_WideString> GetFiles() const = 0;
};

// The TrueType and OpenType files in some folders and below them.
class CQXFM_FontFileCollection final : public IQX_FileCollection {
 public:
  void AddFolder(const CQX_WideString& path) { folders_.push_back(path); }
  std::vector<CQX_WideString> GetFiles() const override;

 private:
  std::vector<CQX_WideString> folders_;
};
