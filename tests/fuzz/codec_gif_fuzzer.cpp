/*
 * Decodes the last frame of the input as a GIF, whole and again in pieces of 1 to 13 bytes, and
 * aborts if the rows differ or one lies outside the frame.
 */
#include <cstdlib>

#include "codec/dib_attribute.h"
#include "tests/support/piece_feeder.h"

namespace {

std::vector<test::DeliveredRow> LastFrame(std::span<const uint8_t> file, size_t piece_size) {
  CCodec_GifModule module;
  test::GifFeeder gif(module, file, piece_size);
  gif.max_pixels = 1 << 18;
  CQX_DIBAttribute attribute;
  gif.Scan();
  gif.Decode(gif.frame_count - 1, &attribute);
  if (std::ranges::any_of(gif.rows, [&](const auto& row) { return row.number >= uint32_t(gif.frame.rect.Height()); }))
    std::abort();
  return gif.rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (LastFrame({data, size}, size) != LastFrame({data, size}, 1 + size % 13))
    std::abort();
  return 0;
}
