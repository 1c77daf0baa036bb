#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "codec/jpx/jpx_types.h"
#include "codec/scanline_decoder.h"
#include "core/memory/object.h"

class CCodec_JpxDecoder;
class IQX_Pause;

// Decodes JPEG 2000 files and bare codestreams (ISO/IEC 15444-1) to 8-bit samples. Depths of 2 to 7 bits are shifted
// to the top of their byte, 1-bit samples stay 0 and 1, and colour arrives as blue, green, red.
//
// A component map gives each component its place in the pixel, and counts only with raw components; components past
// its end keep theirs.
class ICodec_JpxModule : public CQX_Object {
 public:
  struct DecoderDestroyer {
    void operator()(CCodec_JpxDecoder* decoder) const { module->DestroyDecoder(decoder); }
    ICodec_JpxModule* module = nullptr;
  };
  using DecoderPtr = std::unique_ptr<CCodec_JpxDecoder, DecoderDestroyer>;

  virtual ~ICodec_JpxModule() = default;

  // The size at which the next images will be drawn, so that large ones can be decoded smaller; 0 for their own.
  virtual void SetOptions(int target_width, int target_height) = 0;
  // The data must outlive the decoder.
  virtual DecoderPtr CreateDecoder(std::span<const uint8_t> data, JpxDecodeFlags flags) = 0;
  // The decoder must outlive the result, and do nothing else meanwhile.
  virtual std::unique_ptr<ICodec_ScanlineDecoder> CreateScanlineDecoder(CCodec_JpxDecoder& decoder, size_t pitch,
                                                                        std::span<const uint8_t> component_map) = 0;
  // Nothing when the output component count is 0.
  virtual std::optional<JpxImageInfo> GetImageInfo(const CCodec_JpxDecoder& decoder) const = 0;
  // The most bytes that decoding holds at once, through a scanline decoder of `pitch`, besides the row it returns.
  virtual uint64_t GetHeldBytes(const CCodec_JpxDecoder& decoder, size_t pitch) const = 0;
  virtual uint32_t GetDownScaleFactor(const CCodec_JpxDecoder& decoder) const = 0;
  // Binds the destination for ContinueDecode. One with fewer rows than the image is filled round and round.
  [[nodiscard]] virtual bool PrepareDecode(CCodec_JpxDecoder& decoder, std::span<uint8_t> destination, size_t pitch,
                                           std::span<const uint8_t> component_map) = 0;
  [[nodiscard]] virtual JpxProgress ContinueDecode(CCodec_JpxDecoder& decoder, IQX_Pause* pause) = 0;
  // The two above in one step.
  [[nodiscard]] virtual bool Decode(CCodec_JpxDecoder& decoder, std::span<uint8_t> destination, size_t pitch,
                                    std::span<const uint8_t> component_map) = 0;
  // What a DecoderPtr does when it lets go.
  virtual void DestroyDecoder(CCodec_JpxDecoder* decoder) = 0;
  virtual JpxColorSpace GetColorSpaceCode(const CCodec_JpxDecoder& decoder) const = 0;
  // To be called before the destination is bound.
  virtual void SetOutputComponents(CCodec_JpxDecoder& decoder, uint32_t count) = 0;
};

class CCodec_JpxModule final : public ICodec_JpxModule {
 public:
  void SetOptions(int target_width, int target_height) override;
  DecoderPtr CreateDecoder(std::span<const uint8_t> data, JpxDecodeFlags flags) override;
  std::unique_ptr<ICodec_ScanlineDecoder> CreateScanlineDecoder(CCodec_JpxDecoder& decoder, size_t pitch,
                                                                std::span<const uint8_t> component_map) override;
  std::optional<JpxImageInfo> GetImageInfo(const CCodec_JpxDecoder& decoder) const override;
  uint64_t GetHeldBytes(const CCodec_JpxDecoder& decoder, size_t pitch) const override;
  uint32_t GetDownScaleFactor(const CCodec_JpxDecoder& decoder) const override;
  bool PrepareDecode(CCodec_JpxDecoder& decoder, std::span<uint8_t> destination, size_t pitch,
                     std::span<const uint8_t> component_map) override;
  JpxProgress ContinueDecode(CCodec_JpxDecoder& decoder, IQX_Pause* pause) override;
  bool Decode(CCodec_JpxDecoder& decoder, std::span<uint8_t> destination, size_t pitch,
              std::span<const uint8_t> component_map) override;
  void DestroyDecoder(CCodec_JpxDecoder* decoder) override;
  JpxColorSpace GetColorSpaceCode(const CCodec_JpxDecoder& decoder) const override;
  void SetOutputComponents(CCodec_JpxDecoder& decoder, uint32_t count) override;

 private:
  int target_width_ = 0;
  int target_height_ = 0;
};
