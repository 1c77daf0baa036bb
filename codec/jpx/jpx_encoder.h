#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "codec/jpx/encode_settings.h"
#include "core/geometry/rect.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"
#include "core/text/byte_string.h"

class IQX_FileWrite;
struct CQX_DIBAttribute;

// Writes one bitmap as JPEG 2000 (ISO/IEC 15444-1), without loss unless a quality or a size is asked for. A setter
// answers false for a value that it refuses. The source, the profile and the items' data must outlive the encoding.
class ICodec_JpxEncoder : public CQX_Object {
 public:
  virtual ~ICodec_JpxEncoder() = default;

  // The text of the last failure or warning.
  virtual const CQX_ByteString& GetMessage() const = 0;

  // Three ways to limit the size, of which the rate wins over the ratio, and the ratio over the size.
  virtual bool SetRate(float bits_per_pixel) = 0;
  virtual bool SetTargetSize(uint32_t bytes) = 0;
  virtual bool SetCompressionRatio(float ratio) = 0;
  // From 1 to 100; counts only while the size is not limited.
  virtual bool SetQuality(int quality) = 0;
  virtual bool SetWeightingLevel(uint32_t level) = 0;
  // True forgets the quality and the limits on size.
  virtual void SetLossless(bool lossless) = 0;
  // Lowered for an image that is too small for so many.
  virtual bool SetLevels(uint16_t levels) = 0;
  virtual void SetEncodingAccuracy(bool accurate) = 0;
  virtual bool SetProgressionOrder(uint32_t order) = 0;
  virtual bool SetLayers(int layers) = 0;
  virtual void SetProperty16(uint8_t value) = 0;
  virtual void SetResolution(uint32_t x_dpi, uint32_t y_dpi, bool for_display) = 0;
  virtual bool SetFileFormat(JpxFileFormat format) = 0;
  // In thousandths of the image. Regions of interest cannot be coded: the encoding says so and goes on without them.
  virtual bool SetRoiRect(const CQX_RectI& rect) = 0;
  virtual bool AddRoi(const JpxRegion& region) = 0;
  virtual bool SetRoiEnhancement(uint16_t enhancement) = 0;
  // After SetSource, which chooses one. Icc and Lab take the profile and the description below.
  virtual bool SetColorSpace(JpxColorSpace space) = 0;
  virtual bool SetIccProfile(std::span<const uint8_t> profile) = 0;
  virtual bool SetColorDescription(const JpxLabDescription& description) = 0;
  virtual bool SetImageOffset(uint32_t x, uint32_t y) = 0;
  virtual bool SetTileSize(uint32_t width, uint32_t height) = 0;
  virtual bool SetTileOffset(uint32_t x, uint32_t y) = 0;
  virtual void SetProperty67(uint8_t value) = 0;
  virtual bool AddPrecinct(uint16_t width_exponent, uint16_t height_exponent, int level) = 0;
  virtual bool SetCodeBlockSize(uint32_t width, uint32_t height) = 0;
  // An intellectual property box, an XML box, a UUID box, a UUID info box and a comment in the codestream.
  virtual bool AddItemA(std::span<const uint8_t> data) = 0;
  virtual bool AddItemB(std::span<const uint8_t> data) = 0;
  virtual bool AddUuidItem(const JpxUuid& identifier, std::span<const uint8_t> data) = 0;
  virtual bool AddUuidListItem(std::span<const JpxUuid> identifiers, std::span<const uint8_t> url) = 0;
  virtual bool AddItemC(std::span<const uint8_t> data) = 0;
  virtual bool SetAuxiliaryStream(IQX_FileStream* stream) = 0;
  [[nodiscard]] virtual bool SetSource(const CQX_DIBSource& source) = 0;

  // Appends the file, and writes nothing unless the bitmap could be encoded.
  [[nodiscard]] virtual bool EncodeTo(IQX_FileWrite& output) = 0;
  virtual std::optional<HeapBytes> Encode(const CQX_DIBAttribute* attribute = nullptr) = 0;
};

class CJPX_Encoder final : public ICodec_JpxEncoder {
 public:
  // Null for an empty bitmap.
  static std::unique_ptr<ICodec_JpxEncoder> Create(const CQX_DIBSource& source);

  const CQX_ByteString& GetMessage() const override;
  bool SetRate(float bits_per_pixel) override;
  bool SetTargetSize(uint32_t bytes) override;
  bool SetCompressionRatio(float ratio) override;
  bool SetQuality(int quality) override;
  bool SetWeightingLevel(uint32_t level) override;
  void SetLossless(bool lossless) override;
  bool SetLevels(uint16_t levels) override;
  void SetEncodingAccuracy(bool accurate) override;
  bool SetProgressionOrder(uint32_t order) override;
  bool SetLayers(int layers) override;
  void SetProperty16(uint8_t value) override;
  void SetResolution(uint32_t x_dpi, uint32_t y_dpi, bool for_display) override;
  bool SetFileFormat(JpxFileFormat format) override;
  bool SetRoiRect(const CQX_RectI& rect) override;
  bool AddRoi(const JpxRegion& region) override;
  bool SetRoiEnhancement(uint16_t enhancement) override;
  bool SetColorSpace(JpxColorSpace space) override;
  bool SetIccProfile(std::span<const uint8_t> profile) override;
  bool SetColorDescription(const JpxLabDescription& description) override;
  bool SetImageOffset(uint32_t x, uint32_t y) override;
  bool SetTileSize(uint32_t width, uint32_t height) override;
  bool SetTileOffset(uint32_t x, uint32_t y) override;
  void SetProperty67(uint8_t value) override;
  bool AddPrecinct(uint16_t width_exponent, uint16_t height_exponent, int level) override;
  bool SetCodeBlockSize(uint32_t width, uint32_t height) override;
  bool AddItemA(std::span<const uint8_t> data) override;
  bool AddItemB(std::span<const uint8_t> data) override;
  bool AddUuidItem(const JpxUuid& identifier, std::span<const uint8_t> data) override;
  bool AddUuidListItem(std::span<const JpxUuid> identifiers, std::span<const uint8_t> url) override;
  bool AddItemC(std::span<const uint8_t> data) override;
  bool SetAuxiliaryStream(IQX_FileStream* stream) override;
  bool SetSource(const CQX_DIBSource& source) override;
  bool EncodeTo(IQX_FileWrite& output) override;
  std::optional<HeapBytes> Encode(const CQX_DIBAttribute* attribute = nullptr) override;

 private:
  [[nodiscard]] bool SettleRateControl();
  void ReportIgnoredRegions();

  CQX_ByteString message_;
  JpxEncodeSettings settings_;
};
