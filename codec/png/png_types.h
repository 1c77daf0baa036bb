#pragma once

#include <cstdint>
#include <span>

struct CQX_DIBAttribute;

// ISO/IEC 15948, 11.2.2.
enum class PngColorType : uint8_t { Gray = 0, Rgb = 2, Palette = 3, GrayAlpha = 4, RgbAlpha = 6 };

struct PngPaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The tRNS chunk: the alpha of palette entries, or the one transparent colour.
struct PngTransparency {
  std::span<const uint8_t> palette_alpha;
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  uint16_t gray = 0;
};

struct PngTransforms {
  bool strip_16_bits = false;
  bool strip_alpha = false;
  // To 8 bits.
  bool expand_gray = false;
  bool expand_palette = false;
  // Also expands all samples below 8 bits.
  bool gray_to_rgb = false;
  bool bgr = false;
  bool alpha_first = false;
  bool little_endian = false;
  bool transparency_to_alpha = false;
};

enum class PngFillerPosition { Before, After };

struct PngEncodeOptions {
  static constexpr uint32_t kFilterNone = 0x08;
  static constexpr uint32_t kFilterSub = 0x10;
  static constexpr uint32_t kFilterUp = 0x20;
  static constexpr uint32_t kFilterAverage = 0x40;
  static constexpr uint32_t kFilterPaeth = 0x80;

  bool interlace = false;
  const CQX_DIBAttribute* attribute = nullptr;
  // The row filters to choose among; 0 leaves the choice open.
  uint32_t filters = 0;
};

// What a PngReceiver is told about the image, and may ask for.
struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  // Of the rows: 8, or 1 for a 1-bit palette image, whose indexes are then delivered with this palette.
  int bit_depth = 0;
  std::span<const PngPaletteEntry> palette = {};
  int pass_count = 0;
  // The file's type. Change it to the one wanted; Rgb and RgbAlpha come in the order blue, green, red.
  PngColorType color_type = PngColorType::Gray;
  // The display's gamma, to be changed likewise.
  double gamma = 1;
};

// Takes an image that is fed to the module piece by piece. Its operations must not throw.
class PngReceiver {
 public:
  virtual ~PngReceiver() = default;

  // These two answer false to stop the decoding.
  virtual bool OnHeader(PngHeader& header) = 0;
  // Sets `buffer` to the row, with the pixels of earlier passes, or leaves it empty to skip the row.
  virtual bool GetRowBuffer(uint32_t row, int pass, std::span<uint8_t>& buffer) = 0;
  virtual void OnRowDone(uint32_t row, int pass) = 0;
};
