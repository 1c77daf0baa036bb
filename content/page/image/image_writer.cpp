/*
 * Turns a bitmap or a finished JPEG file into the dictionary and data of a PDF image stream. A
 * bitmap goes through EncodePixels, which picks the colour space and hands the bare samples to
 * EncodeSamples for raw, deflated, DCT, JPEG 2000 or JBIG2 storage; a JPEG file is copied under a
 * dictionary built from its header. Both paths gather their results in a PendingImage and end in
 * CommitWithMask. The store is touched only there, once the steps that can fail are done, so a
 * failed call leaves no stray palette, mask or globals behind.
 */
#include "content/page/image/image_writer.h"

#include <algorithm>

#include "codec/filters/zlib_stream.h"
#include "codec/jbig2/jbig2_encoder.h"
#include "codec/jpeg/jpeg_module.h"
#include "codec/jpx/jpx_encoder.h"
#include "document/module_manager.h"
#include "document/objects/objects.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/packed_color.h"

namespace {

constexpr size_t kRgbBytes = 3;

// An encoded image that has not touched the document yet, so that it can still be given up.
struct PendingImage : EncodedImage {
  // Of an indexed image, red, green and blue for each entry.
  HeapBytes lookup;
  // Stays empty when the encoder gives none, and Commit then writes no "DecodeParms" for it.
  HeapBytes jbig2_globals;
};

ICodec_JpegModule* JpegModule() {
  const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get();
  return manager ? manager->GetJpegModule() : nullptr;
}

PendingImage NewImage(int width, int height, int bits_per_component) {
  PendingImage image;
  image.dict = PDF_NewDictionary();
  image.dict->SetAtName("Type", "XObject");
  image.dict->SetAtName("Subtype", "Image");
  image.dict->SetAtInteger("Width", width);
  image.dict->SetAtInteger("Height", height);
  image.dict->SetAtInteger("BitsPerComponent", bits_per_component);
  return image;
}

// Writes the pair 1 0 for each component, so one component gives [1 0] and four give [1 0 1 0 1 0
// 1 0].
void InvertDecode(VUZE_Dictionary& dict, int components) {
  VUZE_Array& decode = *dict.SetAt("Decode", PDF_NewArray());
  for (int i = 0; i < 2 * components; ++i)
    decode.AddInteger(1 - i % 2);
}

// The filter is named only once there is data, so a failed encoder leaves the image as it was.
bool SetData(PendingImage& image, CQX_ByteStringView filter, std::optional<HeapBytes> data) {
  if (!data)
    return false;
  image.data = std::move(*data);
  image.dict->SetAtName("Filter", filter);
  return true;
}

bool PDF_EncodeDctImage(PendingImage& image, const CQX_DIBitmap& bitmap) {
  return JpegModule() && SetData(image, "DCTDecode", JpegModule()->EncodeToMemory(bitmap));
}

bool PDF_EncodeJpxImage(PendingImage& image, const CQX_DIBitmap& bitmap) {
  const std::unique_ptr<ICodec_JpxEncoder> encoder = CJPX_Encoder::Create(bitmap);
  if (!encoder)
    return false;
  encoder->SetLossless(true);
  return SetData(image, "JPXDecode", encoder->Encode());
}

// Reads the bitmap's own buffer through its pitch, without a copy. "Decode" is toggled rather than
// set: a stencil comes with [1 0] and loses it, while a gray or indexed image comes without one
// and gains [1 0]. So EncodePixels has to settle "Decode" before this runs.
bool PDF_EncodeJbig2Image(PendingImage& image, const CQX_DIBitmap& bitmap, bool lossless) {
  const std::unique_ptr<ICodec_Jbig2Encoder> encoder = ICodec_Jbig2Encoder::Create(/*use_kit=*/true);
  const size_t pitch = bitmap.GetPitch();
  const Jbig2Bitmap rows = {
      {bitmap.GetBuffer(), pitch * bitmap.GetHeight()}, bitmap.GetWidth(), bitmap.GetHeight(), pitch};
  std::optional<Jbig2Encoded> encoded = encoder ? encoder->Encode(rows, {.lossless = lossless}) : std::nullopt;
  if (!encoded)
    return false;
  image.jbig2_globals = std::move(encoded->globals);
  image.dict->SetAtBoolean("Interpolate", true);
  // The filter delivers a set bit as 0 (ISO 32000-1, 7.4.7).
  if (!image.dict->RemoveAt("Decode"))
    InvertDecode(*image.dict, 1);
  return SetData(image, "JBIG2Decode", std::move(encoded->data));
}

// Visits each row as samples: RGB for pixels of more than one byte, else the row's bytes as they are.
template <class Visit>
bool ForEachSampleRow(const CQX_DIBitmap& bitmap, Visit visit) {
  const size_t width = bitmap.GetWidth();
  const size_t pixel_bytes = BytesPerPixel(bitmap.GetFormat());
  // The row's length follows from the width, not the pitch, so padding at the end of a scanline is
  // never visited.
  const size_t row_size = RowBytes(pixel_bytes > 1 ? QxFormatRgb : bitmap.GetFormat(), bitmap.GetWidth());
  HeapBytes reordered;
  if (pixel_bytes > 1 && !reordered.AllocateUninitialized(row_size))
    return false;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* pixels = bitmap.GetScanline(y);
    if (pixel_bytes <= 1 && !visit(std::span(pixels, row_size)))
      return false;
    // One buffer serves all rows, so `visit` must use up its span before it returns. Bitmaps store
    // blue first and PDF wants red first, hence the reversed copy of three bytes. With 4-byte
    // pixels the fourth byte is skipped: 100 pixels advance `pixels` by 400 bytes and `samples` by
    // 300.
    uint8_t* samples = reordered.data();
    for (size_t x = 0; pixel_bytes > 1 && x < width; ++x, pixels += pixel_bytes)
      samples = std::reverse_copy(pixels, pixels + kRgbBytes, samples);
    if (pixel_bytes > 1 && !visit(reordered.Span()))
      return false;
  }
  return true;
}

