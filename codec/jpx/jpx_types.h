#pragma once

#include <cstdint>
#include <optional>

// An odd code is the one below it with a palette.
enum class JpxColorSpace : uint32_t {
  Unknown = 0,
  Gray = 10,
  GrayPalette = 11,
  Srgb = 20,
  SrgbPalette = 21,
  Sycc = 30,
  SyccPalette = 31,
  Icc = 40,
  IccPalette = 41,
  Cmyk = 50,
  CmykPalette = 51,
  Lab = 60,
  LabPalette = 61,
};

constexpr JpxColorSpace WithPalette(JpxColorSpace space) {
  return static_cast<JpxColorSpace>(static_cast<uint32_t>(space) | 1u);
}

constexpr JpxColorSpace WithoutPalette(JpxColorSpace space) {
  return static_cast<JpxColorSpace>(static_cast<uint32_t>(space) & ~1u);
}

// The numbers appear in the messages of the decoder and the encoder.
enum class JpxStatus : int32_t {
  Ok = 0,
  OutOfMemory = -1,
  ReadFailed = -2,
  WriteFailed = -3,
  InvalidData = -10,
  InvalidSetting = -11,
  Unsupported = -35,
  Rejected = -100,
};

enum class JpxProgress { Paused = 1, Failed = 4, Finished = 5 };

struct JpxResolution {
  // Dots per inch.
  uint32_t x = 0;
  uint32_t y = 0;
  // The vertical resolution as the file has it, in points per metre.
  float value = 0;
};

struct JpxImageInfo {
  // After down-scaling.
  uint32_t width = 0;
  uint32_t height = 0;
  // In the codestream, alpha included.
  uint32_t components = 0;
  uint32_t output_components = 0;
  std::optional<JpxResolution> resolution;
  // Of the first channel as it is stored, which without raw components may be a palette's column.
  uint32_t bits_per_sample = 0;
};

struct JpxDecodeFlags {
  // The caller knows the colour space: deliver the codestream's components, with no palette or ICC profile applied.
  bool raw_components = false;
  // A pixel has the output component count; otherwise one byte for every component, alpha included.
  bool use_output_count = true;
};

struct JpxRegion {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};
