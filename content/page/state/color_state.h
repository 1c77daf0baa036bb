#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "content/page/color/color_value.h"
#include "core/memory/count_ref.h"

enum class PaintTarget { Fill, Stroke };

// What mutool took from g, rg, k or sc, or their stroking forms, where it reads them otherwise than poppler: it takes
// the numbers after the last null or boolean in turn, with zeros for those missing. poppler takes the last of g, rg and
// k, or none where one of those is no number, and skips sc with other than the space's number of numbers. The colour's
// value is poppler's reading.
struct MutoolColor {
  bool operator==(const MutoolColor&) const = default;

  std::array<float, 4> components{};
  uint8_t count = 0;  // 0 where the viewers read the colour alike.
  bool poppler_skipped = false;
  bool by_components = false;  // Set by sc or SC in the space in force.
};

// A MutoolColor that takes a block of its own only where the viewers read the colour otherwise: pages hold colours by
// the ten thousand, and few of them are read otherwise.
class MutoolReading {
 public:
  bool operator==(const MutoolReading& other) const { return **this == *other; }
  const MutoolColor& operator*() const {
    static constexpr MutoolColor kAlike;
    return held_ ? *held_ : kAlike;
  }
  const MutoolColor* operator->() const { return &**this; }
  // Throws std::bad_alloc when memory is short, as `new` does.
  void Set(const MutoolColor& color) {
    if (color == MutoolColor())
      held_.Release();
    else
      held_.Emplace(color);
  }

 private:
  CQX_CountRef<MutoolColor> held_;
};

// A colour with its sRGB approximation.
struct PaintColor {
  static constexpr uint32_t kNoRgb = 0xFFFFFFFF;
  static constexpr uint32_t kColoredPatternRgb = 0x00BFBFBF;

  VUZE_ColorValue value;
  uint32_t rgb = 0;  // 0x00BBGGRR.
  // Whether the content that draws the form chose this colour, which the form then paints with as it finds it. A
  // pattern lies in the space of the content that chose it (ISO 32000-1, 8.7.3.1), so the form's own choice of the
  // same pattern is another colour.
  bool chosen_outside = false;
  MutoolReading mutool;
};

struct VUZE_ColorStateData {
  PaintColor& operator[](PaintTarget target) { return target == PaintTarget::Fill ? fill : stroke; }
  const PaintColor& operator[](PaintTarget target) const { return target == PaintTarget::Fill ? fill : stroke; }

  PaintColor fill;
  PaintColor stroke;
};

// The fill and stroke colours of a graphic state.
class VUZE_ColorStateRef : public CQX_CountRef<VUZE_ColorStateData> {
 public:
  // A null space keeps the current one, or selects DeviceGray. With too few components only the space is set.
  void SetColor(PaintTarget target, ColorSpaceRef space, std::span<const float> components);
  void SetFillColor(ColorSpaceRef space, std::span<const float> components) {
    SetColor(PaintTarget::Fill, std::move(space), components);
  }
  void SetStrokeColor(ColorSpaceRef space, std::span<const float> components) {
    SetColor(PaintTarget::Stroke, std::move(space), components);
  }

  void SetPattern(PaintTarget target, ResourceRef<VUZE_Pattern> pattern, std::span<const float> components);
  void SetFillPattern(ResourceRef<VUZE_Pattern> pattern, std::span<const float> components) {
    SetPattern(PaintTarget::Fill, std::move(pattern), components);
  }
  void SetStrokePattern(ResourceRef<VUZE_Pattern> pattern, std::span<const float> components) {
    SetPattern(PaintTarget::Stroke, std::move(pattern), components);
  }

  void ResetToBlack();
  // Keeps the colour, as poppler reads the operator, and notes what mutool read.
  void SetMutoolColor(PaintTarget target, const MutoolColor& mutool);
};
