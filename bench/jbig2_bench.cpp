// Turns JBIG2 into PBM and back, for jbig2_suite.py. The probe's eight bits per pixel would take longer than decoding.
//
//   jbig2_bench decode IN.jb2 OUT.pbm
//   jbig2_bench generic|symbols IN.pbm OUT.jb2 WIDTH HEIGHT

#include <fstream>
#include <string>
#include <vector>

#include "codec/jbig2/jbig2_encoder.h"
#include "codec/jbig2/jbig2_module.h"
#include "core/io/memory_stream.h"
#include "tests/support/files.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  const std::string input = test::ReadWholeFile(words.at(1));
  std::ofstream out(words.at(2), std::ios::binary);
  if (words[0] == "decode") {
    const Jbig2Page page = CCodec_Jbig2Module().DecodeFile(*QxCreateMemoryReader(test::AsBytes(input))).value();
    out << "P4\n" << page.width << ' ' << page.height << '\n';
    for (int y = 0; y < page.height; ++y)
      out.write(reinterpret_cast<const char*>(&page.rows[y * page.pitch]), (page.width + 7) / 8);
    return 0;
  }
  const int width = std::stoi(words.at(3));
  const int height = std::stoi(words.at(4));
  const size_t pitch = (width + 7) / 8;
  const Jbig2Encoded encoded = ICodec_Jbig2Encoder::Create(false)
                                   ->Encode({test::AsBytes(input).last(pitch * height), width, height, pitch},
                                            {.embedded = false, .lossless = words[0] == "generic"})
                                   .value();
  out << test::AsText(encoded.globals) << test::AsText(encoded.data);
}
