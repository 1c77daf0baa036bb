#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "codec/input_window.h"
#include "core/geometry/rect.h"
#include "core/memory/object.h"

class CCodec_GifDecompressor;
struct CQX_DIBAttribute;

// Palettes hold red, green and blue for each entry, and are empty when the file has none.
struct GifHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  // Kept by the context.
  std::span<const uint8_t> palette;
  uint8_t background_index = 0;
};

struct GifFrameControl {
  // In hundredths of a second.
  uint16_t delay = 0;
  bool waits_for_user = false;
  std::optional<uint8_t> transparent_index;
  uint8_t disposal_method = 0;
};

struct GifFrame {
  uint64_t data_position = 0;
  CQX_RectI rect;
  std::span<const uint8_t> palette;
  GifFrameControl control;
  bool is_interlaced = false;
};

// The caller's side of a decoding. It does the painting: nothing is composed for it.
class GifReceiver {
 public:
  virtual ~GifReceiver() = default;

  // The file offset of the block that was last given to SetInput.
  virtual uint64_t GetInputPosition() = 0;
  // Room for a frame's own palette, which must last as long as the context.
  virtual std::span<uint8_t> GetPaletteBuffer(size_t frame, size_t size) = 0;
  // The remaining input has been dropped; the next must start at the frame's data position.
  virtual bool OnFrameStart(const GifFrame& frame) = 0;
  // Counted from the top of the frame. An index may lie outside the palette.
  virtual void OnRow(uint32_t row, std::span<const uint8_t> indexes) = 0;
};

// Reads GIF files from pieces: first the header, then all frames are found, then any of them is decoded.
class ICodec_GifModule : public CQX_Object {
 public:
  struct ContextDestroyer {
    void operator()(CCodec_GifDecompressor* context) const { module->DestroyContext(context); }
    ICodec_GifModule* module = nullptr;
  };
  using ContextPtr = std::unique_ptr<CCodec_GifDecompressor, ContextDestroyer>;

  virtual ~ICodec_GifModule() = default;

  // Of any of the module's contexts.
  virtual const char* GetLastError() const = 0;
  virtual ContextPtr CreateContext(GifReceiver& receiver) = 0;
  // What a ContextPtr does when it lets go.
  virtual void DestroyContext(CCodec_GifDecompressor* context) = 0;
  virtual std::span<const uint8_t> GetRemainingInput(const CCodec_GifDecompressor& context) const = 0;
  // The block is not copied. An empty one tells the scan that a file without a trailer has ended.
  virtual void SetInput(CCodec_GifDecompressor& context, std::span<const uint8_t> block) = 0;
  [[nodiscard]] virtual ProgressiveStatus ReadHeader(CCodec_GifDecompressor& context, GifHeader& header) = 0;
  // Frames that do not fit the screen are passed over.
  [[nodiscard]] virtual ProgressiveStatus ScanFrames(CCodec_GifDecompressor& context, size_t& frame_count) = 0;
  [[nodiscard]] virtual ProgressiveStatus DecodeFrame(CCodec_GifDecompressor& context, size_t frame,
                                                      CQX_DIBAttribute* attribute = nullptr) = 0;
  virtual bool HasTransparency(const CCodec_GifDecompressor& context, size_t frame) const = 0;
};

class CCodec_GifModule final : public ICodec_GifModule {
 public:
  const char* GetLastError() const override { return error_text_; }
  ContextPtr CreateContext(GifReceiver& receiver) override;
  void DestroyContext(CCodec_GifDecompressor* context) override;
  std::span<const uint8_t> GetRemainingInput(const CCodec_GifDecompressor& context) const override;
  void SetInput(CCodec_GifDecompressor& context, std::span<const uint8_t> block) override;
  ProgressiveStatus ReadHeader(CCodec_GifDecompressor& context, GifHeader& header) override;
  ProgressiveStatus ScanFrames(CCodec_GifDecompressor& context, size_t& frame_count) override;
  ProgressiveStatus DecodeFrame(CCodec_GifDecompressor& context, size_t frame,
                                CQX_DIBAttribute* attribute = nullptr) override;
  bool HasTransparency(const CCodec_GifDecompressor& context, size_t frame) const override;

 private:
  const char* error_text_ = "";
};
