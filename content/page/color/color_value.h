#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "content/page/color/color_space.h"
#include "core/memory/count_ref.h"

class VUZE_Pattern;

struct Rgb255 {
  bool operator==(const Rgb255&) const = default;
  // 0x00BBGGRR.
  uint32_t Packed() const { return r | uint32_t{g} << 8 | uint32_t{b} << 16; }

  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

// The colour of a Pattern space: the pattern and, for an uncoloured one, the components in the base space.
struct VUZE_PatternValue {
  static constexpr size_t kMaxComponents = 16;

  ResourceRef<VUZE_Pattern> pattern;
  std::vector<float> components;
};

// A colour space with component values or a pattern; empty by default. It holds a use of both.
class VUZE_ColorValue {
 public:
  bool operator==(const VUZE_ColorValue& other) const;
  void Copy(const VUZE_ColorValue& other) { *this = other; }

  VUZE_ColorSpace* space() const { return space_.get(); }
  bool IsPattern() const { return space_ && space_->family() == ColorFamily::Pattern; }

  // Also selects the space's initial colour (ISO 32000-1, 8.6.8).
  void SetColorSpace(ColorSpaceRef space);
  // Ignored for a Pattern space, and when there are fewer values than the space has components.
  void SetComponents(std::span<const float> values);
  // Changes to the stock Pattern space unless the space is a Pattern space. Ignored for too many components.
  void SetPattern(ResourceRef<VUZE_Pattern> pattern, std::span<const float> components);

  // Empty for a Pattern space.
  std::span<const float> components() const;
  VUZE_Pattern* GetPattern() const { return extra_ ? extra_->pattern.get() : nullptr; }
  std::span<const float> GetPatternComponents() const;

  std::optional<Rgb255> ToRGB255(ColorIntent intent = ColorIntent::Perceptual) const;

 private:
  static constexpr size_t kInlineComponents = 4;

  std::span<float> WritableComponents();

  ColorSpaceRef space_;
  // Pages hold colours by the hundred thousand, so only patterns and long DeviceN colours take a block of their own.
  std::array<float, kInlineComponents> inline_components_{};
  CQX_CountRef<VUZE_PatternValue> extra_;
};
