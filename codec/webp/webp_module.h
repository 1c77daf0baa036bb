#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/memory/object.h"

class WebpContext;

struct WebpImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  // 3 for blue, green, red; 4 with alpha.
  uint32_t components = 0;
};

// Decodes WebP images (RFC 9649) that lie in memory. A context holds the pixels of one frame, as it is stored: the
// frames of an animation are not composed.
class ICodec_WebpModule : public CQX_Object {
 public:
  struct ContextDestroyer {
    void operator()(WebpContext* context) const { module->DestroyContext(context); }
    ICodec_WebpModule* module = nullptr;
  };
  using ContextPtr = std::unique_ptr<WebpContext, ContextDestroyer>;

  virtual ~ICodec_WebpModule() = default;

  // Decodes the first frame. The data must outlive the context.
  virtual ContextPtr CreateContext(std::span<const uint8_t> data) = 0;
  virtual uint32_t GetFrameCount(const WebpContext& context) const = 0;
  // Frames are numbered from 1. A frame that is damaged leaves the context without pixels.
  [[nodiscard]] virtual bool DecodeFrame(WebpContext& context, uint32_t frame) = 0;
  virtual WebpImageInfo GetImageInfo(const WebpContext& context) const = 0;
  // Copies the pixels, with zeros between the rows. False when there are none or they do not fit.
  [[nodiscard]] virtual bool Decode(const WebpContext& context, std::span<uint8_t> destination, size_t pitch) const = 0;
  // What a ContextPtr does when it lets go.
  virtual void DestroyContext(WebpContext* context) = 0;
};

class CCodec_WebpModule final : public ICodec_WebpModule {
 public:
  ContextPtr CreateContext(std::span<const uint8_t> data) override;
  uint32_t GetFrameCount(const WebpContext& context) const override;
  bool DecodeFrame(WebpContext& context, uint32_t frame) override;
  WebpImageInfo GetImageInfo(const WebpContext& context) const override;
  bool Decode(const WebpContext& context, std::span<uint8_t> destination, size_t pitch) const override;
  void DestroyContext(WebpContext* context) override;
};
