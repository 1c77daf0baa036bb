/*
 * Decodes WebP files in memory with libwebp. CreateContext checks the header, sets up a demuxer
 * over the caller's bytes and decodes frame 1; DecodeFrame replaces the pixels with those of
 * another frame. GetImageInfo and Decode then serve the frame held in the context, without
 * decoding again.
 */
#include "codec/webp/webp_module.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>

#include "core/io/byte_order.h"
#include "core/memory/heap_array.h"

class WebpContext : public CQX_Object {
 public:
  std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer{nullptr, WebPDemuxDelete};
  WebpImageInfo info;
  // Rows without padding.
  HeapBytes pixels;
};

namespace {

bool HasWebpHeader(std::span<const uint8_t> data) {
  constexpr size_t kChunkHeaderSize = 8;
  // The length test comes first, because the reads need 12 bytes and the subtraction would wrap
  // below 8.
  return data.size() >= kChunkHeaderSize + 4 && QxMemCompare(data.data(), "RIFF", 4) == 0 &&
         QxMemCompare(&data[kChunkHeaderSize], "WEBP", 4) == 0 &&
         LoadLittleEndian<uint32_t>(&data[4]) >= data.size() - kChunkHeaderSize;
}

bool DecodePixels(const WebPIterator& frame, WebpContext& context) {
  const WebpImageInfo info{static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height),
                           frame.has_alpha ? 4u : 3u};
  WebPDecoderConfig config;
  HeapBytes pixels;
  if (!WebPInitDecoderConfig(&config) ||
      !pixels.AllocateUninitialized(CheckedSize(info.width) * info.height * info.components))
    return false;
  config.options.use_threads = 1;
  config.output.colorspace = frame.has_alpha ? MODE_BGRA : MODE_BGR;
  config.output.is_external_memory = 1;
  // libwebp writes straight into `pixels`, with no gap between rows: 100 pixels with alpha take
  // 400 bytes a row.
  config.output.u.RGBA = {pixels.data(), static_cast<int>(info.width * info.components), pixels.size()};
  // The buffer was sized from the demuxer's numbers, so an image that decodes to other dimensions
  // is refused. The context changes only after these checks.
  if (WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) != VP8_STATUS_OK ||
      config.output.width != frame.width || config.output.height != frame.height)
    return false;
  context.info = info;
  context.pixels = std::move(pixels);
  return true;
}

}  // namespace

ICodec_WebpModule::ContextPtr CCodec_WebpModule::CreateContext(std::span<const uint8_t> data) {
  ContextPtr context(HasWebpHeader(data) ? QxTryMakeUnique<WebpContext>().release() : nullptr, ContextDestroyer{this});
  if (!context)
    return nullptr;
  const WebPData file{data.data(), data.size()};
  context->demuxer.reset(WebPDemux(&file));
  return context->demuxer && DecodeFrame(*context, 1) ? std::move(context) : nullptr;
}

uint32_t CCodec_WebpModule::GetFrameCount(const WebpContext& context) const {
  return WebPDemuxGetI(context.demuxer.get(), WEBP_FF_FRAME_COUNT);
}

bool CCodec_WebpModule::DecodeFrame(WebpContext& context, uint32_t frame) {
  WebPIterator iterator;
  // libwebp would take 0 for the last frame.
  if (frame == 0 || !WebPDemuxGetFrame(context.demuxer.get(), static_cast<int>(frame), &iterator))
    return false;
  const std::unique_ptr<WebPIterator, decltype(&WebPDemuxReleaseIterator)> owner(&iterator, WebPDemuxReleaseIterator);
  // Cleared once the frame is found: a number out of range keeps the earlier pixels, while a
  // failed decode leaves none.
  context.info = {};
  context.pixels.Reset();
  return DecodePixels(iterator, context);
}

WebpImageInfo CCodec_WebpModule::GetImageInfo(const WebpContext& context) const {
  return context.info;
}

bool CCodec_WebpModule::Decode(const WebpContext& context, std::span<uint8_t> destination, size_t pitch) const {
  const size_t row_size = size_t{context.info.width} * context.info.components;
  // Pixels that are not empty make row_size, and so pitch, nonzero before the division. Dividing
  // avoids an overflow in pitch * height. The last row needs its full pitch too: 10 rows at a
  // pitch of 400 take 4000 bytes.
  if (context.pixels.empty() || pitch < row_size || destination.size() / pitch < context.info.height)
    return false;
  for (size_t y = 0; y < context.info.height; ++y) {
    const std::span<uint8_t> row = destination.subspan(y * pitch, pitch);
    std::fill(std::copy_n(&context.pixels[y * row_size], row_size, row.begin()), row.end(), 0);
  }
  return true;
}

// The header only declares WebpContext, so the delete stands here, where its destructor is known.
void CCodec_WebpModule::DestroyContext(WebpContext* context) {
  delete context;
}
