#pragma once

#include <memory>
#include <optional>
#include <span>

#include "codec/jpeg/jpeg_types.h"
#include "codec/scanline_decoder.h"

class CQX_DIBSource;
class IQX_FileWrite;

// The state of one decoding. Whoever hands one out derives its own from this.
struct JpegContext {};

// What the JPEG module and an external provider both offer.
class JpegOperations {
 public:
  struct ContextFinisher {
    void operator()(JpegContext* context) const { owner->Finish(context); }
    JpegOperations* owner = nullptr;
  };
  using ContextPtr = std::unique_ptr<JpegContext, ContextFinisher>;

  virtual ~JpegOperations() = default;

  // `icc_profile` is left empty when the file has no complete one.
  virtual std::optional<JpegImageInfo> ReadImageInfo(std::span<const uint8_t> source, HeapBytes* icc_profile = nullptr,
                                                     CQX_DIBAttribute* attribute = nullptr) = 0;
  // Takes bitmaps of 8 bits per pixel or more, with a palette only QxFormat8bppRgb. CMYK is written inverted.
  virtual std::optional<HeapBytes> EncodeToMemory(const CQX_DIBSource& bitmap,
                                                  const JpegEncodeOptions& options = {}) = 0;

  // Decoding from pieces: Input, then ReadHeader until it is done, StartScanline until it succeeds, and ReadScanline
  // for each row. When a step wants more, the next Input must begin with the bytes of GetAvailInput.
  virtual ContextPtr Start() = 0;
  // What a ContextPtr does when it lets go.
  virtual void Finish(JpegContext* context) = 0;
  // The data is not copied.
  virtual void Input(JpegContext& context, std::span<const uint8_t> data) = 0;
  virtual JpegHeaderStatus ReadHeader(JpegContext& context, JpegImageInfo& info,
                                      CQX_DIBAttribute* attribute = nullptr) = 0;
  // A file of several scans is taken in whole by this step.
  [[nodiscard]] virtual bool StartScanline(JpegContext& context, int down_scale) = 0;
  // The row takes width * components bytes.
  [[nodiscard]] virtual bool ReadScanline(JpegContext& context, std::span<uint8_t> row) = 0;
  virtual std::span<const uint8_t> GetAvailInput(JpegContext& context) = 0;
};

// A JPEG implementation to be used in place of the built-in one.
class ICodec_JpegProvider : public JpegOperations {
 public:
  virtual JpegContext* CreateDecoder(std::span<const uint8_t> source, int width, int height, int components,
                                     bool color_transform) = 0;
  virtual void DestroyDecoder(JpegContext* decoder) = 0;
  virtual void DownScale(JpegContext& decoder, uint32_t width, uint32_t height) = 0;
  [[nodiscard]] virtual bool Rewind(JpegContext& decoder) = 0;
  virtual std::span<const uint8_t> ReadNextLine(JpegContext& decoder) = 0;
  virtual uint32_t GetConsumedBytes(JpegContext& decoder) = 0;
};

// DCTDecode and JPEG files (ITU-T T.81) in both directions. The caller's data is never written to.
class ICodec_JpegModule : public JpegOperations, public CQX_Object {
 public:
  // To be set before any decoding. The provider, which is not owned, then serves all but EncodeToStream.
  virtual void SetExternalProvider(ICodec_JpegProvider* provider) = 0;

  // Null unless the frame has at least the given size and components; the rows have the frame's components. An Adobe
  // marker overrides `color_transform`.
  virtual std::unique_ptr<ICodec_ScanlineDecoder> CreateDecoder(std::span<const uint8_t> source, int width, int height,
                                                                int components, bool color_transform) = 0;
  [[nodiscard]] virtual bool EncodeToStream(const CQX_DIBSource& bitmap, IQX_FileWrite& stream,
                                            const JpegEncodeOptions& options = {}) = 0;
};

class CCodec_JpegModule final : public ICodec_JpegModule {
 public:
  void SetExternalProvider(ICodec_JpegProvider* provider) override { provider_ = provider; }
  std::unique_ptr<ICodec_ScanlineDecoder> CreateDecoder(std::span<const uint8_t> source, int width, int height,
                                                        int components, bool color_transform) override;
  std::optional<JpegImageInfo> ReadImageInfo(std::span<const uint8_t> source, HeapBytes* icc_profile = nullptr,
                                             CQX_DIBAttribute* attribute = nullptr) override;
  bool EncodeToStream(const CQX_DIBSource& bitmap, IQX_FileWrite& stream,
                      const JpegEncodeOptions& options = {}) override;
  std::optional<HeapBytes> EncodeToMemory(const CQX_DIBSource& bitmap, const JpegEncodeOptions& options = {}) override;
  ContextPtr Start() override;
  void Finish(JpegContext* context) override;
  void Input(JpegContext& context, std::span<const uint8_t> data) override;
  JpegHeaderStatus ReadHeader(JpegContext& context, JpegImageInfo& info,
                              CQX_DIBAttribute* attribute = nullptr) override;
  bool StartScanline(JpegContext& context, int down_scale) override;
  bool ReadScanline(JpegContext& context, std::span<uint8_t> row) override;
  std::span<const uint8_t> GetAvailInput(JpegContext& context) override;

 private:
  ICodec_JpegProvider* provider_ = nullptr;
};
