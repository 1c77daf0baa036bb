/*
 * Carries metadata between a CQX_DIBAttribute and JPEG markers: density, Exif, XMP, and a marker
 * of its own for author and time. Reading walks the marker list that libjpeg saved with the
 * header. Writing has two stages: SetDensity fills header fields and so comes before compression
 * starts, while WriteIccProfile and WriteAttribute emit markers after the start and before the
 * first row. XMP is read but not written.
 */
#include "codec/jpeg/markers.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "core/geometry/rounding.h"

namespace jpeg {
namespace {

using namespace std::string_view_literals;

// The sv suffix keeps the zero bytes in the length; converting from a plain literal would stop at
// the first one.
constexpr std::string_view kExifPrefix = "Exif\0\0"sv;
constexpr std::string_view kXmpPrefix = "http://ns.adobe.com/xap/1.0/\0"sv;
// ICC.1, B.4: a sequence number and the count of markers follow.
constexpr std::string_view kIccPrefix = "ICC_PROFILE\0"sv;
// The length field counts itself.
constexpr size_t kMaxPayload = kMaxMarkerSize - 2;
constexpr size_t kTimeSize = CQX_DIBAttribute::kTimeSize;
// One size byte before the author and one before the time, plus the time text.
constexpr size_t kAuthorOverhead = 2 + kTimeSize;

// A view into libjpeg's memory, valid only as long as the decompression object keeps its markers.
CQX_ByteStringView Payload(const jpeg_marker_struct& marker) {
  return {marker.data, marker.data_length};
}

// Ensures that the first size byte can be read, but not that the author it announces fits.
// ConfirmAuthor checks that.
bool IsAuthorMarker(const jpeg_marker_struct& marker) {
  return marker.marker == kAuthorMarker && marker.data_length >= kAuthorOverhead;
}

// What follows the prefix in a marker that has it; else nothing.
CQX_ByteStringView AfterPrefix(const jpeg_marker_struct& marker, std::string_view prefix) {
  const CQX_ByteStringView payload = Payload(marker);
  return marker.marker == kExifMarker && payload.starts_with(prefix) ? payload.substr(prefix.size()) : ""sv;
}

void ReadExif(std::span<const uint8_t> block, CQX_DIBAttribute& attribute) {
  attribute.exif.SetData(block);
  // Tags that are present replace the density from the JFIF header; absent ones leave it alone.
  if (const auto unit = attribute.exif.GetTag<uint16_t>(ExifReader::kResolutionUnit))
    attribute.density_unit = DensityUnit{*unit};
  if (const auto resolution = attribute.exif.GetTag<float>(ExifReader::kXResolution))
    attribute.x_density = SaturateToInt(*resolution);
  if (const auto resolution = attribute.exif.GetTag<float>(ExifReader::kYResolution))
    attribute.y_density = SaturateToInt(*resolution);
}

void ReadAuthorAndTime(const jpeg_marker_struct& marker, CQX_DIBAttribute& attribute) {
  const int author_size = marker.data[0];
  if (author_size > 0)
    attribute.author = Payload(marker).Mid(1, author_size);
  // The layout is author size, author, time size, time. With an author of 3 bytes, the author is
  // at 1 to 3, the time size at 4 and the time from 5, which is 3 + 2. The time size itself is not
  // read.
  attribute.SetTimeText(Payload(marker).Mid(author_size + 2));
}

// The header carries the length, so the sizes are summed before any byte goes out. The pieces may
// total at most kMaxPayload.
void WriteMarker(jpeg_compress_struct& info, int marker, std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (const std::string_view piece : pieces)
    size += piece.size();
  jpeg_write_m_header(&info, marker, static_cast<unsigned>(size));
  for (const std::string_view piece : pieces) {
    for (const char byte : piece)
      jpeg_write_m_byte(&info, static_cast<uint8_t>(byte));
  }
}

}  // namespace

void ReadAttribute(const jpeg_decompress_struct& info, CQX_DIBAttribute& attribute) {
  attribute.x_density = info.X_density;
  attribute.y_density = info.Y_density;
  const DensityUnit unit{info.density_unit};
  // The unit is a raw byte from the image, so values past the last known unit become None.
  attribute.density_unit = unit <= DensityUnit::PerMetre ? unit : DensityUnit::None;
  // Exif and XMP share one marker code and are told apart by prefix. When a kind occurs again, the
  // later marker's values replace the earlier ones.
  for (const jpeg_marker_struct* marker = info.marker_list; marker; marker = marker->next) {
    if (const CQX_ByteStringView block = AfterPrefix(*marker, kExifPrefix); !block.empty())
      ReadExif(block.Bytes(), attribute);
    else if (const CQX_ByteStringView packet = AfterPrefix(*marker, kXmpPrefix); !packet.empty())
      attribute.xmp = packet;
    else if (IsAuthorMarker(*marker))
      ReadAuthorAndTime(*marker, attribute);
  }
}

// Drops the author set by ReadAttribute and accepts only markers that hold all they announce: an
// author of 5 bytes needs 5 + kAuthorOverhead. The time is not cleared when no marker qualifies.
void ConfirmAuthor(const jpeg_decompress_struct& info, CQX_DIBAttribute& attribute) {
  attribute.author.Empty();
  for (const jpeg_marker_struct* marker = info.marker_list; marker; marker = marker->next) {
    if (IsAuthorMarker(*marker) && marker->data[0] + kAuthorOverhead <= marker->data_length)
      ReadAuthorAndTime(*marker, attribute);
  }
}

void SetDensity(jpeg_compress_struct& info, const CQX_DIBAttribute& attribute) {
  // A negative density leaves the defaults of libjpeg in place.
  if (attribute.x_density < 0 || attribute.y_density < 0)
    return;
  // JFIF has no unit for the metre.
  const bool per_metre = attribute.density_unit == DensityUnit::PerMetre;
  // Rounds to the nearest: 11811 per metre becomes (11811 + 50) / 100 = 118 per centimetre. The
  // 64-bit type keeps the addition from overflowing, and the result is capped to fit the 16-bit
  // field.
  const auto convert = [per_metre](int64_t density) {
    if (per_metre)
      density = (density + kCentimetresPerMetre / 2) / kCentimetresPerMetre;
    return static_cast<UINT16>(std::min<int64_t>(density, UINT16_MAX));
  };
  info.density_unit = static_cast<UINT8>(per_metre ? DensityUnit::PerCentimetre : attribute.density_unit);
  info.X_density = convert(attribute.x_density);
  info.Y_density = convert(attribute.y_density);
}

void WriteIccProfile(jpeg_compress_struct& info, std::span<const uint8_t> profile) {
  constexpr size_t kChunkSize = kMaxPayload - kIccPrefix.size() - 2;
  // Number and count are single bytes, so a profile needing more than 255 markers is left out
  // altogether. Numbering starts at 1.
  const size_t count = profile.size() / kChunkSize + 1;
  if (profile.empty() || count > UINT8_MAX)
    return;
  for (size_t i = 0; i < count; ++i) {
    const char numbers[] = {static_cast<char>(i + 1), static_cast<char>(count)};
    WriteMarker(
        info, kIccMarker,
        {kIccPrefix, {numbers, sizeof numbers}, CQX_ByteStringView(profile).substr(i * kChunkSize, kChunkSize)});
  }
}

void WriteAttribute(jpeg_compress_struct& info, const CQX_DIBAttribute& attribute) {
  constexpr size_t kPieceSize = kMaxPayload - kExifPrefix.size();
  const CQX_ByteStringView exif(attribute.exif.Data());
  for (size_t offset = 0; offset < exif.size(); offset += kPieceSize)
    WriteMarker(info, kExifMarker, {kExifPrefix, exif.substr(offset, kPieceSize)});

  // Cut to 255 bytes because its size is stored in one byte.
  const std::string_view author = attribute.author.AsView().Left(UINT8_MAX);
  const char author_size = static_cast<char>(author.size());
  const char time_size = kTimeSize;
  // Written even when the author is empty, in the layout that ReadAuthorAndTime expects.
  WriteMarker(info, kAuthorMarker, {{&author_size, 1}, author, {&time_size, 1}, {attribute.time.data(), kTimeSize}});
}

}  // namespace jpeg
