/*
 * Puts JBIG2 segments together. Each method collects the fixed fields of its segment type, and
 * Segment appends header, fields and coded data to one buffer. Numbers run on from 0 in the order
 * of writing, even across calls of Take, so that later segments can refer to earlier ones. A lack
 * of memory is remembered on the way and reported only by Take. Jbig2EncodeGeneric uses all this
 * for a single page.
 */
#include "codec/jbig2/encoder/segment_writer.h"

#include <utility>

#include "codec/jbig2/coding/generic_template.h"

namespace {

constexpr uint8_t kHasLongPageNumber = 0x40;
constexpr uint8_t kPageIsLossless = 0x01;
constexpr uint8_t kUsesTypicalPrediction = 0x08;
// Bit 0 speaks for the segment itself, and the next bit for the first segment it refers to.
constexpr uint8_t kRetainThisSegment = 0x01;
constexpr uint8_t kRetainFirstReferred = 0x02;

// The low `size` bytes, most significant first.
void Put(CQX_ByteBuffer& out, std::integral auto value, int size = 4) {
  // The value 0x1234 in two bytes is shifted by 8 and then by 0, giving 0x12 and 0x34.
  while (size-- > 0)
    out.AppendByte(static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8 * size));
}

// At the page's origin, drawn with OR.
CQX_ByteBuffer RegionInfo(const jbig2::PageFormat& format) {
  CQX_ByteBuffer fields;
  for (const int value : {format.width, format.height, 0, 0})
    Put(fields, value);
  fields.AppendByte(static_cast<uint8_t>(JBig2ComposeOp::Or));
  return fields;
}

// A decoder builds its contexts from these offsets, so they must be those of the template that
// EncodeGenericBitmap uses. Negative offsets go out as two's complement bytes.
void PutNominalPixels(CQX_ByteBuffer& out) {
  for (const jbig2::PixelOffset& pixel : jbig2::kGenericTemplates[0].NominalPixels()) {
    Put(out, pixel.x, 1);
    Put(out, pixel.y, 1);
  }
}

}  // namespace

void Jbig2SegmentHeader::Write(CQX_ByteBuffer& out) const {
  // The flag tells a reader how wide the page field is, so both must follow from the same test.
  const bool has_long_page_number = page > 0xFF;
  Put(out, number);
  Put(out, static_cast<uint8_t>(type) | (has_long_page_number ? kHasLongPageNumber : 0), 1);
  // The count sits in the top three bits above the retain bits: two references with retain bits
  // 0x02 give 0x42.
  Put(out, referred_numbers.size() << 5 | retain_bits, 1);
  // The width of these fields depends on this segment's own number, which must therefore be set
  // before writing.
  for (const uint32_t referred : referred_numbers)
    Put(out, referred, jbig2::ReferredNumberSize(number));
  Put(out, page, has_long_page_number ? 4 : 1);
  Put(out, data_length);
}

namespace jbig2 {

uint32_t SegmentWriter::Segment(Jbig2SegmentHeader header, const CQX_ByteBuffer& fields,
                                const Jbig2ArithEncoder* data) {
  // Once false, ok_ stays false, and no later Take answers anything.
  ok_ = ok_ && fields.Ok() && (!data || data->Ok());
  header.number = next_number_++;
  // The header comes before the data but holds its length, so the encoder must have been flushed
  // by now.
  header.data_length = static_cast<uint32_t>(fields.size() + (data ? data->DataSize() : 0));
  header.Write(out_);
  out_.Append(fields);
  if (data)
    data->CopyOut(out_);
  return header.number;
}

void SegmentWriter::FileHeader(uint32_t page_count) {
  out_.Append(kFileId);
  out_.AppendByte(kFileIsSequential);
  Put(out_, page_count);
}

void SegmentWriter::PageInformation(uint32_t page, const PageFormat& format, bool is_lossless) {
  constexpr uint16_t kNotStriped = 0;
  CQX_ByteBuffer fields;
  for (const int value : {format.width, format.height, format.resolution.x, format.resolution.y})
    Put(fields, value);
  fields.AppendByte(is_lossless ? kPageIsLossless : 0);
  Put(fields, kNotStriped, sizeof kNotStriped);
  Segment({.type = SegmentType::PageInformation, .page = page}, fields);
}

void SegmentWriter::GenericRegion(uint32_t page, const PageFormat& format, bool typical_prediction,
                                  const Jbig2ArithEncoder& data) {
  CQX_ByteBuffer fields = RegionInfo(format);
  // Must agree with the way the data was coded, or a decoder would misread the first bit of each
  // row.
  fields.AppendByte(typical_prediction ? kUsesTypicalPrediction : 0);
  PutNominalPixels(fields);
  Segment({.type = SegmentType::ImmediateGeneric, .page = page}, fields, &data);
}

uint32_t SegmentWriter::SymbolDictionary(uint32_t page, size_t symbol_count, const Jbig2ArithEncoder& data) {
  constexpr uint16_t kFlags = 0;
  CQX_ByteBuffer fields;
  Put(fields, kFlags, sizeof kFlags);
  PutNominalPixels(fields);
  // As many are exported as are new.
  Put(fields, symbol_count);
  Put(fields, symbol_count);
  return Segment({.type = SegmentType::SymbolDictionary, .page = page, .retain_bits = kRetainThisSegment}, fields,
                 &data);
}

void SegmentWriter::TextRegion(uint32_t page, const PageFormat& format, std::vector<uint32_t> dictionaries,
                               size_t instance_count, const Jbig2ArithEncoder& data) {
  // No flag set means arithmetic coding and strips of one row, so the data must come from
  // EncodeTextRegion with a strip size of 1.
  constexpr uint16_t kFlags = 0;
  CQX_ByteBuffer fields = RegionInfo(format);
  Put(fields, kFlags, sizeof kFlags);
  Put(fields, instance_count);
  Segment({.type = SegmentType::ImmediateText,
           .page = page,
           .retain_bits = kRetainFirstReferred,
           .referred_numbers = std::move(dictionaries)},
          fields, &data);
}

std::optional<HeapBytes> SegmentWriter::Take() {
  if (!ok_ || !out_.Ok())
    return std::nullopt;
  return out_.TakeBytes();
}

}  // namespace jbig2

std::optional<HeapBytes> Jbig2EncodeGeneric(const Jbig2Bitmap& bitmap, bool full_headers, Jbig2Resolution resolution,
                                            bool typical_prediction) {
  constexpr uint32_t kPage = 1;
  Jbig2ArithEncoder data;
  data.EncodeGenericBitmap(bitmap, typical_prediction);
  // GenericRegion reads the size and bytes of the data, so the code has to be ended before.
  data.Flush();

  const jbig2::PageFormat format = {bitmap.width, bitmap.height, resolution};
  jbig2::SegmentWriter writer;
  if (full_headers)
    writer.FileHeader(1);
  writer.PageInformation(kPage, format, true);
  writer.GenericRegion(kPage, format, typical_prediction, data);
  if (full_headers) {
    writer.EndOfPage(kPage);
    writer.EndOfFile();
  }
  return writer.Take();
}
