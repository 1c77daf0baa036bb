/*
 * Turns rows of packed samples into mask, palette, BGR or ARGB rows. Initialize must succeed
 * first: it derives the decode records, colour key, palette and pixel format from the dictionary
 * and allocates the row buffers. Translate then picks the cheapest way for each row, from handing
 * back the samples themselves to converting pixel by pixel. Its results mostly lie in buffers that
 * the next row overwrites.
 */
#include "content/page/image/pixel_translator.h"

#include <algorithm>

#include "color/unit_sample.h"
#include "core/geometry/rounding.h"
#include "document/objects/objects.h"
#include "graphics/packed_color.h"

namespace {

constexpr size_t kBgrBytes = 3;
constexpr size_t kArgbBytes = 4;
constexpr size_t kAlphaByte = 3;

}  // namespace

uint32_t ComponentsToArgb(VUZE_ColorSpace& space, std::span<const float> values) {
  const RgbColor rgb = space.ToRGB(values, ColorIntent::Perceptual).value_or(RgbColor());
  return MakeArgb(kOpaque, UnitToSample<uint8_t>(rgb.r), UnitToSample<uint8_t>(rgb.g), UnitToSample<uint8_t>(rgb.b));
}

bool PixelTranslator::Initialize(const VUZE_Dictionary& dict) {
  const VUZE_Array* decode = dict.GetArray("Decode");
  if (layout_.is_stencil) {
    // Only the first entry matters: [0 1] is the default and [1 0] the reverse. A stencil needs
    // neither decode records nor a palette.
    default_decode_ = !decode || decode->GetIntegerAt(0) == 0;
    format_ = QxFormat1bppMask;
    return AllocateRows();
  }
  // The records come first, since the colour key takes its length from them and the palette its
  // values.
  BuildDecodeRecords(decode);
  if (!ReadColorKey(dict))
    return false;
  LoadPalette();
  // A colour key or an opacity needs an alpha byte, whatever the depth. Otherwise the bits of the
  // whole pixel decide: two components of 4 bits still fit an 8-bit index, three do not.
  format_ = !color_key_.empty() || layout_.has_alpha ? QxFormatArgb
            : IndexBits() == 1                       ? QxFormat1bppRgb
            : IndexBits() <= 8                       ? QxFormat8bppRgb
                                                     : QxFormatRgb;
  return AllocateRows();
}

// ISO 32000-1, 8.9.5.2. An array that is too short counts as absent.
void PixelTranslator::BuildDecodeRecords(const VUZE_Array* decode) {
  const size_t count = layout_.components;
  const auto max_sample = static_cast<float>(MaxSample());
  for (size_t i = 0; i < count; ++i) {
    ValueRange range = layout_.space->GetDefaultComponent(i).range;
    // The default range of an index is the sample itself: with 4 bits it runs from 0 to 15, which
    // makes the step 1.
    if (layout_.space->family() == ColorFamily::Indexed)
      range.max = max_sample;
    if (decode && decode->size() >= 2 * count) {
      const ValueRange given{decode->GetNumberAt(2 * i), decode->GetNumberAt(2 * i + 1)};
      // One component that departs from its default is enough to rule out the shortcuts for the
      // whole image.
      default_decode_ = default_decode_ && given.min == range.min && given.max == range.max;
      range = given;
    }
    // A range of [1 0] with 8 bits gives a minimum of 1 and a step of -1/255, so sample 255
    // becomes 0.
    decode_.push_back({range.min, (range.max - range.min) / max_sample});
  }
}

// ISO 32000-1, 8.9.6.4.
bool PixelTranslator::ReadColorKey(const VUZE_Dictionary& dict) {
  // A soft mask takes precedence over a colour key.
  const VUZE_Array* ranges = dict.KeyExist("SMask") ? nullptr : dict.GetArray("Mask");
  if (!ranges)
    return true;
  const size_t count = 2 * decode_.size();
  // Negative limits are raised to 0, because they are later compared with unsigned samples.
  for (size_t i = 0; i < count; ++i)
    color_key_.push_back(std::max(0, SaturateToInt(ranges->GetNumberAt(i) + 0.5f)));
  // An array that is too short makes Initialize fail; entries beyond the needed count are ignored.
  return ranges->size() >= count;
}

void PixelTranslator::LoadPalette() {
  const bool is_plain_gray =
      layout_.value_bits == 8 && default_decode_ && layout_.space->family() == ColorFamily::DeviceGray;
  // Eight-bit gray samples already are gray levels, and above 8 bits a pixel is converted
  // directly.
  if (IndexBits() > 8 || is_plain_gray)
    return;
  // Four-bit pixels set 16 of the 256 entries; the rest stay opaque black.
  palette_.assign(IndexBits() == 1 ? 2 : CQX_DIBSource::kMaxPaletteSize, kOpaqueBlack);
  if (layout_.declared_bits == 1 && layout_.bits == 8 && layout_.space->family() == ColorFamily::Indexed)
    return LoadRampPalette();
  for (uint32_t index = 0; index < 1u << IndexBits(); ++index)
    palette_[index] = ColorOfIndex(index);
}

