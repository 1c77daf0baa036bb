#pragma once

#include <map>
#include <string>
#include <vector>

namespace standin {

// The stand-ins' drawing format: UTF-8 lines of a word and its arguments.
//
//   Title Site plan          a summary property, by Visio's name for it, before the first page
//   page NAME                starts a page; "background NAME" starts a background page
//   box X Y WIDTH HEIGHT     in points, from the lower left corner of a letter page on its side
//   mark X Y WIDTH HEIGHT    a box filled in the grey that marks an area for redaction
//   line X1 Y1 X2 Y2
//   text X Y SIZE WORDS...
struct Drawing {
  struct Page {
    std::wstring name;
    bool background = false;
    std::vector<std::wstring> shapes;
  };

  // Throws when the file cannot be read.
  static Drawing Load(const std::wstring& path);
  void Save(const std::wstring& path) const;

  std::map<std::wstring, std::wstring> properties;
  std::vector<Page> pages;
};

}  // namespace standin
