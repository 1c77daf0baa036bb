// Decodes one raw stream and drops the result, for codec_suite.py to time beside other programs.
//
//   codec_bench g4 FILE COLUMNS
//   codec_bench lzw|flate FILE COLUMNS PREDICTOR COLORS

#include <string>
#include <vector>

#include "codec/filters/fax_module.h"
#include "codec/filters/flate_module.h"
#include "tests/support/files.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  const std::string data = test::ReadWholeFile(words.at(1));
  const int columns = std::stoi(words.at(2));
  if (words[0] == "g4") {
    const auto decoder = CCodec_FaxModule().CreateDecoder(test::AsBytes(data), 0, 0, {.k = -1, .columns = columns}, 1);
    for (int line = 0; !decoder->GetScanline(line).empty(); ++line)
      continue;
    return decoder->GetConsumedBytes() == data.size() ? 0 : 1;
  }
  const PredictorParams params = {std::stoi(words.at(3)), std::stoi(words.at(4)), 8, columns};
  const auto decoded = CCodec_FlateModule().DecodeFlateOrLzw(words[0] == "lzw", test::AsBytes(data), true, params, 0);
  return decoded && decoded->consumed == data.size() ? 0 : 1;
}