bool CopyRawSamples(PendingImage& image, const CQX_DIBitmap& bitmap) {
  // Must match the row size in ForEachSampleRow, as the copy below trusts the buffer to hold that
  // many bytes for each row.
  const size_t row_size =
      RowBytes(BytesPerPixel(bitmap.GetFormat()) > 1 ? QxFormatRgb : bitmap.GetFormat(), bitmap.GetWidth());
  // The product is checked because it can exceed 32 bits: 20000 by 40000 RGB pixels need
  // 2,400,000,000 bytes.
  if (!image.data.AllocateUninitialized(CQX_CheckedInt32(row_size) * bitmap.GetHeight()))
    return false;
  uint8_t* samples = image.data.data();
  return ForEachSampleRow(bitmap, [&](std::span<const uint8_t> row) {
    samples = std::ranges::copy(row, samples).out;
    return true;
  });
}

// Feeds the rows to the compressor one at a time. Data and filter are set only after Finish has
// succeeded.
bool DeflateSamples(PendingImage& image, const CQX_DIBitmap& bitmap) {
  FlateWriter writer;
  if (!ForEachSampleRow(bitmap, [&](std::span<const uint8_t> row) { return writer.Write(row); }))
    return false;
  std::optional<HeapBytes> output = writer.Finish();
  if (!output)
    return false;
  image.data = std::move(*output);
  image.dict->SetAtName("Filter", "FlateDecode");
  return true;
}

// Either codec flag overrides kImageFlate. With both codec flags set, a 1-bit bitmap gets lossless
// JBIG2 and a deeper one JPEG 2000.
bool EncodeSamples(PendingImage& image, const CQX_DIBitmap& bitmap, uint32_t flags) {
  if (!(flags & (kImageLossy | kImageLossless)))
    return flags & kImageFlate ? DeflateSamples(image, bitmap) : CopyRawSamples(image, bitmap);
  if (bitmap.GetBpp() == 1)
    return PDF_EncodeJbig2Image(image, bitmap, flags & kImageLossless);
  return flags & kImageLossless ? PDF_EncodeJpxImage(image, bitmap) : PDF_EncodeDctImage(image, bitmap);
}

// A 1-bit bitmap that is no mask counts as indexed even without a palette of its own, so its two
// colours are always written out.
bool IsIndexed(const CQX_DIBitmap& bitmap) {
  return !bitmap.IsMask() && (bitmap.GetBpp() == 1 || bitmap.HasPalette());
}

bool BuildLookup(PendingImage& image, const CQX_DIBitmap& bitmap) {
  // The table covers each value a pixel can take: 2 entries or 6 bytes at 1 bit, 256 entries or
  // 768 bytes at 8 bits.
  const int entries = 1 << bitmap.GetBpp();
  if (!image.lookup.Allocate(entries * kRgbBytes))
    return false;
  for (int i = 0; i < entries; ++i) {
    const ArgbComponents color = QxSplitArgb(bitmap.GetPaletteArgb(i));
    std::ranges::copy(std::array{color.r, color.g, color.b}, &image.lookup[i * kRgbBytes]);
  }
  return true;
}

