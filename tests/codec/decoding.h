#pragma once

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/scanline_decoder.h"
#include "tests/support/files.h"
#include "tests/support/tool.h"

namespace test {

inline std::string TextOr(const std::optional<HeapBytes>& bytes, const std::string& otherwise = "(failed)") {
  return bytes ? AsText(*bytes) : otherwise;
}

// The first `row_size` bytes of up to `count` rows.
inline std::string ReadRows(ICodec_ScanlineDecoder& decoder, size_t row_size, int count) {
  std::string rows;
  for (int y = 0; y < count && !decoder.GetScanline(y).empty(); ++y)
    rows += AsText(decoder.GetScanline(y).first(row_size));
  return rows;
}

// Noise broken by runs, some of them long and some of zeros.
inline std::string MixedBytes(size_t size, unsigned seed = 1) {
  std::minstd_rand random(seed);
  std::string bytes;
  while (bytes.size() < size) {
    const size_t length = random() % 200 == 0 ? random() % 300 : 1 + (random() % 30 == 0);
    bytes.append(length, static_cast<char>(length > 200 ? 0 : random() >> 8));
  }
  return bytes.substr(0, size);
}

struct FilterJob {
  // In PostScript, such as "<< /EarlyChange 0 >> /LZWEncode".
  std::string filter;
  std::string data;
};

// Passes each job's data through one of ghostscript's filters.
inline std::vector<std::string> RunGhostscriptFilters(const std::vector<FilterJob>& jobs) {
  const ScratchFolder folder;
  std::string program =
      "/pump {/o exch def /i exch def {i 4096 string readstring exch o exch writestring not {exit} if} loop "
      "o closefile i closefile} def\n";
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string path = folder.Write(std::to_string(i), jobs[i].data);
    const std::string filter = jobs[i].filter + " filter ";
    const bool encodes = jobs[i].filter.ends_with("Encode");
    program += "(" + path + ") (r) file " + (encodes ? "" : filter) + "(" + path + ".out) (w) file dup /f exch def " +
               (encodes ? filter : "") + "pump f closefile\n";
  }
  ToolOutput({"gs", "-q", "-dNODISPLAY", "-dNOSAFER", "-dBATCH", folder.Write("program.ps", program)});
  std::vector<std::string> results;
  for (size_t i = 0; i < jobs.size(); ++i)
    results.push_back(folder.Read(std::to_string(i) + ".out"));
  return results;
}

}  // namespace test
