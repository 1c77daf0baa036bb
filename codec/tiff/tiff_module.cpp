/*
 * Reads and writes the frames of TIFF files on top of libtiff. For reading, CreateDecoder opens a
 * context, and the methods that take a frame number select that frame first. Decode takes none and
 * reads the frame selected last, so a GetField in between can change what it decodes. For writing,
 * EncodeFrames handles a whole list, while CreateEncoder and EncodeFrame go frame by frame. A
 * context made for writing refuses to select frames, so the methods that take a frame number fail
 * on it.
 */
#include "codec/tiff/tiff_module.h"

#include <utility>

#include "codec/scanline_decoder.h"
#include "codec/tiff/frame_reader.h"
#include "codec/tiff/frame_writer.h"

namespace {

// How many pointers libtiff writes through for a tag.
int CountPointers(TIFF* file, uint32_t tag) {
  switch (tag) {
    case TIFFTAG_COLORMAP:
    case TIFFTAG_TRANSFERFUNCTION:
      return 3;
    case TIFFTAG_DOTRANGE:
    case TIFFTAG_HALFTONEHINTS:
    case TIFFTAG_PAGENUMBER:
    case TIFFTAG_YCBCRSUBSAMPLING:
      return 2;
    default:
      const TIFFField* field = TIFFFindField(file, tag, TIFF_ANY);
      // A field with a pass count writes the count through the first pointer and the address of
      // its values through the second. A tag unknown to libtiff counts as 1, and getting it then
      // writes nothing.
      return field && TIFFFieldPassCount(field) ? 2 : 1;
  }
}

}  // namespace

ICodec_TiffModule::ContextPtr CCodec_TiffModule::CreateDecoder(IQX_FileRead& stream) {
  // The destroyer calls back into this module, which must therefore outlive the context.
  return {CreateInitialized<CCodec_TiffContext>(stream, nullptr).release(),
          ContextDestroyer{this, &ICodec_TiffModule::DestroyDecoder}};
}

uint32_t CCodec_TiffModule::GetFrameCount(CCodec_TiffContext& context) {
  return TIFFNumberOfDirectories(context.Handle());
}

std::optional<HeapArray<TiffStrip>> CCodec_TiffModule::GetStripInfo(CCodec_TiffContext& context, uint16_t frame) {
  if (!context.SelectFrame(frame))
    return std::nullopt;
  TIFF* const file = context.Handle();
  const uint32_t count = TIFFIsTiled(file) ? TIFFNumberOfTiles(file) : TIFFNumberOfStrips(file);
  HeapArray<TiffStrip> strips;
  // Caps the table at one entry per byte of the file: with 1000 bytes, a header that claims 1001
  // strips is refused before the allocation.
  if (count > context.FileSize() || !strips.Allocate(count))
    return std::nullopt;
  for (uint32_t i = 0; i < count; ++i)
    strips[i] = {TIFFGetStrileOffset(file, i), TIFFGetStrileByteCount(file, i)};
  return strips;
}

std::optional<HeapBytes> CCodec_TiffModule::ReadRawData(CCodec_TiffContext& context, uint16_t frame) {
  const std::optional<HeapArray<TiffStrip>> strips = GetStripInfo(context, frame);
  if (!strips)
    return std::nullopt;
  CQX_CheckedUInt32 total;
  for (const TiffStrip& strip : *strips)
    total += strip.byte_count;
  HeapBytes data;
  if (total.Value() == 0 || total.Value() > context.FileSize() || !data.AllocateUninitialized(total))
    return std::nullopt;
  const auto read = TIFFIsTiled(context.Handle()) ? TIFFReadRawTile : TIFFReadRawStrip;
  uint8_t* next = data.data();
  // GetStripInfo has left the frame selected, so these reads go to it. The parts are packed
  // without gaps: sizes of 100, 0 and 50 fill 150 bytes, and the third part starts at 100.
  for (uint32_t i = 0; i < strips->size(); ++i) {
    const auto size = static_cast<tmsize_t>((*strips)[i].byte_count);
    if (size > 0 && read(context.Handle(), i, next, size) != size)
      return std::nullopt;
    next += size;
  }
  return data;
}

