/*
 * Turns decoded samples into interleaved 8-bit pixels, a run at a time. Prepare has to succeed
 * first, as it fixes the pixel size, the byte order and the working buffers. Convert then scales
 * the samples into 16-bit planes, changes the colour planes in place, from YCC before the ICC
 * profile, and last writes the planes out as bytes.
 */
#include "codec/jpx/row_converter.h"

#include <algorithm>

#include "core/io/byte_order.h"

namespace jpx {
namespace {

constexpr size_t kRgb = 3;
constexpr uint32_t kWideMax = 0xFFFF;
// Exactly 257, so that a byte times it spans 16 bits (255 becomes 65535) and division brings the
// byte back.
constexpr uint32_t kWidePerByte = kWideMax / 0xFF;

}  // namespace

JpxStatus RowConverter::Prepare(std::span<const uint8_t> component_map) {
  pixel_size_ = context_.flags.use_output_count ? context_.output_components : context_.kit.Components().size();
  is_wide_ = context_.channels.front().sample_type.bits > 8;
  colors_.clear();
  for (uint32_t channel = 0; channel < context_.channels.size(); ++channel) {
    if (context_.channels[channel].type == ChannelType::Color)
      colors_.push_back(channel);
  }
  // OrderChannels and the colour conversions index colors_ as red, green, blue, so the sort comes
  // before them.
  std::ranges::stable_sort(colors_, {}, [this](uint32_t channel) { return context_.channels[channel].association; });
  if (!context_.flags.raw_components)
    OrderChannels();
  else if (!OrderComponents(component_map))
    return JpxStatus::Rejected;
  // OrderChannels puts opacity last, so it goes first: with an output count of 3, blue, green, red
  // and opacity keep only the colours.
  order_.resize(std::min(order_.size(), pixel_size_));

  const CheckedSize width = context_.kit.Width();
  const bool allocated = planes_.Allocate(width * context_.channels.size()) &&
                         (!context_.to_srgb || (profile_input_.Allocate(width * kRgb * sizeof(uint16_t)) &&
                                                profile_output_.Allocate(width * kRgb)));
  return allocated ? JpxStatus::Ok : JpxStatus::OutOfMemory;
}

// Callers index the first three of colors_ on the strength of this answer, hence the count.
bool RowConverter::HasRedGreenBlue() const {
  const JpxColorSpace space = WithoutPalette(context_.color_space);
  return (space == JpxColorSpace::Srgb || space == JpxColorSpace::Sycc) && colors_.size() >= kRgb;
}

bool RowConverter::OrderComponents(std::span<const uint8_t> component_map) {
  constexpr uint32_t kFree = UINT32_MAX;
  constexpr uint8_t kBlueFirst[] = {2, 1, 0};
  order_.assign(context_.channels.size(), kFree);
  if (component_map.empty() && order_.size() == kRgb && HasRedGreenBlue())
    component_map = kBlueFirst;
  // The map gives a place for a component, and order_ is its inverse. A component past the map's
  // end takes its own number, so with two channels the map {1} fails: component 0 takes place 1,
  // which component 1 then wants too.
  for (uint32_t component = 0; component < order_.size(); ++component) {
    const uint32_t place = component < component_map.size() ? component_map[component] : component;
    if (place >= order_.size() || order_[place] != kFree)
      return false;
    order_[place] = component;
  }
  return true;
}

void RowConverter::OrderChannels() {
  order_ = colors_;
  if (HasRedGreenBlue())
    std::swap(order_[0], order_[2]);
  for (uint32_t channel = 0; channel < context_.channels.size(); ++channel) {
    const ChannelType type = context_.channels[channel].type;
    if (type == ChannelType::Opacity || type == ChannelType::PremultipliedOpacity)
      order_.push_back(channel);
  }
}

std::span<uint16_t> RowConverter::Plane(uint32_t channel, size_t width) {
  return planes_.Span().subspan(channel * width, width);
}

void RowConverter::Normalize(const Channel& channel, std::span<const int32_t> samples,
                             std::span<uint16_t> plane) const {
  const uint32_t bits = channel.sample_type.bits;
  const uint32_t max = (uint32_t{1} << bits) - 1;
  // Half the range moves signed samples up to start at 0: with 8 bits, -128 becomes 0 and 127
  // becomes 255.
  const uint32_t offset = channel.sample_type.is_signed ? uint32_t{1} << (bits - 1) : 0;
  const auto store = [&](auto scale) {
    const auto convert = [=](int32_t sample) {
      return static_cast<uint16_t>(scale((static_cast<uint32_t>(sample) + offset) & max));
    };
    if (!channel.palette) {
      std::ranges::transform(samples, plane.begin(), convert);
      return;
    }
    const std::vector<int32_t>& values = channel.palette->values;
    // An index outside the palette takes its nearest end.
    const auto last = static_cast<int32_t>(values.size() - 1);
    std::ranges::transform(samples, plane.begin(),
                           [&](int32_t index) { return convert(values[std::clamp(index, 0, last)]); });
  };
  // A 4-bit 15 becomes 240, but 1-bit samples stay 0 or 1. From 9 to 15 bits the value is scaled
  // with rounding, so a 12-bit 4095 becomes 65535, and the product still fits 32 bits. Deeper
  // samples lose their low bits.
  if (bits <= 8)
    store([shift = bits == 1 ? 0 : 8 - bits](uint32_t value) { return value << shift; });
  else if (bits < 16)
    store([max](uint32_t value) { return (value * kWideMax + max / 2) / max; });
  else
    store([shift = bits - 16](uint32_t value) { return value >> shift; });
}

// IEC 61966-2-1, amendment 1.
void RowConverter::ConvertYcc(size_t width) {
  const double max = is_wide_ ? kWideMax : 0xFF;
  const double centre = (max + 1) / 2;
  // Clamping keeps the cast in range: in 8 bits, a luma of 128 with a cr of 255 gives about 306,
  // stored as 255.
  const auto rounded = [max](double value) { return static_cast<uint16_t>(std::clamp(value + 0.5, 0.0, max)); };
  const std::span<uint16_t> red = Plane(colors_[0], width), green = Plane(colors_[1], width),
                            blue = Plane(colors_[2], width);
  for (size_t x = 0; x < width; ++x) {
    const double y = red[x], cb = green[x] - centre, cr = blue[x] - centre;
    red[x] = rounded(y + 1.402 * cr);
    green[x] = rounded(y - 0.34413 * cb - 0.71414 * cr);
    blue[x] = rounded(y + 1.772 * cb);
  }
}

void RowConverter::ApplyProfile(size_t width) {
  for (size_t color = 0; color < kRgb; ++color) {
    const std::span<uint16_t> plane = Plane(colors_[color], width);
    for (size_t x = 0; x < width; ++x) {
      if (is_wide_)
        StoreLittleEndian(&profile_input_[(x * kRgb + color) * sizeof(uint16_t)], plane[x]);
      else
        profile_input_[x * kRgb + color] = static_cast<uint8_t>(plane[x]);
    }
  }
  context_.icc_module->TranslateSamples(context_.to_srgb.get(), std::as_writable_bytes(profile_output_.Span()),
                                        std::as_bytes(profile_input_.Span()), width);
  // The transform's output is read blue first, so byte 0 of a pixel goes to the last of the three
  // colours.
  for (size_t color = 0; color < kRgb; ++color) {
    const std::span<uint16_t> plane = Plane(colors_[kRgb - 1 - color], width);
    for (size_t x = 0; x < width; ++x)
      plane[x] = static_cast<uint16_t>(profile_output_[x * kRgb + color] * (is_wide_ ? kWidePerByte : 1));
  }
}

void RowConverter::Convert(Decompressor::Row samples, std::span<uint8_t> destination) {
  const size_t width = samples.front().size();
  // Planes are packed by this run's width, which must not exceed the width Prepare allocated for.
  // They still hold the previous run, so channels that were not decoded are zeroed.
  for (uint32_t i = 0; i < context_.channels.size(); ++i) {
    if (i < context_.decoded_channels)
      Normalize(context_.channels[i], samples[context_.channels[i].component], Plane(i, width));
    else
      std::ranges::fill(Plane(i, width), 0);
  }
  if (HasRedGreenBlue() && WithoutPalette(context_.color_space) == JpxColorSpace::Sycc)
    ConvertYcc(width);
  if (HasRedGreenBlue() && context_.to_srgb)
    ApplyProfile(width);

  const size_t step = pixel_size_;
  const bool is_wide = is_wide_;
  // Bytes that no channel fills would keep the caller's old data: three channels in a four-byte
  // pixel leave the fourth 0.
  if (order_.size() < step)
    std::ranges::fill(destination, 0);
  for (size_t place = 0; place < order_.size(); ++place) {
    const std::span<uint16_t> plane = Plane(order_[place], width);
    for (size_t x = 0; x < width; ++x)
      destination[x * step + place] = static_cast<uint8_t>(is_wide ? plane[x] / kWidePerByte : plane[x]);
  }
}

}  // namespace jpx
