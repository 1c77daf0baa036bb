#pragma once

#include <string>
#include <vector>

#include "core/geometry/rect.h"
#include "core/text/wide_string.h"
#include "tests/support/files.h"
#include "tests/support/picture.h"

// The area of most tests, and content that marks it.
inline constexpr CQX_RectF kArea(100, 160, 100, 130);
inline const std::string kMarker = " q 0.6 g 100 100 60 30 re f Q ";

inline CQX_WideString Wide(const std::string& path) {
  return CQX_WideString::FromUTF8Text(path);
}

// The objects of a file with one small page for each content. Page n, from 0, is object 20 + 2n. All inherit
// `resources` and the font /F, which is Courier: at size 10 each character is 6 wide. `more` are numbered from 5.
struct Sample {
  std::string Build() const;

  std::vector<std::string> contents;
  std::string resources = "";
  std::vector<std::string> more = {};
  std::string page_entries = "";
  std::string catalog_entries = "";
};

// A file and its redacted copy, with the views of them that independent tools give.
class Redacted {
 public:
  explicit Redacted(const std::string& pdf);

  bool ok() const { return ok_; }
  std::string Input() const { return folder_.Path("in.pdf"); }
  std::string Output() const { return folder_.Path("out.pdf"); }
  std::vector<std::string> Files() const { return folder_.List(); }

  // Every object of the copy, referenced or not, with its stream decoded.
  std::string Dump() const;
  std::string Text() const;
  // The text that mutool finds, which unlike the above includes that of pattern cells: of all pages, or of one from 1.
  std::string DrawnText(int page = 0) const;
  // The copy with the boxes made invisible.
  std::string WithoutBoxes() const;

 private:
  test::ScratchFolder folder_;
  bool ok_;
};

// The pixels that differ between two pages drawn at 72 dpi, other than those within `margin` of the area.
size_t CountChangesOutside(const test::Picture& before, test::Picture after, CQX_RectF area, float margin,
                           int tolerance);

// The pixels of the first page that mutool and then poppler draw otherwise after redaction, at 72 dpi, other than those
// within a point of the area.
std::vector<size_t> ChangesOutsideInBothViewers(const Redacted& result, CQX_RectF area = kArea);

// Of two pages drawn without smoothing, before and after redaction: the pixels that changed but are not black, and the
// pixels in the marker's grey before that are not black after. Both are none when the box covers the whole marker and
// nothing changed beyond it.
struct Blackening {
  size_t changed_not_black = 0;
  size_t grey_not_black = 0;
};
Blackening CountNotBlackened(const test::Picture& before, const test::Picture& after, int tolerance);
