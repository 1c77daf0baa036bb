#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "codec/png/png_types.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"
#include "core/memory/release_ptr.h"
#include "core/text/wide_char.h"

class CQX_DIBSource;
class IQX_FileRead;
class IQX_FileWrite;

// Reads one PNG image. Choose the conversions, call ApplyTransforms, then read; the getters describe the rows as they
// will be delivered. It must not outlive its module, which keeps the error text.
class ICodec_PngDecoder : public CQX_Object {
 public:
  virtual ~ICodec_PngDecoder() = default;

  // Adds the pixels of the passes not read yet, up to `pass`, to the destination. Going backwards restarts the
  // decoding; asking for the same row twice in a row is an error.
  [[nodiscard]] virtual bool ReadRow(int pass, int line, std::span<uint8_t> destination) = 0;
  // All rows, GetRowSize() bytes apart and kept by the decoder; empty on failure.
  virtual std::span<const uint8_t> ReadImage() = 0;

  // -1 after a restart has failed.
  virtual int GetPassCount() = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual int GetChannelCount() const = 0;
  virtual int GetBitDepth() const = 0;
  virtual size_t GetRowSize() const = 0;
  virtual PngColorType GetColorType() const = 0;

  // 1.0 unless set, which makes the samples linear.
  virtual void SetGamma(double screen_gamma) = 0;
  virtual void SetTransforms(const PngTransforms& transforms) = 0;
  virtual void SetFiller(PngFillerPosition position, uint32_t value) = 0;
  // From the lowest byte: gray, red, green, blue. Without one, alpha is laid over the file's background if it has any.
  virtual void SetBackground(uint32_t color) = 0;
  [[nodiscard]] virtual bool ApplyTransforms() = 0;

  // Both are valid until the decoding restarts.
  virtual std::span<const PngPaletteEntry> GetPalette() const = 0;
  virtual std::optional<PngTransparency> GetTransparency() const = 0;
};

// The state of one decoding from pieces.
class PngContext;

// PNG files (ISO/IEC 15948) in both directions. One thread uses the module at a time.
class ICodec_PngModule : public CQX_Object {
 public:
  struct ContextFinisher {
    void operator()(PngContext* context) const { module->Finish(context); }
    ICodec_PngModule* module = nullptr;
  };
  using ContextPtr = std::unique_ptr<PngContext, ContextFinisher>;
  using DecoderPtr = std::unique_ptr<ICodec_PngDecoder>;

  virtual ~ICodec_PngModule() = default;

  // A stream or data that the decoder does not own must outlive it.
  virtual DecoderPtr CreateDecoder(IQX_FileRead& stream, CQX_DIBAttribute* attribute = nullptr) = 0;
  virtual DecoderPtr CreateDecoder(ReleasePtr<IQX_FileRead> stream, CQX_DIBAttribute* attribute = nullptr) = 0;
  virtual DecoderPtr CreateDecoderFromMemory(std::span<const uint8_t> data, CQX_DIBAttribute* attribute = nullptr) = 0;
  virtual DecoderPtr CreateDecoderFromPath(const QxWChar* path, CQX_DIBAttribute* attribute = nullptr) = 0;
  virtual DecoderPtr CreateDecoderFromPath(const char* path, CQX_DIBAttribute* attribute = nullptr) = 0;

  // Takes bitmaps of 1 and 8 bits, QxFormatRgb, QxFormatRgb32 and QxFormatArgb.
  [[nodiscard]] virtual bool Encode(const CQX_DIBSource& bitmap, IQX_FileWrite& stream,
                                    const PngEncodeOptions& options = {}) = 0;
  virtual std::optional<HeapBytes> EncodeToMemory(const CQX_DIBSource& bitmap,
                                                  const PngEncodeOptions& options = {}) = 0;
  // A failure leaves the path as it was.
  [[nodiscard]] virtual bool EncodeToFile(const CQX_DIBSource& bitmap, const QxWChar* path,
                                          const PngEncodeOptions& options = {}) = 0;
  [[nodiscard]] virtual bool EncodeToFile(const CQX_DIBSource& bitmap, const char* path,
                                          const PngEncodeOptions& options = {}) = 0;
  // For the next encoding only, and not copied. False for an empty profile.
  virtual bool SetIccProfile(std::span<const uint8_t> profile) = 0;

  // The message of the last failure of the module, its decoders or its contexts.
  virtual const char* GetLastError() const = 0;

  virtual ContextPtr Start(PngReceiver& receiver) = 0;
  // What a ContextPtr does when it lets go.
  virtual void Finish(PngContext* context) = 0;
  // Fills the attribute record only when the receiver has refused the header, which is how to read no more than that.
  [[nodiscard]] virtual bool Input(PngContext& context, std::span<const uint8_t> data,
                                   CQX_DIBAttribute* attribute = nullptr) = 0;
  // On by default.
  virtual void SetApplyGamma(PngContext& context, bool apply) = 0;
};

// A terminated message.
using PngErrorText = std::array<char, 256>;

class CCodec_PngModule final : public ICodec_PngModule {
 public:
  DecoderPtr CreateDecoder(IQX_FileRead& stream, CQX_DIBAttribute* attribute = nullptr) override;
  DecoderPtr CreateDecoder(ReleasePtr<IQX_FileRead> stream, CQX_DIBAttribute* attribute = nullptr) override;
  DecoderPtr CreateDecoderFromMemory(std::span<const uint8_t> data, CQX_DIBAttribute* attribute = nullptr) override;
  DecoderPtr CreateDecoderFromPath(const QxWChar* path, CQX_DIBAttribute* attribute = nullptr) override;
  DecoderPtr CreateDecoderFromPath(const char* path, CQX_DIBAttribute* attribute = nullptr) override;
  bool Encode(const CQX_DIBSource& bitmap, IQX_FileWrite& stream, const PngEncodeOptions& options = {}) override;
  std::optional<HeapBytes> EncodeToMemory(const CQX_DIBSource& bitmap, const PngEncodeOptions& options = {}) override;
  bool EncodeToFile(const CQX_DIBSource& bitmap, const QxWChar* path, const PngEncodeOptions& options = {}) override;
  bool EncodeToFile(const CQX_DIBSource& bitmap, const char* path, const PngEncodeOptions& options = {}) override;
  bool SetIccProfile(std::span<const uint8_t> profile) override;
  const char* GetLastError() const override { return error_text_.data(); }
  ContextPtr Start(PngReceiver& receiver) override;
  void Finish(PngContext* context) override;
  bool Input(PngContext& context, std::span<const uint8_t> data, CQX_DIBAttribute* attribute = nullptr) override;
  void SetApplyGamma(PngContext& context, bool apply) override;

 private:
  template <class Char>
  DecoderPtr OpenPath(const Char* path, CQX_DIBAttribute* attribute);

  PngErrorText error_text_{};
  std::span<const uint8_t> pending_profile_;
};
