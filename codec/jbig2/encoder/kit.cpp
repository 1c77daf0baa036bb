/*
 * Takes a page row by row and turns it into JBIG2 segments. Properties are checked and stored
 * first, the rows then fill a bitmap, JB2_Compress_End encodes it without file headers, and the
 * export passes the bytes to a sink. Of the properties, only the size and the resolution affect
 * the result.
 */
#include "codec/jbig2/encoder/kit.h"

#include <algorithm>
#include <utility>

#include "codec/jbig2/encoder/segment_writer.h"

namespace {

using jbig2::KitProperty;
using jbig2::KitStatus;

bool IsAccepted(KitProperty property, uint32_t value) {
  constexpr uint32_t kMmrCoder = 10;
  switch (property) {
    case KitProperty::Width:
    case KitProperty::Height:
    case KitProperty::XResolution:
    case KitProperty::YResolution:
      return value > 0;
    case KitProperty::BitmapCoder:
      return value == kMmrCoder || value == jbig2::kKitArithmeticCoder;
    case KitProperty::GenericTemplate:
    case KitProperty::TextTemplate:
      return value <= 3;
    case KitProperty::SymbolMatching:
      return value <= 2;
    case KitProperty::MatchingQuality:
      return value <= 10;
    case KitProperty::EncodingMode:
      return value <= jbig2::kKitLossy;
  }
  // Numbers cast to KitProperty that match no enumerator end up here and are refused.
  return false;
}

}  // namespace

KitStatus JB2_Compress_Set_Property(jbig2::KitCompression& compression, KitProperty property, uint32_t value) {
  // The first row fixes the page's size, so properties are closed from then on.
  if (compression.rows_received > 0 || !IsAccepted(property, value))
    return KitStatus::InvalidCall;
  compression.properties[property] = value;
  return KitStatus::Success;
}

KitStatus JB2_Compress_Line(jbig2::KitCompression& compression, std::span<const uint8_t> row) {
  CJBig2_Image& page = compression.page;
  // The page is made here because its size is known only now. A Width or Height that was never set
  // reads as 0.
  if (compression.rows_received == 0) {
    std::optional<CJBig2_Image> image =
        CJBig2_Image::Create(compression.properties[KitProperty::Width], compression.properties[KitProperty::Height]);
    if (!image)
      return KitStatus::OutOfMemory;
    page = std::move(*image);
  }
  // Rounds up to whole bytes: 10 pixels need 2. Longer rows are accepted and their extra bytes
  // ignored.
  const size_t row_size = (static_cast<size_t>(page.width()) + 7) / 8;
  if (!page.HasData() || compression.rows_received == page.height() || row.size() < row_size)
    return KitStatus::InvalidCall;
  std::ranges::copy(row.first(row_size), page.Row(compression.rows_received++));
  return KitStatus::Success;
}

KitStatus JB2_Compress_End(jbig2::KitCompression compression, jbig2::KitDocument& document) {
  // A page with rows still to come is refused rather than padded.
  if (!compression.page.HasData() || compression.rows_received != compression.page.height())
    return KitStatus::InvalidCall;
  // A resolution that was never set goes out as 0.
  const Jbig2Resolution resolution = {static_cast<int32_t>(compression.properties[KitProperty::XResolution]),
                                      static_cast<int32_t>(compression.properties[KitProperty::YResolution])};
  std::optional<HeapBytes> segments = Jbig2EncodeGeneric(compression.page.View(), false, resolution, true);
  if (!segments)
    return KitStatus::OutOfMemory;
  document.segments = std::move(*segments);
  return KitStatus::Success;
}

KitStatus JB2_Document_Export_Document(const jbig2::KitDocument& document, const ByteSink& sink, uint32_t format) {
  if (format != cJB2_Export_Format_Stream_For_PDF)
    return KitStatus::InvalidCall;
  return sink(document.segments) ? KitStatus::Success : KitStatus::OutOfMemory;
}