std::optional<TiffFrameInfo> CCodec_TiffModule::LoadFrameInfo(CCodec_TiffContext& context, uint16_t frame,
                                                              CQX_DIBAttribute* attribute) {
  if (!context.SelectFrame(frame))
    return std::nullopt;
  if (attribute)
    tiff_frame::ReadAttribute(context, *attribute);
  const TiffFrameInfo info{context.Field<uint32_t>(TIFFTAG_IMAGEWIDTH).value_or(0),
                           context.Field<uint32_t>(TIFFTAG_IMAGELENGTH).value_or(0),
                           context.Field<uint16_t>(TIFFTAG_SAMPLESPERPIXEL).value_or(1),
                           context.Field<uint16_t>(TIFFTAG_BITSPERSAMPLE).value_or(1)};
  // An absent tag compares as less than any height and is left alone. A larger value is cut to the
  // frame: with a height of 200, 4294967295 rows per strip become 200. This changes the directory
  // in memory, not the file.
  if (context.Field<uint32_t>(TIFFTAG_ROWSPERSTRIP) > info.height && !TIFFIsTiled(context.Handle()))
    TIFFSetField(context.Handle(), TIFFTAG_ROWSPERSTRIP, info.height);
  return info;
}

bool CCodec_TiffModule::Decode(CCodec_TiffContext& context, CQX_DIBitmap& bitmap) {
  return tiff_frame::ReadPixels(context, bitmap);
}

void CCodec_TiffModule::DestroyDecoder(CCodec_TiffContext* context) {
  delete context;
}

bool CCodec_TiffModule::EncodeFrames(IQX_FileStream& stream, std::span<const CQX_DIBSource* const> bitmaps,
                                     std::span<const CQX_DIBAttribute* const> attributes) {
  // Taken before anything can fail, so the profile is used up even when no frame gets written. The
  // exchange in the loop then gives it to the first frame only.
  std::span<const uint8_t> profile = std::exchange(pending_profile_, {});
  const ContextPtr context = bitmaps.empty() ? nullptr : CreateEncoder(stream, static_cast<uint32_t>(bitmaps.size()));
  if (!context)
    return false;
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    const CQX_DIBAttribute* attribute = i < attributes.size() ? attributes[i] : nullptr;
    if (!bitmaps[i] || !QxTiffEncodeFrame(*context, *bitmaps[i], attribute, std::exchange(profile, {})))
      return false;
  }
  return true;
}

ICodec_TiffModule::ContextPtr CCodec_TiffModule::CreateEncoder(IQX_FileStream& stream, uint32_t frame_count) {
  // One stream serves as input and output, since appending has to read what is already there.
  ContextPtr context(CreateInitialized<CCodec_TiffContext>(stream, &stream).release(),
                     ContextDestroyer{this, &ICodec_TiffModule::DestroyEncoder});
  if (context)
    context->frame_count = frame_count;
  return context;
}

bool CCodec_TiffModule::EncodeFrame(ContextPtr& context, const CQX_DIBSource& bitmap,
                                    const CQX_DIBAttribute* attribute) {
  // The profile is left empty here, so one set by SetIccProfile keeps waiting for EncodeFrames.
  // After a failure the pointer is null, and later calls return false.
  if (context && !QxTiffEncodeFrame(*context, bitmap, attribute, {}))
    context.reset();
  return context != nullptr;
}

void CCodec_TiffModule::DestroyEncoder(CCodec_TiffContext* context) {
  delete context;
}

bool CCodec_TiffModule::GetFieldDefaulted(CCodec_TiffContext& context, uint16_t frame, uint32_t tag, void* first,
                                          void* second) {
  // libtiff's getter is variadic and cannot check its pointers, so tags that need more are turned
  // away first: TIFFTAG_COLORMAP needs 3 and fails even with `second`.
  if (!first || !context.SelectFrame(frame) || CountPointers(context.Handle(), tag) > (second ? 2 : 1))
    return false;
  TIFFGetFieldDefaulted(context.Handle(), tag, first, second);
  return true;
}

bool CCodec_TiffModule::GetField(CCodec_TiffContext& context, uint16_t frame, uint32_t tag, void* value) {
  if (!value || !context.SelectFrame(frame) || CountPointers(context.Handle(), tag) > 1)
    return false;
  TIFFGetField(context.Handle(), tag, value);
  return true;
}

bool CCodec_TiffModule::SetIccProfile(std::span<const uint8_t> profile) {
  // An empty profile leaves an earlier one waiting.
  if (!profile.empty())
    pending_profile_ = profile;
  return !profile.empty();
}

// Kept in the context, so the choice holds for one open file and survives a change of frame.
void CCodec_TiffModule::SetKeepCmyk(CCodec_TiffContext& context, bool keep) {
  context.keep_cmyk = keep;
}
