/*
 * Runs the decode and encode verbs from one table of formats. Decode picks a row by the first
 * bytes of the input, Encode by the extension of the output name, and both turn a codec's refusal
 * or an unmatched format into a Failure.
 */
#include <string_view>

#include "tests/probe/image_formats.h"
#include "tests/probe/verbs.h"
#include "tests/support/bitmap_picture.h"
#include "tests/support/files.h"

namespace probe {
namespace {

using namespace std::string_view_literals;

struct ImageFormat {
  // What a file starts with. A format with several has a row for each.
  std::string_view signature;
  decltype(&DecodeJpeg) decode;
  std::string_view extension = {};
  decltype(&EncodeJpeg) encode = nullptr;
};

// The sv suffix keeps the full length of a signature that begins with zero bytes, where a plain
// string would end at once.
constexpr ImageFormat kFormats[] = {
    {"\x97JB2"sv, DecodeJbig2, ".jb2", EncodeJbig2},
    {"\xFF\xD8"sv, DecodeJpeg, ".jpg", EncodeJpeg},
    {"\0\0\0\x0CjP  "sv, DecodeJpx, ".jp2", EncodeJpx},
    {"\xFF\x4F\xFF\x51"sv, DecodeJpx},
    {"II"sv, DecodeTiff, ".tif", EncodeTiff},
    {"MM"sv, DecodeTiff},
    {"BM"sv, DecodeBmp},
    {"GIF"sv, DecodeGif},
    {"RIFF"sv, DecodeWebp},
    {"\x89PNG"sv, DecodePng, ".png", EncodePng},
};

}  // namespace

void Decode(const Arguments& arguments) {
  const std::string file = test::ReadWholeFile(arguments[0]);
  for (const ImageFormat& format : kFormats) {
    if (!file.starts_with(format.signature))
      continue;
    PamWriter out(arguments[1]);
    if (!format.decode(*CCodec_ModuleRegistry::Create(), test::AsBytes(file), out))
      throw Failure("cannot decode " + arguments[0]);
    return out.Finish();
  }
  throw Failure("unknown image format: " + arguments[0]);
}

void Encode(const Arguments& arguments) {
  for (const ImageFormat& format : kFormats) {
    // Rows without an encoder have an empty extension, which every name ends with, so the encoder
    // is tested too. The match is case-sensitive: "a.PNG" finds none.
    if (!format.encode || !arguments[1].ends_with(format.extension))
      continue;
    const auto bitmap = test::ToBitmap(test::ParsePicture(test::ReadWholeFile(arguments[0])));
    // The temporary registry lives until the end of this statement, which covers the whole codec
    // call.
    const std::optional<HeapBytes> encoded = format.encode(*CCodec_ModuleRegistry::Create(), *bitmap);
    if (!encoded)
      throw Failure("cannot encode " + arguments[0]);
    return test::WriteWholeFile(arguments[1], test::AsText(*encoded));
  }
  throw Failure("no encoder for " + arguments[1]);
}

}  // namespace probe
