/*
 * Repairs the checksums of the input's chunks, then decodes the file twice: in two pieces through
 * a Receiver, and whole through a decoder with transforms. Both take their settings from the same
 * two bytes, so some bits steer both.
 */
#include <zlib.h>

#include <vector>

#include "codec/dib_attribute.h"
#include "codec/png/png_module.h"
#include "core/io/byte_reader.h"

namespace {

constexpr int64_t kMaxPixels = 1 << 18;

// Without this, hardly any mutation would get past its chunk's checksum.
std::vector<uint8_t> WithRightChecksums(std::vector<uint8_t> file) {
  ByteReader reader(file);
  for (reader.Skip(8); !reader.AtEnd();) {
    // The length counts the data alone, but the checksum also covers the four bytes of the type: a
    // length of 13 gives 17 bytes to sum.
    const std::span<const uint8_t> chunk = reader.Bytes(size_t{reader.U32BE()} + 4);
    // A checksum is stored only if its four bytes are there, which a chunk cut short lacks.
    if (reader.Skip(4))
      StoreBigEndian<uint32_t>(&file[reader.Position() - 4], crc32_z(0, chunk.data(), chunk.size()));
  }
  return file;
}

struct Receiver : PngReceiver {
  bool OnHeader(PngHeader& header) override {
    header.color_type = wanted;
    row.resize(header.width * 4);
    return int64_t{header.width} * header.height <= kMaxPixels;
  }
  bool GetRowBuffer(uint32_t, int, std::span<uint8_t>& buffer) override {
    // One buffer serves all rows, so each row overwrites the one before.
    buffer = row;
    return true;
  }
  void OnRowDone(uint32_t, int) override {}

  PngColorType wanted = {};
  std::vector<uint8_t> row;
};

}  // namespace

// The last two bytes choose the conversions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const unsigned choices = LoadLittleEndian<uint16_t>(data + size - 2);
  const auto bit = [choices](int index) { return (choices >> index & 1) != 0; };
  const std::vector<uint8_t> file = WithRightChecksums({data, data + size});
  CCodec_PngModule png;
  CQX_DIBAttribute attribute;

  Receiver receiver;
  // The mask leaves 0, 2, 4 or 6, which in PNG's numbering are the types without a palette.
  receiver.wanted = static_cast<PngColorType>(choices & 6);
  const auto context = png.Start(receiver);
  for (const std::span<const uint8_t> piece : {std::span(file).first(size / 2), std::span(file).subspan(size / 2)})
    static_cast<void>(png.Input(*context, piece, &attribute));

  const auto decoder = png.CreateDecoderFromMemory(file, &attribute);
  if (!decoder || int64_t{decoder->GetWidth()} * decoder->GetHeight() > kMaxPixels)
    return 0;
  decoder->SetTransforms({bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7), bit(8)});
  if (bit(9))
    decoder->SetFiller(PngFillerPosition::Before, 0xFF);
  if (bit(10))
    decoder->SetBackground(0x01010101);
  static_cast<void>(decoder->ApplyTransforms());
  decoder->ReadImage();
  // The size is asked for after the transforms, which can change the bytes per pixel.
  std::vector<uint8_t> row(decoder->GetRowSize());
  static_cast<void>(decoder->ReadRow(decoder->GetPassCount() - 1, decoder->GetHeight() / 2, row));
  return 0;
}
