#include "codec/png/session.h"

#include <algorithm>
#include <cstdio>

#include "codec/dib_attribute.h"

namespace png {
namespace {

constexpr double kSrgbGamma = 0.45455;

[[noreturn]] void OnError(png_struct* png, const char* message) {
  Fail(*static_cast<PngErrorText*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

void OnWarning(png_struct*, const char*) {}

// libpng 1.6.39 warns of an ancillary chunk beyond its chunk limit and then reads it anyway, taking as much memory as
// the chunk claims. Nothing else that it allocates while reading comes near this, as rows are at most 1,000,000 pixels
// of 8 bytes; refused, the chunk is skipped.
constexpr png_alloc_size_t kMaxReadBlock = png_alloc_size_t{64} << 20;

void* Allocate(png_struct*, png_alloc_size_t size) {
  return QxMemAllocFlags(size, QXMEM_MAY_FAIL);
}

void* AllocateForReading(png_struct* png, png_alloc_size_t size) {
  return size <= kMaxReadBlock ? Allocate(png, size) : nullptr;
}

void Free(png_struct*, void* block) {
  QxMemFree(block);
}

// A key matches when it is the name cut short, or the name with more after it.
bool KeyMatches(std::string_view key, std::string_view name) {
  return name.starts_with(key.substr(0, name.size()));
}

void SetTime(const png_time& time, CQX_DIBAttribute& attribute) {
  char text[32];
  std::snprintf(text, sizeof text, "%4d:%2d:%2d %2d:%2d:%2d", time.year, time.month, time.day, time.hour, time.minute,
                time.second);
  attribute.SetTimeText(text);
}

}  // namespace

bool Fail(PngErrorText& text, std::string_view message) {
  text[message.copy(text.data(), text.size() - 1)] = 0;
  return false;
}

Session::Session(Direction direction, PngErrorText& error_text)
    : direction_(direction),
      png_((direction == Direction::Read ? png_create_read_struct_2 : png_create_write_struct_2)(
          PNG_LIBPNG_VER_STRING, &error_text, OnError, OnWarning, nullptr,
          direction == Direction::Read ? AllocateForReading : Allocate, Free)),
      info_(png_create_info_struct(png_)),
      failed_(!info_) {
  if (failed_)
    Fail(error_text, kNoMemory);
  // Some writers name a smaller window than their data uses.
  else if (direction == Direction::Read)
    png_set_option(png_, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
}

Session::~Session() {
  if (direction_ == Direction::Read)
    png_destroy_read_struct(&png_, &info_, nullptr);
  else
    png_destroy_write_struct(&png_, &info_);
}

std::span<const PngPaletteEntry> Session::Palette() const {
  static_assert(sizeof(PngPaletteEntry) == sizeof(png_color));
  png_color* entries = nullptr;
  int count = 0;
  png_get_PLTE(png_, info_, &entries, &count);
  return {reinterpret_cast<const PngPaletteEntry*>(entries), static_cast<size_t>(count)};
}

void Session::ReadAttribute(CQX_DIBAttribute& attribute) const {
  const auto density = [](png_uint_32 value) { return static_cast<int32_t>(std::min(value, PNG_UINT_31_MAX)); };
  attribute.x_density = density(png_get_x_pixels_per_meter(png_, info_));
  attribute.y_density = density(png_get_y_pixels_per_meter(png_, info_));
  int unit = PNG_RESOLUTION_UNKNOWN;
  png_get_pHYs(png_, info_, nullptr, nullptr, &unit);
  attribute.density_unit = unit == PNG_RESOLUTION_METER ? DensityUnit::PerMetre : DensityUnit::None;

  png_time* time = nullptr;
  if (png_get_tIME(png_, info_, &time))
    SetTime(*time, attribute);
  png_text* texts = nullptr;
  const size_t count = png_get_text(png_, info_, &texts, nullptr);
  for (const png_text& text : std::span(texts, count)) {
    if (!time && KeyMatches(text.key, "Time"))
      attribute.SetTimeText(CQX_ByteStringView(text.text));
    if (KeyMatches(text.key, "Author"))
      attribute.author = text.text;
  }
}

void Session::SetScreenGamma(double screen_gamma) {
  double image_gamma = kSrgbGamma;
  if (!png_get_valid(png_, info_, PNG_INFO_sRGB))
    png_get_gAMA(png_, info_, &image_gamma);
  png_set_gamma(png_, screen_gamma, image_gamma);
}

}  // namespace png
