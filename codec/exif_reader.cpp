/*
 * Keeps a copy of an Exif block and takes the resolution tags from its first TIFF directory.
 * SetData copies the block and then parses the copy, through a reader that follows the block's own
 * byte order. Malformed data raises no error; it only yields fewer tags.
 */
#include "codec/exif_reader.h"

#include "core/io/byte_reader.h"

namespace {

// TIFF 6.0, section 2.
constexpr uint16_t kLittleEndianMark = 0x4949;
constexpr uint16_t kBigEndianMark = 0x4D4D;
constexpr uint16_t kTiffMagic = 42;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeRational = 5;
constexpr size_t kEntrySize = 12;
constexpr uint16_t kNoUnit = 1;
constexpr uint16_t kCentimetre = 3;

class TiffReader : public ByteReader {
 public:
  TiffReader(std::span<const uint8_t> data, bool big_endian) : ByteReader(data), big_endian_(big_endian) {}

  uint16_t U16() { return big_endian_ ? U16BE() : U16LE(); }
  uint32_t U32() { return big_endian_ ? U32BE() : U32LE(); }

 private:
  bool big_endian_;
};

// The reader is taken by value, so seeking does not move the caller's place in the directory. A
// zero denominator gives nothing.
std::optional<float> ReadRational(TiffReader reader, uint32_t offset) {
  reader.Seek(offset);
  const double numerator = reader.U32();
  const uint32_t denominator = reader.U32();
  return reader.Ok() && denominator ? std::optional(static_cast<float>(numerator / denominator)) : std::nullopt;
}

}  // namespace

void ExifReader::SetData(std::span<const uint8_t> block) {
  // The old tags go even if the copy fails.
  tags_.clear();
  if (data_.CopyFrom(block))
    ReadFirstDirectory();
}

void ExifReader::Clear() {
  data_.Reset();
  tags_.clear();
}

void ExifReader::ReadFirstDirectory() {
  // Either mark consists of two equal bytes, so it can be read before the order is known.
  const uint16_t byte_order = ByteReader(data_).U16BE();
  if (byte_order != kLittleEndianMark && byte_order != kBigEndianMark)
    return;
  const bool big_endian = byte_order == kBigEndianMark;
  TiffReader block(data_, big_endian);
  block.Skip(sizeof byte_order);
  if (block.U16() != kTiffMagic || !block.Seek(block.U32()))
    return;
  // The count comes from the file, so the bytes left limit the loop as well.
  for (int count = block.U16(); count > 0 && block.Remaining() >= kEntrySize; --count) {
    TiffReader entry(block.Bytes(kEntrySize), big_endian);
    const uint16_t tag = entry.U16();
    const uint16_t type = entry.U16();
    if (entry.U32() == 0)
      continue;
    if (tag == kResolutionUnit && type == kTypeShort) {
      // A short fills the first two bytes of the value field in either byte order. TIFF's 2, for
      // inches, is stored as 1.
      if (const uint16_t unit = entry.U16(); unit >= kNoUnit && unit <= kCentimetre)
        SetTag(tag, static_cast<uint16_t>(unit - kNoUnit));
    } else if ((tag == kXResolution || tag == kYResolution) && type == kTypeRational) {
      // A rational's eight bytes do not fit the entry, which holds their offset in the block
      // instead.
      if (const std::optional<float> resolution = ReadRational(block, entry.U32()))
        SetTag(tag, *resolution);
    }
  }
}
