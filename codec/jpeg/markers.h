#pragma once

#include <cstdint>
#include <span>

#include "codec/dib_attribute.h"
#include "codec/jpeg/error_trap.h"

// The application markers that carry an image's attributes and ICC profile.
namespace jpeg {

// Exif and XMP.
inline constexpr int kExifMarker = JPEG_APP0 + 1;
inline constexpr int kIccMarker = JPEG_APP0 + 2;
// Our own: a length byte and the author, then a length byte and the time text.
inline constexpr int kAuthorMarker = JPEG_APP0 + 3;
inline constexpr unsigned kMaxMarkerSize = 0xFFFF;

// From the JFIF header and the saved markers.
void ReadAttribute(const jpeg_decompress_struct& info, CQX_DIBAttribute& attribute);
// Reads the author again, believing only markers that are complete.
void ConfirmAuthor(const jpeg_decompress_struct& info, CQX_DIBAttribute& attribute);

// These run inside an ErrorTrap: the first before compression starts, the others right after.
void SetDensity(jpeg_compress_struct& info, const CQX_DIBAttribute& attribute);
void WriteIccProfile(jpeg_compress_struct& info, std::span<const uint8_t> profile);
void WriteAttribute(jpeg_compress_struct& info, const CQX_DIBAttribute& attribute);

}  // namespace jpeg