// The same rows in a format that leaves out palette and alpha, which the encoders would otherwise write too.
bool WrapPlainSamples(CQX_DIBitmap& plain, const CQX_DIBitmap& bitmap) {
  // Hands over the bitmap's own buffer, so `bitmap` must outlive `plain`. The cast only satisfies
  // the parameter's type; EncodeSamples takes the result as const.
  return plain.Create(bitmap.GetWidth(), bitmap.GetHeight(), MakePixelFormat(bitmap.GetBpp()),
                      {const_cast<uint8_t*>(bitmap.GetBuffer()), static_cast<int>(bitmap.GetPitch())});
}

// Without its alpha. A 1-bit mask becomes a stencil when `as_stencil`, and else a gray image.
std::optional<PendingImage> EncodePixels(const CQX_DIBitmap& bitmap, uint32_t flags, bool as_stencil) {
  PendingImage image = NewImage(bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetBpp() == 1 ? 1 : 8);
  // A stencil gets no colour space. Its "Decode" is inverted because a set bit of the mask paints,
  // while PDF by default paints where the sample is 0.
  if (as_stencil && bitmap.GetFormat() == QxFormat1bppMask) {
    image.dict->SetAtBoolean("ImageMask", true);
    InvertDecode(*image.dict, 1);
  } else if (!IsIndexed(bitmap)) {
    // Pixels of more than 8 bits are written as three samples each, whatever their size in memory.
    image.dict->SetAtName("ColorSpace", bitmap.GetBpp() > 8 ? "DeviceRGB" : "DeviceGray");
  } else if (!BuildLookup(image, bitmap)) {
    return std::nullopt;
  }
  // The choices above need the original format and palette, which `plain` no longer has, so it is
  // made last.
  CQX_DIBitmap plain;
  if (!WrapPlainSamples(plain, bitmap) || !EncodeSamples(image, plain, flags))
    return std::nullopt;
  return image;
}

// A 1-bit mask always becomes lossless JBIG2. A deeper one ignores the image's own codec flags:
// with kImageLossless alone, `flags & kImageFlate` is 0 and the mask is stored raw. A mask without
// a buffer fails the whole write.
std::optional<PendingImage> EncodeSoftMask(const CQX_DIBitmap& mask, uint32_t flags) {
  const uint32_t coding = mask.GetBpp() == 1        ? kImageLossless
                          : flags & kImageLossyMask ? kImageLossy
                                                    : flags & kImageFlate;
  return mask.GetBuffer() ? EncodePixels(mask, coding, /*as_stencil=*/false) : std::nullopt;
}

VUZE_Stream& AddStream(VUZE_IndirectObjectStore& store, EncodedImage contents) {
  VUZE_Stream& stream = *store.Adopt(std::make_unique<VUZE_Stream>());
  stream.InitStream(std::move(contents.data), std::move(contents.dict));
  return stream;
}

// Needs a table that is not empty, or the subtraction would wrap around; Commit checks this. 768
// bytes give a highest index of 255 and a separate stream, while 6 bytes give 1 and fit in a short
// string within the array.
VUZE_Array& AddIndexedSpace(VUZE_IndirectObjectStore& store, HeapBytes lookup) {
  const auto max_index = static_cast<int32_t>(lookup.size() / kRgbBytes - 1);
  VUZE_Array& space = *store.Adopt(PDF_NewArray());
  space.AddName("Indexed");
  space.AddName("DeviceRGB");
  space.AddInteger(max_index);
  if (max_index == 1)
    space.Add(PDF_NewString(CQX_ByteString(lookup.Span()), /*hex=*/true));
  else
    space.Add(AddStream(store, {nullptr, std::move(lookup)}), store);
  return space;
}

// Has no way to report failure, so call it only when nothing else can fail. A table, if there is
// one, supplies the "ColorSpace" that EncodePixels left out.
EncodedImage Commit(VUZE_IndirectObjectStore& store, PendingImage image) {
  if (!image.lookup.empty())
    image.dict->SetAt("ColorSpace", AddIndexedSpace(store, std::move(image.lookup)), store);
  if (!image.jbig2_globals.empty()) {
    VUZE_Dictionary& params = *image.dict->SetAt("DecodeParms", PDF_NewDictionary());
    params.SetAt("JBIG2Globals", AddStream(store, {nullptr, std::move(image.jbig2_globals)}), store);
  }
  return {std::move(image.dict), std::move(image.data)};
}

