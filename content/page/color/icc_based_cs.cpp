/*
 * Converts colours and image rows through an embedded ICC profile, with shortcuts for two stock
 * profiles and a fallback to an alternate or device space. Loading checks N, fetches the profile
 * record and sets an alternate only when the record has no sRGB transform. Large images of one or
 * three components go through a grid of converted colours that is built once and kept. The
 * record's transform is used under the record's lock, and the CMYK transform is made under the
 * space's own.
 */
#include "content/page/color/icc_based_cs.h"

#include <algorithm>

#include "content/page/color/device_cs.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"
#include "document/objects/stream_reader.h"

namespace {

// The lookup grid has the sample values 0, 5, ..., 255 on each axis.
constexpr int kGridStep = 5;
constexpr size_t kGridPoints = 255 / kGridStep + 1;
constexpr size_t kBgrBytes = 3;

// One axis has 52 entries, three have 52 * 52 * 52 = 140608.
size_t GridEntries(size_t axes) {
  return axes == 0 ? 1 : kGridPoints * GridEntries(axes - 1);
}

}  // namespace

bool VUZE_ICCBasedCS::LoadFromArray(VUZE_Document& document, VUZE_Array& array) {
  profile_stream_ = array.GetStreamAt(1);
  // A missing stream gives 0 and a negative N wraps to a huge size; FamilyWithComponents rejects
  // both.
  const size_t count = profile_stream_ ? profile_stream_->GetDict()->GetInteger("N") : 0;
  if (!VUZE_DeviceCS::FamilyWithComponents(count))
    return false;
  set_component_count(count);
  profile_ = document.LoadIccProfile(profile_stream_, count);
  if (!profile_)
    return false;

  const VUZE_Array* range = profile_stream_->GetDict()->GetArray("Range");
  // IsSRGBLike() and IsCMYKLike() read profile_, so this has to follow the check above. For the
  // stock profiles the file's Range is ignored and 0..1 applies.
  ranges_ =
      range && !IsSRGBLike() && !IsCMYKLike() ? ReadValueRanges(*range, count) : std::vector<ValueRange>(count, {0, 1});
  if (!profile_->to_srgb())
    LoadAlternate();
  return true;
}

void VUZE_ICCBasedCS::LoadAlternate() {
  ColorSpaceRef alternate = LoadNested(profile_stream_->GetDict()->GetElementValue("Alternate"));
  // Image rows could not be handed to a space with another number of components.
  if (!alternate || alternate->component_count() != component_count() || alternate->family() == ColorFamily::Pattern)
    alternate = StockSpace(*VUZE_DeviceCS::FamilyWithComponents(component_count()));
  set_underlying_space(std::move(alternate));
}

std::array<float, 4> VUZE_ICCBasedCS::Clamped(std::span<const float> values) const {
  std::array<float, 4> clamped{};
  for (size_t i = 0; i < ranges_.size(); ++i)
    clamped[i] = ranges_[i].Clamp(values[i]);
  return clamped;
}

std::optional<RgbColor> VUZE_ICCBasedCS::ToRGB(std::span<const float> values, ColorIntent intent) {
  // For the stock sRGB profile the clamped values are already the answer.
  std::array<float, 4> result = Clamped(values);
  if (profile_->to_srgb()) {
    const CQX_MutexGuard guard(*profile_);
    profile_->to_srgb().TranslateColor(Clamped(values), result);
  } else if (!IsSRGBLike()) {
    // LoadAlternate has set the underlying space in this case. If its conversion fails, the colour
    // is black.
    return underlying_space()->ToRGB(values, intent).value_or(RgbColor());
  }
  return RgbColor{result[0], result[1], result[2]};
}

const IccTransform& VUZE_ICCBasedCS::CmykTransform() {
  const CQX_MutexGuard guard(*this);
  if (to_cmyk_)
    return *to_cmyk_;
  const std::span<const uint8_t> output = GetDefaultProfile(IccProfileKind::Cmyk);
  VUZE_StreamReader embedded;
  // The empty transform is stored, so later calls return at once instead of reading the profile
  // again.
  if (output.empty() || !embedded.LoadAllData(profile_stream_))
    return to_cmyk_.emplace();
  return to_cmyk_.emplace(IccTransform::CreateTransformFromDescs(
      {VUZE_IccProfileDesc::KindWithComponents(component_count()), embedded.Span()}, {IccProfileKind::Cmyk, output},
      ColorIntent::Perceptual));
}

