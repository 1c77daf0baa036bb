/*
 * Decodes the input as a BMP whole and again in pieces of 1 to 13 bytes, and aborts if the rows
 * differ or one lies outside the image.
 */
#include <cstdlib>

#include "tests/support/piece_feeder.h"

namespace {

std::vector<test::DeliveredRow> Rows(std::span<const uint8_t> file, size_t piece_size) {
  constexpr uint64_t kMaxPixels = 1 << 18;
  CCodec_BmpModule module;
  test::BmpFeeder bmp(module, file, piece_size);
  // Adding one in 64 bits cannot wrap, and it limits the width even at height zero.
  if (bmp.ReadHeader() == ProgressiveStatus::Done && bmp.header.width * (bmp.header.height + uint64_t{1}) <= kMaxPixels)
    bmp.Decode();
  if (std::ranges::any_of(bmp.rows, [&](const auto& row) { return row.number >= bmp.header.height; }))
    std::abort();
  return bmp.rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Rows({data, size}, size) != Rows({data, size}, 1 + size % 13))
    std::abort();
  return 0;
}
