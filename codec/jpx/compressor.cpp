/*
 * Encodes a bitmap as a bare JPEG 2000 codestream with OpenJPEG. Compress checks the geometry,
 * copies the pixels into one plane per component, translates the settings, and then sets up,
 * starts, runs and ends the encoder in the order the library requires. The library hands its
 * output to Append, which adds it to the caller's buffer. Comments are inserted into the finished
 * codestream afterwards; that step looks for the size marker at the start of the buffer, so the
 * buffer must come in empty.
 */
#include "codec/jpx/compressor.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "codec/jpx/boxes.h"
#include "codec/jpx/library_handles.h"
#include "core/io/byte_order.h"
#include "graphics/bitmap/dib_source.h"

namespace jpx {
namespace {

// Quality 1 to 100 stands for a peak signal-to-noise ratio of 20 to 55 dB.
constexpr float kLowestDecibels = 20;
constexpr float kDecibelsPerQuality = 0.35f;

// Decides two things that must agree: whether FillImage swaps the colour bytes, and whether
// MakeParameters may ask for the component transform, which expects red first.
bool IsBlueFirst(const CQX_DIBSource& source) {
  return source.GetBpp() >= 24 && !source.IsCmyk() && !IsComponentFormat(source.GetFormat());
}

bool FillImage(const CQX_DIBSource& source, opj_image_t& image) {
  const size_t width = source.GetWidth(), step = BytesPerPixel(source.GetFormat());
  for (int y = 0; y < source.GetHeight(); ++y) {
    const uint8_t* row = source.GetScanline(y);
    if (!row)
      return false;
    for (size_t component = 0; component < image.numcomps; ++component) {
      // The planes have no padding between rows, so row y starts at y * width; width is a size_t,
      // which keeps the product out of int.
      int32_t* samples = image.comps[component].data + y * width;
      // Red, component 0, is read from byte 2 and blue from byte 0, while a fourth component stays
      // at byte 3. A step of 0 means pixels smaller than a byte, which are read as single bits.
      const size_t byte = IsBlueFirst(source) && component < 3 ? 2 - component : component;
      for (size_t x = 0; x < width; ++x)
        samples[x] = step ? row[x * step + byte] : GetRowBit(row, x);
    }
  }
  return true;
}

ImagePtr CreateImage(const JpxEncodeSettings& settings) {
  opj_image_cmptparm_t component = {};
  // A step of 1 both ways: no component is subsampled.
  component.dx = component.dy = 1;
  component.w = settings.source->GetWidth();
  component.h = settings.source->GetHeight();
  component.x0 = settings.image_offset.x;
  component.y0 = settings.image_offset.y;
  component.prec = settings.bits_per_component;
  std::vector components(settings.components, component);
  ImagePtr image(opj_image_create(settings.components, components.data(), OPJ_CLRSPC_UNSPECIFIED));
  if (image) {
    // The bounds lie on the reference grid, with the end exclusive: offset 10 and width 100 give
    // 10 to 110.
    image->x0 = component.x0;
    image->y0 = component.y0;
    image->x1 = component.x0 + component.w;
    image->y1 = component.y0 + component.h;
  }
  return image;
}

// A.5.1: the first tile must hold the image's first pixel.
bool FitsGrid(uint32_t image_offset, int length, uint32_t tile_offset, uint32_t tile_size) {
  // Works on one axis. With a tile size of 64, an image offset of 100 fails for tile offset 0 but
  // passes for 64, as 36 < 64. The comparison of the offsets comes before their subtraction, which
  // would wrap otherwise. INT32_MAX is the limit because the values are later cast to int.
  return RangeFits(image_offset, length, INT32_MAX) && tile_offset <= image_offset &&
         (tile_size == 0 || (image_offset - tile_offset < tile_size && RangeFits(tile_offset, tile_size, INT32_MAX)));
}

// No level may shrink a tile to nothing. Wavelets only make 1-bit samples larger, and overflow their guard bits.
int CountLevels(const JpxEncodeSettings& settings) {
  if (settings.bits_per_component == 1)
    return 0;
  auto shortest = static_cast<uint32_t>(std::min(settings.source->GetWidth(), settings.source->GetHeight()));
  if (settings.tile_size.x)
    shortest = std::min({shortest, settings.tile_size.x, settings.tile_size.y});
  // A shortest side of 100 has bit width 7 and so allows 6 levels: 100 halved six times is still
  // 1.
  return static_cast<int>(std::min<uint32_t>(settings.levels, std::bit_width(shortest) - 1));
}

// The last layer meets the goal; each one before it is coarser.
void SetLayers(const JpxEncodeSettings& settings, opj_cparameters_t& parameters) {
  const auto layers = static_cast<int>(settings.layers);
  parameters.tcp_numlayers = layers;
  // A target size takes precedence over quality.
  if (settings.quality && !settings.target_size) {
    parameters.cp_fixed_quality = 1;
    // Quality 100 gives 55 dB. Three layers then aim at 4/6, 5/6 and 6/6 of that: about 36.7, 45.8
    // and 55.
    const float decibels = kLowestDecibels + kDecibelsPerQuality * static_cast<float>(settings.quality);
    for (int i = 0; i < layers; ++i)
      parameters.tcp_distoratio[i] = decibels * static_cast<float>(layers + i + 1) / static_cast<float>(2 * layers);
    return;
  }
  parameters.cp_disto_alloc = 1;
  // Starting with 1.0 makes the whole product a double, so large images cannot overflow an int.
  const double raw_size = 1.0 * settings.source->GetWidth() * settings.source->GetHeight() * settings.components *
                          settings.bits_per_component / 8;
  const double ratio = settings.target_size ? std::max(raw_size / settings.target_size, 1.0) : 1;
  // The ratios fall with the squares: three layers at a ratio of 10 get 90, 40 and 10. There must
  // be at least one layer, since the last is indexed below.
  for (int i = 0; i < layers; ++i)
    parameters.tcp_rates[i] = static_cast<float>(ratio * (layers - i) * (layers - i));
  // A ratio of 0 keeps every coding pass.
  if (!settings.target_size)
    parameters.tcp_rates[layers - 1] = 0;
}

opj_cparameters_t MakeParameters(const JpxEncodeSettings& settings) {
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.irreversible = settings.filter == JpxFilter::Irreversible;
  // The library counts resolutions, one more than the number of wavelet levels.
  parameters.numresolution = CountLevels(settings) + 1;
  // Cast by value, so the settings' enumeration must number the orders as OpenJPEG does.
  parameters.prog_order = static_cast<OPJ_PROG_ORDER>(settings.progression_order);
  // The transform separates brightness from colour in RGB. Samples in sYCC or Lab are separated
  // already and must not go through it.
  parameters.tcp_mct = static_cast<char>(IsBlueFirst(*settings.source) && settings.color_space != JpxColorSpace::Sycc &&
                                         settings.color_space != JpxColorSpace::Lab);
  if (settings.tile_size.x) {
    parameters.tile_size_on = OPJ_TRUE;
    parameters.cp_tdx = static_cast<int>(settings.tile_size.x);
    parameters.cp_tdy = static_cast<int>(settings.tile_size.y);
  }
  parameters.cp_tx0 = static_cast<int>(settings.tile_offset.x);
  parameters.cp_ty0 = static_cast<int>(settings.tile_offset.y);
  if (settings.code_block_size.x) {
    parameters.cblockw_init = static_cast<int>(settings.code_block_size.x);
    parameters.cblockh_init = static_cast<int>(settings.code_block_size.y);
  }
  SetLayers(settings, parameters);
  return parameters;
}

// The stream's write callback. It reports the full size or failure, never a partial write.
OPJ_SIZE_T Append(void* data, OPJ_SIZE_T size, void* buffer) {
  return static_cast<CQX_ByteBuffer*>(buffer)->AppendBlock(data, size) ? size : kStreamFailure;
}

// A.9.2. The size marker must stay the first.
JpxStatus InsertComments(const JpxEncodeSettings& settings, CQX_ByteBuffer& codestream) {
  constexpr int kSizeMarkerLengthOffset = 4;
  // The length field counts itself but not its marker, so adding it to its own offset gives the
  // first byte after the segment. For three components that is 4 + 47 = 51.
  int position = kSizeMarkerLengthOffset + LoadBigEndian<uint16_t>(codestream.data() + kSizeMarkerLengthOffset);
  for (const std::span<const uint8_t> comment : settings.lists.comments) {
    uint8_t header[] = {0xFF, 0x64, 0, 0, 0, 1};
    // Counts the length field, the two bytes after it and the text, but not the marker: 10 bytes
    // of text give 14, and the segment takes 16. The longest text is therefore 65531 bytes.
    const size_t length = sizeof header - 2 + comment.size();
    if (length > UINT16_MAX)
      return JpxStatus::InvalidSetting;
    StoreBigEndian(header + 2, static_cast<uint16_t>(length));
    // Text first, then the header at the same position, which pushes the text back. Moving the
    // position past both keeps the comments in their given order.
    codestream.InsertBlock(position, comment.data(), comment.size());
    codestream.InsertBlock(position, header, sizeof header);
    position += static_cast<int>(length) + 2;
  }
  return codestream.Ok() ? JpxStatus::Ok : JpxStatus::OutOfMemory;
}

}  // namespace

JpxStatus Compress(const JpxEncodeSettings& settings, CQX_ByteBuffer& codestream) {
  const CQX_DIBSource& source = *settings.source;
  if (!FitsGrid(settings.image_offset.x, source.GetWidth(), settings.tile_offset.x, settings.tile_size.x) ||
      !FitsGrid(settings.image_offset.y, source.GetHeight(), settings.tile_offset.y, settings.tile_size.y))
    return JpxStatus::InvalidSetting;
  const ImagePtr image = CreateImage(settings);
  const CodecPtr codec(opj_create_compress(OPJ_CODEC_J2K));
  const StreamPtr stream(opj_stream_create(kStreamBufferSize, OPJ_FALSE));
  if (!image || !codec || !stream)
    return JpxStatus::OutOfMemory;
  if (!FillImage(source, *image))
    return JpxStatus::ReadFailed;
  // No free function is passed, because the buffer belongs to the caller and outlives the stream.
  opj_stream_set_user_data(stream.get(), &codestream, nullptr);
  opj_stream_set_write_function(stream.get(), Append);
  opj_cparameters_t parameters = MakeParameters(settings);
  if (!opj_setup_encoder(codec.get(), &parameters, image.get()) ||
      !opj_start_compress(codec.get(), image.get(), stream.get()))
    return JpxStatus::InvalidSetting;
  // Ending flushes what the stream still holds, so it must come before the comments are inserted.
  // A buffer that cannot grow during these calls shows up as WriteFailed.
  if (!opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
    return JpxStatus::WriteFailed;
  return InsertComments(settings, codestream);
}

}  // namespace jpx