std::optional<CmykColor> VUZE_ICCBasedCS::ToCMYK(std::span<const float> values, ColorIntent intent) {
  if (!IsCMYKLike()) {
    const CQX_MutexGuard guard(*this);
    if (const IccTransform& transform = CmykTransform())
      return transform.TranslateToCmyk(Clamped(values));
    if (const auto cmyk = underlying_space() ? underlying_space()->ToCMYKWithFallback(values, intent) : std::nullopt)
      return cmyk;
  }
  // The stock CMYK profile passes its values on unchanged here; for the others this is the last
  // resort.
  return StockSpace(*VUZE_DeviceCS::FamilyWithComponents(component_count()))->ToCMYK(values, intent);
}

void VUZE_ICCBasedCS::ConvertImageRow(const ImageRow& row) {
  if (IsSRGBLike())
    return QxReverseRGBRow(row.dest, row.src, row.pixels);
  if (!profile_->to_srgb()) {
    ImageRow plain = row;
    // Otherwise a DeviceCMYK alternate would use its mask formula and byte order.
    plain.is_mask = false;
    return underlying_space()->ConvertImageRow(plain);
  }
  const CQX_MutexGuard guard(*profile_);
  if (GridPays(row) && (!grid_.empty() || BuildGrid()))
    ConvertRowThroughGrid(row);
  else
    profile_->to_srgb().TranslateScanline(row.dest, row.src, row.pixels);
}

void VUZE_ICCBasedCS::ConvertImageRowToCMYK(const ImageRow& row) {
  if (IsCMYKLike())
    StockSpace(ColorFamily::DeviceCMYK)->ConvertImageRowToCMYK(row);
  else if (underlying_space() && !CmykTransform())
    underlying_space()->ConvertImageRowToCMYK(row);
  else
    VUZE_ColorSpace::ConvertImageRowToCMYK(row);
}

bool VUZE_ICCBasedCS::GridPays(const ImageRow& row) const {
  // The whole image counts, as the grid outlives the row. Three components need 421824 bytes, so
  // the limit is 210912 pixels: 500 x 500 qualifies and 400 x 500 does not.
  const auto grid_bytes = static_cast<int64_t>(kBgrBytes * GridEntries(component_count()));
  return component_count() < 4 && int64_t{row.image_width} * row.image_height >= grid_bytes / 2;
}

bool VUZE_ICCBasedCS::BuildGrid() {
  const size_t axes = component_count();
  const size_t entries = GridEntries(axes);
  HeapBytes colors;
  if (!colors.AllocateUninitialized(entries * axes) || !grid_.Allocate(entries * kBgrBytes))
    return false;
  for (size_t entry = 0; entry < entries; ++entry) {
    // The last axis varies fastest, as ConvertRowThroughGrid expects: with three axes, entry 53 is
    // 1 * 52 + 1 and gets the samples 0, 5, 5.
    for (size_t axis = axes, digits = entry; axis-- > 0; digits /= kGridPoints)
      colors[entry * axes + axis] = static_cast<uint8_t>(digits % kGridPoints * kGridStep);
  }
  profile_->to_srgb().TranslateScanline(grid_.Span(), colors.Span(), entries);
  return true;
}

void VUZE_ICCBasedCS::ConvertRowThroughGrid(const ImageRow& row) const {
  const size_t axes = component_count();
  for (size_t i = 0; i < row.pixels; ++i) {
    const uint8_t* samples = &row.src[i * axes];
    size_t entry = 0;
    for (size_t axis = 0; axis < axes; ++axis)
      entry = entry * kGridPoints + samples[axis] / kGridStep;
    const uint8_t* corner = &grid_[entry * kBgrBytes];

    std::array<int, kBgrBytes> sums = {corner[0] * kGridStep, corner[1] * kGridStep, corner[2] * kGridStep};
    // Neighbours along the last axis are 3 bytes away, then 156, then 8112. With corner 100,
    // neighbour 110 and sample 12, the remainder 2 makes the sum 500 + 20, which ends as 104.
    for (size_t axis = axes, stride = kBgrBytes; interpolate_ && axis-- > 0; stride *= kGridPoints) {
      // The last grid point has no neighbour, but neither has it a remainder.
      const int remainder = samples[axis] % kGridStep;
      for (size_t j = 0; remainder != 0 && j < kBgrBytes; ++j)
        sums[j] += (corner[stride + j] - corner[j]) * remainder;
    }
    // The slopes of the axes add up and can leave the byte range: 250 with three neighbours of 255
    // and remainders of 4 comes to 262 before the clamp.
    for (size_t j = 0; j < kBgrBytes; ++j)
      row.dest[i * kBgrBytes + j] = static_cast<uint8_t>(std::clamp((sums[j] + kGridStep / 2) / kGridStep, 0, 255));
  }
}
