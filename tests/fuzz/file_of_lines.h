#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_page.h"

// A file whose objects, numbered from 5, are the lines of the input. A line with a "|" is a stream: its entries, then
// its data.
inline std::string FileOfLines(const uint8_t* data, size_t size) {
  std::vector<std::string> objects;
  for (std::string_view rest(reinterpret_cast<const char*>(data), size); !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    const size_t bar = line.find('|');
    objects.push_back(bar == line.npos ? std::string(line) : StreamObject(line.substr(0, bar), line.substr(bar + 1)));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
  }
  return PagePdf("", "", objects);
}
