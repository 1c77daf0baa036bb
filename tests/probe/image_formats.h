#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/module_registry.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "tests/probe/pam_writer.h"

// How the decode and encode verbs drive each codec. A format has a file of its own and a row in image_verbs.cpp.
// A decoder answers false, and an encoder nothing, when the codec refuses.
namespace probe {

bool DecodeJbig2(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out);
std::optional<HeapBytes> EncodeJbig2(CCodec_ModuleRegistry& codecs, CQX_DIBitmap& bitmap);

bool DecodeJpeg(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out);
std::optional<HeapBytes> EncodeJpeg(CCodec_ModuleRegistry& codecs, CQX_DIBitmap& bitmap);

bool DecodeJpx(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out);
std::optional<HeapBytes> EncodeJpx(CCodec_ModuleRegistry& codecs, CQX_DIBitmap& bitmap);

bool DecodeTiff(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out);
std::optional<HeapBytes> EncodeTiff(CCodec_ModuleRegistry& codecs, CQX_DIBitmap& bitmap);

bool DecodeBmp(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out);
bool DecodeGif(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out);
bool DecodeWebp(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out);

bool DecodePng(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out);
std::optional<HeapBytes> EncodePng(CCodec_ModuleRegistry& codecs, CQX_DIBitmap& bitmap);

}  // namespace probe
