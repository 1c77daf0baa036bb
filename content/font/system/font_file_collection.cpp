#include "content/font/system/font_file_collection.h"

#include <algorithm>

#include "core/platform/folder.h"

namespace {

// Links can make folders loop, and several loops multiply, so both the depth and the number are limited.
constexpr int kMaxDepth = 8;
constexpr int kMaxFolders = 4096;

bool IsFontFileName(const CQX_WideString& name) {
  const CQX_WideStringView extension = name.AsView().Right(3);
  return extension.EqualIgnoringCase(QX_WIDE("ttf")) || extension.EqualIgnoringCase(QX_WIDE("ttc")) ||
         extension.EqualIgnoringCase(QX_WIDE("otf"));
}

struct Scan {
  void ScanFolder(const CQX_WideString& folder, int depth) {
    if (depth > kMaxDepth || ++folder_count > kMaxFolders)
      return;
    const FindFileHandle listing = QxFindFileOpen(folder.c_str());
    CQX_WideString name;
    for (bool is_folder = false; QxFindFileNext(listing, name, is_folder);) {
      const CQX_WideString path = folder + QxGetPathSeparator() + name;
      if (is_folder && name != QX_WIDE(".") && name != QX_WIDE(".."))
        ScanFolder(path, depth + 1);
      else if (!is_folder && IsFontFileName(name))
        files.push_back(path);
    }
  }

  std::vector<CQX_WideString> files;
  int folder_count = 0;
};

}  // namespace

std::vector<CQX_WideString> CQXFM_FontFileCollection::GetFiles() const {
  Scan scan;
  for (const CQX_WideString& folder : folders_)
    scan.ScanFolder(folder, 0);
  // The order settles ties between fonts, so it must not depend on the file system.
  std::sort(scan.files.begin(), scan.files.end());
  return std::move(scan.files);
}