std::optional<EncodedImage> CommitWithMask(VUZE_IndirectObjectStore& store, PendingImage image,
                                           const CQX_DIBitmap* mask, uint32_t flags) {
  // A mask that is not of a mask format is ignored. Encoding it comes before either Commit, so
  // that its failure still finds the store unchanged.
  if (mask && mask->IsMask()) {
    std::optional<PendingImage> soft_mask = EncodeSoftMask(*mask, flags);
    if (!soft_mask)
      return std::nullopt;
    image.dict->SetAt("SMask", AddStream(store, Commit(store, std::move(*soft_mask))), store);
  }
  return Commit(store, std::move(image));
}

}  // namespace

std::optional<EncodedImage> EncodeBitmapImage(VUZE_IndirectObjectStore& store, const CQX_DIBitmap& bitmap,
                                              uint32_t flags, const CQX_DIBitmap* mask,
                                              std::span<const uint32_t> color_key) {
  if (!bitmap.GetBuffer() || IsComponentFormat(bitmap.GetFormat()))
    return std::nullopt;
  const bool has_byte_indexes = bitmap.GetBpp() == 8 && IsIndexed(bitmap) && !bitmap.IsCmyk();
  const bool is_keyed = has_byte_indexes && !color_key.empty();
  // A colour key needs exact indexes, which DCT would not keep.
  if (is_keyed)
    flags &= ~kImageLossy;
  // DCT would blur palette indexes into unrelated colours, so lossy coding alone first turns them
  // into RGB. Lossless coding keeps the indexes, and so does a keyed image, whose lossy flag is
  // already cleared; without other flags that one is stored raw.
  const bool needs_rgb =
      bitmap.IsCmyk() || (has_byte_indexes && (flags & (kImageLossy | kImageLossless)) == kImageLossy);
  const std::unique_ptr<CQX_DIBitmap> rgb = needs_rgb ? bitmap.CloneConvert(QxFormatRgb) : nullptr;
  // Taken from the original bitmap, since EncodePixels drops alpha.
  const std::unique_ptr<CQX_DIBitmap> alpha = bitmap.HasAlpha() ? bitmap.CloneAlphaMask() : nullptr;
  if ((needs_rgb && !rgb) || (bitmap.HasAlpha() && !alpha))
    return std::nullopt;

  std::optional<PendingImage> image = EncodePixels(rgb ? *rgb : bitmap, flags, /*as_stencil=*/true);
  if (!image)
    return std::nullopt;
  if (is_keyed) {
    // The limits are written in the order given, as indexes into the palette, which is why
    // `is_keyed` rules out a conversion to RGB.
    VUZE_Array& ranges = *image->dict->SetAt("Mask", PDF_NewArray());
    for (const uint32_t limit : color_key)
      ranges.AddInteger(static_cast<int32_t>(limit));
  }
  // The bitmap's own alpha wins, and `mask` is then not looked at.
  return CommitWithMask(store, std::move(*image), alpha ? alpha.get() : mask, flags);
}

std::optional<EncodedImage> EncodeJpegImage(VUZE_IndirectObjectStore& store, std::span<const uint8_t> jpeg,
                                            const CQX_DIBitmap* mask) {
  const std::optional<JpegImageInfo> header = JpegModule() ? JpegModule()->ReadImageInfo(jpeg) : std::nullopt;
  // Stays 0 without a JPEG module or a readable header, so both cases leave through the check
  // below.
  const int components = header ? header->components : 0;
  if (components != 1 && components != 3 && components != 4)
    return std::nullopt;
  PendingImage image = NewImage(header->width, header->height, header->bits_per_component);
  image.dict->SetAtName("ColorSpace", components == 1 ? "DeviceGray" : components == 3 ? "DeviceRGB" : "DeviceCMYK");
  // JPEG files hold their inks inverted.
  if (components == 4)
    InvertDecode(*image.dict, components);
  image.dict->SetAtName("Filter", "DCTDecode");
  // Tells the decoder that the components are stored as they are, so that it does not convert them
  // from YCbCr or YCCK.
  if (!header->color_transformed)
    image.dict->SetAt("DecodeParms", PDF_NewDictionary())->SetAtInteger("ColorTransform", 0);
  if (!image.data.CopyFrom(jpeg))
    return std::nullopt;
  // Without flags, a mask of 8 bits is stored raw and one of 1 bit as lossless JBIG2.
  return CommitWithMask(store, std::move(image), mask, /*flags=*/0);
}