// A two-colour image that a decoder delivers in 256 levels: they run from the one colour to the other.
void PixelTranslator::LoadRampPalette() {
  const float first_index = decode_[0].minimum;
  // The sign of the step tells which way the two indexes run: by default from 0 to 1, with a
  // "Decode" of [1 0] from 1 to 0.
  const float second_index = first_index + (decode_[0].step < 0 ? -1 : 1);
  const ArgbComponents from = QxSplitArgb(ComponentsToArgb(*layout_.space, {&first_index, 1}));
  const ArgbComponents to = QxSplitArgb(ComponentsToArgb(*layout_.space, {&second_index, 1}));
  for (uint32_t i = 0; i < palette_.size(); ++i)
    palette_[i] = MakeArgb(kOpaque, Mix255(from.r, to.r, i), Mix255(from.g, to.g, i), Mix255(from.b, to.b, i));
}

// Takes apart what ToIndexes packs, the first component in the lowest bits. With three components
// of 2 bits, index 39 holds the samples 3, 1 and 2. Both methods must keep the same order.
uint32_t PixelTranslator::ColorOfIndex(uint32_t index) const {
  VUZE_ColorSpace::Components values{};
  for (size_t i = 0; i < layout_.space->component_count(); ++i) {
    // Bilevel data has one component, whatever its space wants.
    const size_t component = i < decode_.size() ? i : 0;
    values[i] = decode_[component].Apply(index >> (layout_.bits * component) & MaxSample());
  }
  return ComponentsToArgb(*layout_.space, values);
}

bool PixelTranslator::AllocateRows() {
  const int width = layout_.width;
  // Up to 8 bits a pixel gets a whole byte, which is also ample for the bits of a stencil. The
  // buffers are sized for the width at this time, so the layout may shrink afterwards but not
  // grow.
  return line_.Allocate(DefaultPitch(IndexBits() > 8 ? QxFormatRgb : QxFormat8bppRgb, width)) &&
         (format_ != QxFormatArgb || masked_line_.Allocate(DefaultPitch(format_, width))) &&
         (layout_.extra_components == 0 || color_samples_.Allocate(CheckedSize(width) * layout_.components));
}

bool PixelTranslator::IsIdentity() const {
  // Four-bit samples fail here, as their pixels are 8-bit indexes, and so does ARGB output.
  if (layout_.components != 1 || layout_.extra_components != 0 || layout_.bits != BitsPerPixel(format_))
    return false;
  // A set mask bit paints, whereas by default a stencil's 0 paints. Only the reversed "Decode" can
  // therefore use the samples unchanged.
  return !layout_.is_stencil || !default_decode_;
}

const uint8_t* PixelTranslator::Translate(const uint8_t* samples) {
  if (!samples) {
    HeapBytes& row = format_ == QxFormatArgb ? masked_line_ : line_;
    std::ranges::fill(row, uint8_t{0xFF});
    return row.data();
  }
  if (IsIdentity())
    return samples;
  // The steps below expect colour components alone; the opacity is read from the original samples.
  const uint8_t* color_samples = DropExtraComponents(samples);
  if (layout_.is_stencil)
    return TranslateStencil(color_samples);
  const uint8_t* colors = IndexBits() > 8 ? TranslateScanline24(color_samples) : ToIndexes(color_samples);
  if (format_ != QxFormatArgb)
    return colors;

  // This writes a full alpha, so it must precede the opacity and the colour key.
  ExpandToArgb(colors);
  const size_t stride = layout_.RowFormat().components;
  for (size_t x = 0; layout_.has_alpha && x < size_t(layout_.width); ++x)
    masked_line_[x * kArgbBytes + kAlphaByte] =
        static_cast<uint8_t>(std::min(255u, samples[x * stride + layout_.components] * 255 / MaxSample()));
  // Comes last, so that a keyed pixel is transparent whatever its opacity. The key is compared
  // with samples from before "Decode".
  if (!color_key_.empty())
    ApplyColorKey(color_samples);
  return masked_line_.data();
}

const uint8_t* PixelTranslator::TranslateStencil(const uint8_t* samples) {
  // Only the default "Decode" gets here with one bit, as IsIdentity has passed the other, so
  // inverting whole bytes suffices.
  if (layout_.bits == 1) {
    std::transform(samples, samples + RowBytes(format_, layout_.width), line_.begin(),
                   [](uint8_t byte) { return static_cast<uint8_t>(~byte); });
  } else {
    for (size_t x = 0; x < size_t(layout_.width); ++x)
      SetRowBit(line_.data(), x, (samples[x * layout_.components] <= MaxSample() / 2) == default_decode_);
  }
  return line_.data();
}

