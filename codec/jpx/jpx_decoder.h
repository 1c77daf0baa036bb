#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/jpx/decode_context.h"
#include "codec/jpx/row_converter.h"
#include "core/memory/object.h"

class IQX_Pause;

// Decodes one JPEG 2000 image, or a region of it, in stripes. See ICodec_JpxModule, which hands it out once Open has
// succeeded.
class CCodec_JpxDecoder : public CQX_Object {
 public:
  [[nodiscard]] bool Open(std::span<const uint8_t> data, JpxDecodeFlags flags, int target_width, int target_height);

  const CCodec_JpxDecodeContext& Context() const { return context_; }
  uint32_t DownScaleFactor() const { return down_scale_; }
  JpxStatus Status() const { return report_.status; }
  const CQX_ByteString& Message() const { return report_.message; }

  void SetOutputComponents(uint32_t count) { context_.output_components = count; }
  // The next step decodes this region in one stripe, to the top left of the destination.
  void SetRegion(const JpxRegion& region);
  [[nodiscard]] bool Prepare(std::span<uint8_t> destination, size_t pitch, std::span<const uint8_t> component_map);
  [[nodiscard]] JpxProgress Continue(IQX_Pause* pause);

 private:
  JpxRegion Area() const;
  [[nodiscard]] bool CheckArea();
  [[nodiscard]] bool DecodeStripe(uint32_t rows);

  jpx::Report report_;
  CCodec_JpxDecodeContext context_;
  jpx::RowConverter converter_{context_};
  uint32_t down_scale_ = 1;
  std::optional<JpxRegion> region_;
  std::span<uint8_t> destination_;
  size_t pitch_ = 0;
  // Counted from the top of the area.
  uint32_t next_row_ = 0;
};

// The largest power of two by which an image can shrink and still cover the target size; 1 for small images.
uint32_t QxJpxChooseDownScale(uint32_t width, uint32_t height, int target_width, int target_height);
