/*
 * Converts rows between packed pixels or bits and the planes that the kernels use, sixteen pixels
 * at a time. The block loops find the address of each block, and small visitors load, rearrange
 * and store it in vector registers. Packed rows are never read or written past their width, since
 * a short last block goes through a local copy. Planes, by contrast, are read and written in whole
 * blocks, so they need room for a padded width.
 */
#include "graphics/simd/pixel_layout.h"

#include <cstring>

#include "graphics/simd/lanes.h"

namespace simd {
namespace {

// Sixteen pixels of four bytes: four pixels in each part, or, transposed, the same byte of all of them.
struct Block {
  Bytes part[4];
};

template <class Function>
Block EachPart(Function function) {
  return {function(0), function(1), function(2), function(3)};
}

// Transposes a matrix of 4 x 4 groups of four bytes.
Block TransposeGroups(const Block& block) {
  const auto part = [&](int i) { return __m128i(block.part[i]); };
  const __m128i low01 = _mm_unpacklo_epi32(part(0), part(1));
  const __m128i low23 = _mm_unpacklo_epi32(part(2), part(3));
  const __m128i high01 = _mm_unpackhi_epi32(part(0), part(1));
  const __m128i high23 = _mm_unpackhi_epi32(part(2), part(3));
  return {Bytes(_mm_unpacklo_epi64(low01, low23)), Bytes(_mm_unpackhi_epi64(low01, low23)),
          Bytes(_mm_unpacklo_epi64(high01, high23)), Bytes(_mm_unpackhi_epi64(high01, high23))};
}

Block ShuffleParts(const Block& block, Bytes indexes) {
  return EachPart([&](int i) { return Shuffle(block.part[i], indexes); });
}

// Gathers the first bytes of four pixels, then the second ones, and so on. It is its own inverse,
// so ToPixels can use it too, with the two steps in reverse order.
constexpr Bytes kTransposeBytes{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};

Block ToPlanes(const Block& pixels) {
  return TransposeGroups(ShuffleParts(pixels, kTransposeBytes));
}

Block ToPixels(const Block& planes) {
  return ShuffleParts(TransposeGroups(planes), kTransposeBytes);
}

Block LoadBlock(const uint8_t* from, int step) {
  if (step == 4)
    return EachPart([&](int i) { return Load(from + i * sizeof(Bytes)); });
  // Adding 4 for the last part skips the bytes that were read twice. kNoByte becomes 0x84 there,
  // and its high bit still makes the shuffle write zero.
  constexpr Bytes kWiden{0, 1, 2, kNoByte, 3, 4, 5, kNoByte, 6, 7, 8, kNoByte, 9, 10, 11, kNoByte};
  // The last twelve bytes are read together with the four before them, so as not to pass the end.
  return {Shuffle(Load(from), kWiden), Shuffle(Load(from + 12), kWiden), Shuffle(Load(from + 24), kWiden),
          Shuffle(Load(from + 32), kWiden + 4)};
}

void StoreBlock(uint8_t* to, int step, const Block& pixels) {
  if (step == 4) {
    for (int i = 0; i < 4; ++i)
      Store(to + i * sizeof(Bytes), pixels.part[i]);
    return;
  }
  // Drops each fourth byte, leaving 12 bytes per part, and then closes the gaps: the 48 bytes are
  // 12 + 4, 8 + 8 and 4 + 12 from neighbouring parts.
  const Block packed =
      ShuffleParts(pixels, Bytes{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, kNoByte, kNoByte, kNoByte, kNoByte});
  const auto part = [&](int i) { return __m128i(packed.part[i]); };
  Store(to, Bytes(part(0) | _mm_slli_si128(part(1), 12)));
  Store(to + 16, Bytes(_mm_srli_si128(part(1), 4) | _mm_slli_si128(part(2), 8)));
  Store(to + 32, Bytes(_mm_srli_si128(part(2), 8) | _mm_slli_si128(part(3), 4)));
}

// Calls `visit(pixels, x)` with the address of each block of the row. A last, short block is visited in a copy.
template <class Byte, class Visit>
[[gnu::flatten]] void ForEachBlock(const PixelRow<Byte> row, Visit visit) {
  ptrdiff_t x = 0;
  for (; x + kBlockPixels <= row.width; x += kBlockPixels)
    visit(row.data + x * row.step, x);
  if (x == row.width)
    return;
  // For a width of 20 and a step of 3, the last 4 pixels are 12 bytes. They are copied in even for
  // a destination, because WriteRow may have to keep their fourth bytes.
  uint8_t copy[sizeof(Block)] = {};
  const size_t size = (row.width - x) * row.step;
  std::memcpy(copy, row.data + x * row.step, size);
  visit(copy, x);
  // Holds only for a row that is not const, so source rows are never written to.
  if constexpr (requires(Byte byte) { byte = 0; })
    std::memcpy(row.data + x * row.step, copy, size);
}

// Writes the colours that `pixels_at(x)` gives for each block.
template <class PixelsAt>
void WriteRow(const PixelRow<uint8_t> row, const uint8_t* alpha, PixelsAt pixels_at) {
  ForEachBlock(row, [=](uint8_t* to, ptrdiff_t x) {
    const Block pixels = pixels_at(x);
    if (row.step == 3)
      return StoreBlock(to, 3, pixels);
    constexpr Bytes kPixelOfByte{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    constexpr Bytes kFourthBytes{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const auto alphas = [&](int i) { return Shuffle(Load(alpha + x), kPixelOfByte + static_cast<uint8_t>(4 * i)); };
    // Without an alpha plane the old fourth bytes are read back from the row. The fourth byte that
    // `pixels_at` delivers is never used.
    const Block fourth = alpha ? EachPart(alphas) : LoadBlock(to, 4);
    StoreBlock(to, 4, EachPart([&](int i) { return kFourthBytes ? fourth.part[i] : pixels.part[i]; }));
  });
}

// Calls `visit(bits, x)` for each block, with a byte of 255 for each set bit and of 0 for each clear one.
template <class Visit>
void ForEachBitBlock(const BitRow row, Visit visit) {
  const uint8_t* bytes = row.data + row.first_bit / 8;
  const int shift = row.first_bit % 8;
  const ptrdiff_t last = (ptrdiff_t{shift} + row.width - 1) / 8;
  // Past the row's last byte that byte is repeated, which avoids reading beyond the data; the bits
  // gained lie outside the width.
  const auto byte_at = [&](ptrdiff_t i) -> uint32_t { return bytes[i < last ? i : last]; };
  for (ptrdiff_t x = 0; x < row.width; x += kBlockPixels) {
    // Sixteen pixels that start at bit 1 to 7 of a byte touch three bytes. After the shift, bits
    // 23 to 16 hold the first eight pixels and bits 15 to 8 the next, the highest bit being the
    // leftmost pixel.
    const uint32_t window = (byte_at(x / 8) << 16 | byte_at(x / 8 + 1) << 8 | byte_at(x / 8 + 2)) << shift;
    constexpr Bytes kByteOfPixel{2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    constexpr Bytes kBitOfPixel{128, 64, 32, 16, 8, 4, 2, 1, 128, 64, 32, 16, 8, 4, 2, 1};
    const Bytes spread = Shuffle(Bytes(_mm_cvtsi32_si128(static_cast<int>(window))), kByteOfPixel);
    visit(Bytes((spread & kBitOfPixel) == kBitOfPixel), x);
  }
}

}  // namespace

// `plane` may be the row itself if its pixels have four bytes, as each block is loaded completely
// before it is stored. Three-byte pixels get a fourth byte of 0.
void WidenPixels(PixelRow<const uint8_t> row, bool swap_red_and_blue, uint8_t* plane) {
  ForEachBlock(row, [=](const uint8_t* from, ptrdiff_t x) {
    constexpr Bytes kSwap{2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15};
    const Block pixels = LoadBlock(from, row.step);
    StoreBlock(plane + 4 * x, 4, swap_red_and_blue ? ShuffleParts(pixels, kSwap) : pixels);
  });
}

void SplitPixels(PixelRow<const uint8_t> row, uint8_t* first, uint8_t* second, uint8_t* third) {
  ForEachBlock(row, [=](const uint8_t* from, ptrdiff_t x) {
    const Block planes = ToPlanes(LoadBlock(from, row.step));
    Store(first + x, planes.part[0]);
    Store(second + x, planes.part[1]);
    Store(third + x, planes.part[2]);
  });
}

void ExtractAlpha(PixelRow<const uint8_t> row, uint8_t* plane) {
  ForEachBlock(row, [=](const uint8_t* from, ptrdiff_t x) { Store(plane + x, ToPlanes(LoadBlock(from, 4)).part[3]); });
}

void ExtractGray(PixelRow<const uint8_t> row, uint8_t* plane) {
  ForEachBlock(row, [=](const uint8_t* from, ptrdiff_t x) {
    const Block planes = ToPlanes(LoadBlock(from, row.step));
    // The weights add up to 100, so the sum is at most 25500 and fits a 16-bit lane. Pure blue
    // gives 11 * 255 / 100 = 28.
    Store(plane + x, Widened<QxHalSIMDGray>(planes.part[0], planes.part[1], planes.part[2]));
  });
}

void StorePixels(const uint8_t* plane, const uint8_t* alpha, PixelRow<uint8_t> row) {
  WriteRow(row, alpha, [=](ptrdiff_t x) { return LoadBlock(plane + 4 * x, 4); });
}

void MergePixels(const uint8_t* first, const uint8_t* second, const uint8_t* third, const uint8_t* alpha,
                 PixelRow<uint8_t> row) {
  WriteRow(row, alpha, [=](ptrdiff_t x) {
    return ToPixels({Load(first + x), Load(second + x), Load(third + x), Bytes{}});
  });
}

void ExpandBitsToBytes(BitRow row, uint8_t clear, uint8_t set, uint8_t* plane) {
  ForEachBitBlock(row, [=](Bytes bits, ptrdiff_t x) { Store(plane + x, bits ? SameBytes(set) : SameBytes(clear)); });
}

void ExpandBitsToPixels(BitRow row, uint32_t clear, uint32_t set, uint8_t* plane) {
  const Bytes clear_pixels = Bytes(_mm_set1_epi32(static_cast<int>(clear)));
  const Bytes set_pixels = Bytes(_mm_set1_epi32(static_cast<int>(set)));
  ForEachBitBlock(row, [=](Bytes bits, ptrdiff_t x) {
    // SpreadOverColor leaves 0 in the fourth byte, so that byte comes from `clear` even where the
    // bit is set.
    StoreBlock(plane + 4 * x, 4, EachPart([&](int i) { return SpreadOverColor(bits, i) ? set_pixels : clear_pixels; }));
  });
}

}  // namespace simd
