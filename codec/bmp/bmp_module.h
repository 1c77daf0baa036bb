#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "codec/input_window.h"
#include "core/memory/object.h"

class CCodec_BmpDecompressor;
struct CQX_DIBAttribute;

struct BmpHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  bool is_top_down = false;
  // 1 for palette indexes, 3 for blue, green, red. Without bit fields the byte after those is whatever the file holds.
  uint32_t components = 0;
  // 0xRRGGBB below the file's reserved byte; kept by the context. An index may lie outside it.
  std::span<const uint32_t> palette;
};

// The caller's side of a decoding.
class BmpReceiver {
 public:
  virtual ~BmpReceiver() = default;

  // The remaining input has been dropped; the next must start at this offset of the file.
  virtual bool SeekInput(uint32_t offset) = 0;
  // Rows come in the file's order, numbered from the top and padded to four bytes. Run-length data may omit the last.
  virtual void OnRow(uint32_t row, std::span<const uint8_t> pixels) = 0;
};

// Reads Windows and OS/2 bitmap files from pieces.
class ICodec_BmpModule : public CQX_Object {
 public:
  struct ContextDestroyer {
    void operator()(CCodec_BmpDecompressor* context) const { module->DestroyContext(context); }
    ICodec_BmpModule* module = nullptr;
  };
  using ContextPtr = std::unique_ptr<CCodec_BmpDecompressor, ContextDestroyer>;

  virtual ~ICodec_BmpModule() = default;

  // Of any of the module's contexts.
  virtual const char* GetLastError() const = 0;
  virtual ContextPtr CreateContext(BmpReceiver& receiver) = 0;
  // What a ContextPtr does when it lets go.
  virtual void DestroyContext(CCodec_BmpDecompressor* context) = 0;
  virtual std::span<const uint8_t> GetRemainingInput(const CCodec_BmpDecompressor& context) const = 0;
  // The block is not copied.
  virtual void SetInput(CCodec_BmpDecompressor& context, std::span<const uint8_t> block) = 0;
  [[nodiscard]] virtual ProgressiveStatus ReadHeader(CCodec_BmpDecompressor& context, BmpHeader& header,
                                                     CQX_DIBAttribute* attribute = nullptr) = 0;
  [[nodiscard]] virtual ProgressiveStatus DecodeImage(CCodec_BmpDecompressor& context) = 0;
};

class CCodec_BmpModule final : public ICodec_BmpModule {
 public:
  const char* GetLastError() const override { return error_text_; }
  ContextPtr CreateContext(BmpReceiver& receiver) override;
  void DestroyContext(CCodec_BmpDecompressor* context) override;
  std::span<const uint8_t> GetRemainingInput(const CCodec_BmpDecompressor& context) const override;
  void SetInput(CCodec_BmpDecompressor& context, std::span<const uint8_t> block) override;
  ProgressiveStatus ReadHeader(CCodec_BmpDecompressor& context, BmpHeader& header,
                               CQX_DIBAttribute* attribute = nullptr) override;
  ProgressiveStatus DecodeImage(CCodec_BmpDecompressor& context) override;

 private:
  const char* error_text_ = "";
};