const uint8_t* PixelTranslator::DropExtraComponents(const uint8_t* samples) {
  if (layout_.extra_components == 0)
    return samples;
  const size_t count = layout_.components;
  for (size_t x = 0; x < size_t(layout_.width); ++x)
    std::copy_n(samples + x * (count + layout_.extra_components), count, &color_samples_[x * count]);
  return color_samples_.data();
}

const uint8_t* PixelTranslator::ToIndexes(const uint8_t* samples) {
  // At most 8 bits a pixel means a single component here, so the byte is the index.
  if (layout_.bits == 8)
    return samples;
  for (size_t x = 0, next = 0; x < size_t(layout_.width); ++x) {
    uint32_t index = 0;
    for (int component = 0; component < layout_.components; ++component)
      index |= SampleAt(samples, next++) << (layout_.bits * component);
    line_[x] = static_cast<uint8_t>(index);
  }
  return line_.data();
}

const uint8_t* PixelTranslator::TranslateScanline24(const uint8_t* samples) {
  const size_t width = layout_.width;
  VUZE_ColorSpace& space = *layout_.space;
  // The space converts a whole row at once only for plain 8-bit values; other depths and ranges
  // take the slower ways.
  if (default_decode_ && layout_.value_bits == 8) {
    space.ConvertImageRow({line_.Span(), {samples, width * layout_.components}, width, layout_.width, layout_.height});
  } else if (default_decode_ && space.family() == ColorFamily::DeviceRGB) {
    for (size_t i = 0; i < width * kBgrBytes; ++i) {
      const uint32_t sample = SampleAt(samples, i);
      // Sixteen bits keep their high byte, so 0xABCD becomes 0xAB; 7 of 15 becomes 119.
      line_[i] = static_cast<uint8_t>(layout_.bits == 16 ? sample >> 8 : sample * 255 / MaxSample());
    }
    // The samples have red first, the pixels blue.
    QxReverseRGBRow(line_.Span(), line_.Span(), width);
  } else {
    TranslatePixelByPixel(samples);
  }
  return line_.data();
}

// Converts a colour only when it differs from that of the pixel before, which spares the costly
// call in even areas.
void PixelTranslator::TranslatePixelByPixel(const uint8_t* samples) {
  VUZE_ColorSpace::Components values{};
  PixelBytes pixel{};
  for (size_t x = 0, next = 0; x < size_t(layout_.width); ++x) {
    bool changed = x == 0;
    for (size_t i = 0; i < decode_.size(); ++i) {
      const float value = decode_[i].Apply(SampleAt(samples, next++));
      // The exchange must run for each component, even after a change is found, or a stale value
      // would remain for the next pixel.
      changed |= std::exchange(values[i], value) != value;
    }
    if (changed)
      pixel = ToPixel(ComponentsToArgb(*layout_.space, values), /*cmyk=*/false);
    std::copy_n(pixel.begin(), kBgrBytes, &line_[x * kBgrBytes]);
  }
}

void PixelTranslator::ExpandToArgb(const uint8_t* colors) {
  const bool indexed = IndexBits() <= 8;
  for (size_t x = 0; x < size_t(layout_.width); ++x) {
    const uint8_t* color = colors + x * (indexed ? 1 : kBgrBytes);
    const PixelBytes pixel = !indexed           ? PixelBytes{color[0], color[1], color[2], kOpaque}
                             : palette_.empty() ? PixelBytes{*color, *color, *color, kOpaque}
                                                : ToPixel(palette_[*color], /*cmyk=*/false);
    std::ranges::copy(pixel, &masked_line_[x * kArgbBytes]);
  }
}

void PixelTranslator::ApplyColorKey(const uint8_t* samples) {
  const size_t count = layout_.components;
  for (size_t x = 0; x < size_t(layout_.width); ++x) {
    bool keyed = true;
    for (size_t i = 0; keyed && i < count; ++i) {
      const uint32_t sample = SampleAt(samples, x * count + i);
      // Both limits belong to the range: with [10 20], sample 20 is keyed and 21 is not. One
      // component outside keeps the pixel.
      keyed = sample >= color_key_[2 * i] && sample <= color_key_[2 * i + 1];
    }
    // Two-colour images lose the colour as well; others keep it under an alpha of 0.
    if (keyed && IndexBits() == 1)
      std::fill_n(&masked_line_[x * kArgbBytes], kArgbBytes, uint8_t{0});
    else if (keyed)
      masked_line_[x * kArgbBytes + kAlphaByte] = 0;
  }
}
