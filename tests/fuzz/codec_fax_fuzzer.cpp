// The first bytes choose the parameters; the rest is taken both as fax data and as an image to encode.

#include "codec/filters/fax_lines.h"
#include "codec/filters/fax_module.h"
#include "core/io/byte_reader.h"
#include "tests/fuzz/scanline_rows.h"

namespace {

void CheckRoundTrip(std::span<const uint8_t> data, size_t row_size) {
  const int width = static_cast<int>(row_size * 8);
  const int height = static_cast<int>(data.size() / row_size);
  std::vector<uint8_t> rows(height * row_size);
  size_t position = 0;
  if (!QxFaxG4Decode(*EncodeFax(data, width, height, row_size, {}), position, rows, width, height, 0) ||
      !std::ranges::equal(rows, data.first(rows.size())))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader({data, size});
  const uint8_t flags = reader.U8();
  const FaxParams params = {reader.I8() % 2, bool(flags & 1), bool(flags & 2), bool(flags & 4), reader.I16BE() % 3000};
  CheckScanlineRows(CCodec_FaxModule().CreateDecoder(reader.Rest(), 9, 9, params, 1).get());
  CheckRoundTrip(reader.Rest(), 1 + flags / 8);
  return 0;
}
