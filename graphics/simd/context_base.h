#pragma once

#include "core/memory/heap_array.h"
#include "graphics/simd/context.h"
#include "graphics/simd/planes.h"

namespace simd {

// AlphaRow has no colours: it is the source's alpha row, or null.
enum class Source { Rgb, Argb, Cmyk, AlphaRow, BitIndexes, ByteIndexes, BitMask, ByteMask, Solid };
enum class Dest { Mask, Gray, Graya, Rgb, Argb };
// The blend modes that a class takes; with None it ignores the mode.
enum class Modes { None, Separable, NonSeparable, All };
// Transform converts the source's colours, as the classes for gray destinations always do.
enum class Variant { Plain, Transform, RgbByteOrder };

// What the classes of one family compute.
struct Kernel {
  Source source;
  Dest dest;
  Modes modes;
};

// The operands of all loads. Those that a load lacks keep their defaults.
struct Operands {
  const uint8_t* source = nullptr;
  uint8_t* dest = nullptr;
  const uint8_t* clip = nullptr;
  uint8_t* dest_alpha = nullptr;
  const uint8_t* source_alpha = nullptr;
  const PixelBytes* palette = nullptr;
  int bit_offset = 0;
  PixelBytes color{};
  uint8_t alpha = kOpaque;
  // Set where the class leaves that open.
  bool dest_has_alpha = false;
};

}  // namespace simd

// The work of every compositor class: brings a row's operands into planes, runs the kernel, and writes the planes back.
// When the width is a whole number of blocks, a caller's row that has a plane's form is used in its place.
class CQXHAL_SIMDContext_Base : public CQXHAL_SIMDContext {
 public:
  CQXHAL_SIMDContext_Base(simd::Kernel kernel, simd::Variant variant) : kernel_(kernel), variant_(variant) {}

  bool Init(QxBlendMode blend, int width, int source_bytes, int dest_bytes, ColorTransform transform) override;
  bool Reset() override;
  bool Compose() override;

 protected:
  // False before Init, and when an alpha row is missing that three-byte or gray pixels need.
  bool Load(const simd::Operands& row);
  bool Store(uint8_t* dest, uint8_t* dest_alpha);

 private:
  // Where each plane starts in the scratch block, in padded widths.
  enum Slot { kSource = 0, kDest = 4, kConverted = 8, kCoverage = 11, kClip, kDestAlpha, kSlotCount };

  uint8_t* Scratch(int slot) { return scratch_.data() + slot * planes_.padded_width; }
  template <class Byte>
  Byte* Stage(Byte* row, Slot slot, int bytes_per_pixel = 1);

  const uint8_t* LoadCoverage(const simd::Operands& row);
  void ChooseRules();
  void LoadSource(const simd::Operands& row);
  void LoadColors(const uint8_t* pixels);
  void LoadGrays(const uint8_t* pixels);
  void LoadIndexes(const simd::Operands& row);
  void LoadSolidColor(PixelBytes color);
  void LoadDest(uint8_t* dest);
  uint8_t* LoadDestAlpha(const simd::Operands& row);

  const simd::Kernel kernel_;
  const simd::Variant variant_;
  int width_ = 0;
  int source_bytes_ = 0;
  int dest_bytes_ = 0;
  ColorTranslator translator_;
  HeapBytes scratch_;

  // The rest describes the row that was loaded last.
  simd::Planes planes_;
  bool loaded_ = false;
  // The destination's alpha lies in the fourth byte of its pixels.
  bool alpha_in_pixels_ = false;
  // The source covers all and is not blended, so its planes are the result.
  bool replaces_ = false;
};
