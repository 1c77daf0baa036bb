/*
 * Turns the headers of a BMP into a Layout and its stored rows into bytes. ReadLayout goes through
 * the file header, info header, masks and palette in file order, and checks depth, colour count
 * and row size before they are used for shifts or allocations. The unpacking functions repeat none
 * of these checks, so they need a layout that has passed them and spans of matching size.
 */
#include "codec/bmp/bmp_layout.h"

#include <algorithm>
#include <bit>

namespace bmp {
namespace {

// The letters B and M, 0x42 and 0x4D, read as a little-endian number.
constexpr uint16_t kFileType = 0x4D42;
constexpr uint32_t kOs2HeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kHeaderSizeWithAlphaMask = 56;
constexpr uint32_t kMaxHeaderSize = 4096;
constexpr size_t kFileHeaderSize = 14;
constexpr uint64_t kMaxRowSize = UINT32_MAX / 8;
constexpr size_t kAlpha = 3;

constexpr char kUnsupported[] = "Unsupported Bmp File";

// Fields needed only while reading. An OS/2 header leaves the planes and the colour count at zero.
struct InfoHeader {
  uint32_t size = 0;
  uint16_t planes = 0;
  uint32_t colors_used = 0;
};

// This header has no compression field, so the layout must arrive with its default of None.
void ReadOs2Header(ByteReader& reader, Layout& layout) {
  layout.width = reader.U16LE();
  layout.height = reader.U16LE();
  reader.Skip(2);
  layout.bits_per_pixel = reader.U16LE();
}

void ReadWindowsHeader(ByteReader& reader, InfoHeader& info, Layout& layout) {
  layout.width = reader.U32LE();
  // Widened so that -2147483648 can be negated; IsSound then refuses the height that results.
  const int64_t height = reader.I32LE();
  layout.is_top_down = height < 0;
  layout.height = static_cast<uint32_t>(layout.is_top_down ? -height : height);
  info.planes = reader.U16LE();
  layout.bits_per_pixel = reader.U16LE();
  layout.compression = static_cast<Compression>(reader.U32LE());
  reader.Skip(4);
  layout.x_pixels_per_metre = reader.I32LE();
  layout.y_pixels_per_metre = reader.I32LE();
  info.colors_used = reader.U32LE();
  reader.Skip(4);
}

bool IsSupported(const InfoHeader& info, const Layout& layout) {
  return info.size <= kInfoHeaderSize ||
         (info.planes == 1 && (layout.compression == Compression::None ||
                               (layout.compression == Compression::BitFields && info.colors_used == 0)));
}

bool DepthSuitsCompression(uint32_t bits, Compression compression) {
  switch (compression) {
    case Compression::None:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case Compression::Rle8:
      return bits == 8;
    case Compression::Rle4:
      return bits == 4;
    case Compression::BitFields:
      return bits == 16 || bits == 32;
  }
  // The value comes straight from the file and may be none of the enumerators.
  return false;
}

bool IsSound(const InfoHeader& info, const Layout& layout) {
  // The depth comes first because it limits the shift to 32. An 8-bit file may claim 256 colours
  // but not 257.
  return DepthSuitsCompression(layout.bits_per_pixel, layout.compression) &&
         info.colors_used <= uint64_t{1} << layout.bits_per_pixel && layout.width > 0 && layout.height <= INT32_MAX &&
         layout.OutputRowSize() <= kMaxRowSize;
}

// The masks follow the first 40 bytes, whether the header counts them or not.
void ReadMasks(ByteReader& reader, const InfoHeader& info, Layout& layout) {
  // The file stores red first, the layout blue first.
  for (const size_t channel : {2, 1, 0})
    layout.masks[channel] = reader.U32LE();
  if (info.size >= kHeaderSizeWithAlphaMask)
    layout.masks[kAlpha] = reader.U32LE();
}

void ReadPalette(ByteReader& reader, const InfoHeader& info, Layout& layout) {
  // A count of zero stands for all the depth allows, such as 16 colours at 4 bits.
  layout.palette.resize(info.colors_used ? info.colors_used : 1u << layout.bits_per_pixel);
  for (uint32_t& color : layout.palette)
    color = static_cast<uint32_t>(reader.LittleEndian(info.size == kOs2HeaderSize ? 3 : 4));
}

uint8_t ShiftToByte(uint32_t value, int bits) {
  return static_cast<uint8_t>(bits > 8 ? value >> (bits - 8) : value << (8 - bits));
}

// Fills the low bits with ones unless the value is zero, so that full intensity becomes 255. Of 5
// bits, 31 gives 248 | 7 = 255 and 1 gives 8 | 7 = 15, where ShiftToByte alone gives 248 and 8.
uint8_t QxBmpScaleBits(uint32_t value, int bits) {
  return static_cast<uint8_t>(ShiftToByte(value, bits) | (value != 0 && bits < 8 ? 0xFF >> bits : 0));
}

void UnpackFields(const Layout& layout, std::span<const uint8_t> source, std::span<uint8_t> output) {
  const size_t step = layout.Components();
  // Only 32-bit pixels have the fourth component; without a mask for it they come out opaque.
  for (size_t channel = 0; channel < step; ++channel) {
    const uint32_t mask = layout.masks[channel];
    // The mask 0x03E0 gives a shift of 5 and a width of 5. An empty mask has 32 trailing zeros,
    // too many to shift by, so it takes 0.
    const int shift = mask ? std::countr_zero(mask) : 0;
    const auto bits = static_cast<int>(std::bit_width(mask >> shift));
    for (size_t x = 0; x < layout.width; ++x) {
      uint8_t& sample = output[x * step + channel];
      if (layout.bits_per_pixel == 16)
        sample = ShiftToByte((LoadLittleEndian<uint16_t>(&source[x * 2]) & mask) >> shift, bits);
      else if (channel == kAlpha && mask == 0)
        sample = 0xFF;
      else
        sample = QxBmpScaleBits((LoadLittleEndian<uint32_t>(&source[x * 4]) & mask) >> shift, bits);
    }
  }
}

}  // namespace

const char* ReadLayout(ByteReader& reader, Layout& layout) {
  if (reader.U16LE() != kFileType && reader.Ok())
    return "Not A Bmp Image";
  reader.Skip(8);
  layout.pixel_offset = reader.U32LE();
  InfoHeader info{reader.U32LE()};
  if (info.size == kOs2HeaderSize)
    ReadOs2Header(reader, layout);
  else if (info.size >= kInfoHeaderSize && info.size <= kMaxHeaderSize)
    ReadWindowsHeader(reader, info, layout);
  else if (reader.Ok())
    return kUnsupported;
  // Fields that were cut short must not be judged, or a file that is merely incomplete would be
  // refused.
  if (!reader.Ok())
    return nullptr;
  if (!IsSupported(info, layout))
    return kUnsupported;
  if (!IsSound(info, layout))
    return kCorrupt;
  if (layout.compression == Compression::BitFields)
    ReadMasks(reader, info, layout);
  // After a 40-byte header the masks end at 66, past 14 + 40 = 54, and the position stays. In a
  // longer header this skips the fields not read.
  reader.Seek(std::max(reader.Position(), kFileHeaderSize + info.size));
  if (layout.bits_per_pixel <= 8)
    ReadPalette(reader, info, layout);
  // An offset that points into the headers or palette is raised to their end, which is 1078 for a
  // 40-byte header with 256 colours.
  layout.pixel_offset = std::max(layout.pixel_offset, static_cast<uint32_t>(reader.Position()));
  return nullptr;
}

// The leftmost index has the highest bits. At 4 bits, x = 3 takes byte 1 shifted by 8 - 4 - 4 = 0,
// its low half.
void UnpackIndexes(std::span<const uint8_t> source, uint32_t bits, std::span<uint8_t> output) {
  for (size_t x = 0; x < output.size(); ++x)
    output[x] = static_cast<uint8_t>(source[x * bits / 8] >> (8 - bits - x * bits % 8) & ((1u << bits) - 1));
}

// At 8, 24 and plain 32 bits both row sizes are equal, so the bytes are copied, padding included.
// The other ways leave the output's padding as it was.
void UnpackRow(const Layout& layout, std::span<const uint8_t> source, std::span<uint8_t> output) {
  if (layout.bits_per_pixel < 8)
    UnpackIndexes(source, layout.bits_per_pixel, output.first(layout.width));
  else if (layout.bits_per_pixel == 16 || layout.compression == Compression::BitFields)
    UnpackFields(layout, source, output);
  else
    std::ranges::copy(source, output.begin());
}

}  // namespace bmp
