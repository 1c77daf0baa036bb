/*
 * Finds a way from a source space's values to a destination space's and applies it to one colour
 * or to a row of 8-bit pixels. ConvertColor peels off Pattern, Indexed, Separation and DeviceN
 * layers until ConvertColorDirect can choose between copying, a gray formula, the source's own
 * routines, an ICC transform and an ICCBased space's alternate. ConvertRow tries to handle the row
 * as a whole, and otherwise sends its pixels through ConvertColor. Both routes share the
 * transforms_ cache. CalRGB and Lab cross a transform as CIE XYZ, so DescribeSpace and Translate
 * must agree on which spaces do.
 */
#include "content/page/color/color_convertor.h"

#include <algorithm>

#include "color/unit_sample.h"
#include "content/page/color/cie_cs.h"
#include "content/page/color/device_n_cs.h"
#include "content/page/color/icc_based_cs.h"
#include "content/page/color/indexed_cs.h"
#include "content/page/color/separation_cs.h"
#include "document/module_manager.h"
#include "document/objects/stream_reader.h"

namespace {

using Color = VUZE_ColorConvertor::Color;

constexpr size_t kRgbComponents = 3;
constexpr size_t kBlack = 3;

// Relies on CalGray, CalRGB and Lab being adjacent in ColorFamily. A true answer is what permits
// the casts to VUZE_CIEXYZ below.
bool IsCie(const VUZE_ColorSpace& space) {
  return space.family() >= ColorFamily::CalGray && space.family() <= ColorFamily::Lab;
}

// Separation, DeviceN, Indexed and Pattern, by their place at the end of ColorFamily. ConvertColor
// has dealt with Pattern before it asks.
bool IsComposite(const VUZE_ColorSpace& space) {
  return space.family() >= ColorFamily::Separation;
}

bool IsCmykToRgb(const VUZE_ColorSpace& source, const VUZE_ColorSpace& destination) {
  return source.family() == ColorFamily::DeviceCMYK && destination.family() == ColorFamily::DeviceRGB;
}

// An ICCBased space whose profile is unusable gives way to its alternate.
VUZE_ColorSpace& Usable(VUZE_ColorSpace& space) {
  // The profile itself is not tested here: ConvertColorDirect asks after it has found no
  // transform. The recursion covers an alternate that is ICCBased too. A space with nothing to
  // give way to comes back as the same object, so callers can compare addresses.
  const bool gives_way = space.family() == ColorFamily::ICCBased && space.underlying_space();
  return gives_way ? Usable(*space.underlying_space()) : space;
}

// The components after `count` stay zero. `values` must hold at least `count` numbers, and `count`
// must not exceed the four that a Color has.
Color FirstComponents(std::span<const float> values, size_t count) {
  Color color{};
  std::copy_n(values.begin(), count, color.begin());
  return color;
}

// By the source's own routines, into the device space with this many components.
std::optional<Color> ToDevice(VUZE_ColorSpace& source, size_t components, std::span<const float> values,
                              ColorIntent intent) {
  // Four components mean CMYK, through RGB if the source has no CMYK conversion. One and three are
  // both derived from RGB, and any other count fails.
  if (components == 4) {
    const std::optional<CmykColor> cmyk = source.ToCMYKWithFallback(values, intent);
    return cmyk ? std::optional(Color{cmyk->c, cmyk->m, cmyk->y, cmyk->k}) : std::nullopt;
  }
  const std::optional<RgbColor> rgb = source.ToRGB(values, intent);
  if (!rgb || (components != 1 && components != kRgbComponents))
    return std::nullopt;
  return components == 1 ? Color{GrayOf(*rgb)} : Color{rgb->r, rgb->g, rgb->b};
}

// `profile` keeps the bytes of an embedded profile. Null stands for CIE XYZ.
std::optional<VUZE_IccProfileDesc> DescribeSpace(const VUZE_ColorSpace* space, bool bgr, VUZE_StreamReader& profile) {
  // For CalRGB and Lab the caller computes XYZ itself, so the transform starts or ends there.
  // CalGray is not among them: it is described by its component count, like a device space.
  if (!space || space->family() == ColorFamily::CalRGB || space->family() == ColorFamily::Lab)
    return VUZE_IccProfileDesc{IccProfileKind::Xyz};
  if (IsComposite(*space))
    return std::nullopt;
  const IccProfileKind kind = VUZE_IccProfileDesc::KindWithComponents(space->component_count());
  if (space->family() != ColorFamily::ICCBased)
    return VUZE_IccProfileDesc{kind, GetDefaultProfile(kind), bgr};
  if (!profile.LoadAllData(&static_cast<const VUZE_ICCBasedCS*>(space)->profile_stream()))
    return std::nullopt;
  return VUZE_IccProfileDesc{kind, profile.Span(), bgr};
}

// The input of a transform from a CalRGB or Lab space.
Vector3 ToProfileXYZ(const VUZE_CIEXYZ& source, const VUZE_ColorSpace& destination, std::span<const float> values,
                     ColorIntent intent) {
  // An ICCBased destination counts as RGB when its alternate family is DeviceRGB. RGB destinations
  // get XYZ adapted to D65, the others XYZ adapted to D50.
  const bool is_rgb = destination.AlternateFamily().value_or(destination.family()) == ColorFamily::DeviceRGB;
  const Vector3 xyz = is_rgb ? source.AdaptToD65(source.ToXYZ(values)) : source.AdaptToD50(source.ToXYZ(values));
  return intent == ColorIntent::AbsoluteColorimetric ? xyz : VUZE_CIEXYZ::LiftBlackPoint(xyz);
}

// The reverse of ToProfileXYZ for a CalRGB destination: moves the transform's XYZ from the
// connection white to the space's own white, then lets FromXYZ turn it into the space's
// components. Nothing if the adaptation fails.
std::optional<Color> FromProfileXYZ(const VUZE_CalRGB& destination, const Color& xyz) {
  constexpr CieColor kConnectionWhite = {0.96422f, 1, 0.82521f};
  const std::optional<CieColor> adapted = VUZE_ModuleManager::Get()->GetIccModule()->AdaptToIlluminant(
      {xyz[0], xyz[1], xyz[2]}, kConnectionWhite, destination.white_point());
  return adapted ? std::optional(FirstComponents(destination.FromXYZ(*adapted), kRgbComponents)) : std::nullopt;
}

// The input must match what DescribeSpace declared: XYZ for CalRGB and Lab, plain component values
// for the rest, CalGray included. For a CalRGB destination the transform yields XYZ, which still
// has to be turned into components.
std::optional<Color> Translate(const IccTransform& transform, VUZE_ColorSpace& source, VUZE_ColorSpace& destination,
                               std::span<const float> values, ColorIntent intent) {
  Color color{};
  if (IsCie(source) && source.family() != ColorFamily::CalGray)
    transform.TranslateColor(ToProfileXYZ(static_cast<VUZE_CIEXYZ&>(source), destination, values, intent), color);
  else
    transform.TranslateColor(values, color);
  return destination.family() == ColorFamily::CalRGB ? FromProfileXYZ(static_cast<VUZE_CalRGB&>(destination), color)
                                                     : color;
}

}  // namespace

// Two sRGB-like spaces need no transform, so none is built or cached for them. The intent is part
// of the key, so the same pair can have one transform for each intent.
const IccTransform* VUZE_ColorConvertor::GetTransform(VUZE_ColorSpace& source, VUZE_ColorSpace& destination,
                                                      ColorIntent intent) {
  return source.IsSRGBLike() && destination.IsSRGBLike() ? nullptr
                                                         : FindOrCreateTransform({&source, &destination, intent});
}

const IccTransform* VUZE_ColorConvertor::FindOrCreateTransform(const TransformKey& key) {
  // The empty entry goes in before the transform is made. If making it fails, the entry stays
  // empty and later calls answer null at once instead of loading the profiles again. Entries of a
  // std::map do not move, so a returned pointer stays valid while others are added.
  const auto [entry, is_new] = transforms_.try_emplace(key);
  if (is_new) {
    const auto [source, destination, intent] = key;
    // The descriptions refer to bytes that these readers hold, so both must live until the
    // transform has been created.
    VUZE_StreamReader source_profile, destination_profile;
    const std::optional<VUZE_IccProfileDesc> from = DescribeSpace(source, /*bgr=*/false, source_profile);
    // Blue comes first only on the destination side, as ConvertRow's output requires. ConvertRow
    // has already put a reversed source into red, green, blue order.
    const std::optional<VUZE_IccProfileDesc> to = DescribeSpace(destination, /*bgr=*/true, destination_profile);
    if (from && to)
      entry->second = IccTransform::CreateTransformFromDescs(*from, *to, intent);
  }
  return entry->second ? &entry->second : nullptr;
}

std::optional<Color> VUZE_ColorConvertor::ConvertColor(VUZE_ColorSpace& source, VUZE_ColorSpace& destination,
                                                       std::span<const float> values, ColorIntent intent,
                                                       bool is_mask) {
  if (destination.component_count() > kMaxDestinationComponents)
    return std::nullopt;
  // This comes before the count check because the values given with a Pattern space belong to its
  // base. Without a base there is no colour to convert.
  if (source.family() == ColorFamily::Pattern)
    return source.BaseSpace() ? ConvertColor(*source.BaseSpace(), destination, values, intent, is_mask) : std::nullopt;
  if (values.size() < source.component_count())
    return std::nullopt;
  if (IsComposite(source))
    return ConvertCompositeColor(source, destination, values, intent, is_mask);

  Color color = FirstComponents(values, source.component_count());
  // Only device components are known to lie in 0..1 here. Clamping a Lab colour such as L* 50, a*
  // -20 would destroy it.
  if (source.IsDevice())
    std::ranges::transform(color, color.begin(), PDF_ClampUnit);
  // Each channel is 1 - min(1, ink + black). Cyan 0.3 with black 0.5 gives red 0.2; cyan 0.7 with
  // the same black sums to 1.2, is capped at 1 and gives red 0.
  if (is_mask && IsCmykToRgb(source, destination)) {
    const auto channel = [&color](size_t ink) { return 1 - std::min(1.0f, color[ink] + color[kBlack]); };
    return Color{channel(0), channel(1), channel(2)};
  }
  // CIE-based sources are converted as relative colorimetric whatever intent the caller asked for.
  return ConvertColorDirect(source, destination, color, IsCie(source) ? ColorIntent::RelativeColorimetric : intent);
}

// Goes one layer down and hands the result back to ConvertColor, so nested spaces, such as Indexed
// over Separation over DeviceCMYK, resolve step by step.
std::optional<Color> VUZE_ColorConvertor::ConvertCompositeColor(VUZE_ColorSpace& source, VUZE_ColorSpace& destination,
                                                                std::span<const float> values, ColorIntent intent,
                                                                bool is_mask) {
  VUZE_ColorSpace* next = source.underlying_space();
  std::optional<VUZE_ColorSpace::Components> components;
  if (source.family() == ColorFamily::DeviceN) {
    auto& device_n = static_cast<VUZE_DeviceNCS&>(source);
    next = &device_n.TargetSpace();
    components = device_n.ToTarget(values);
  } else if (source.family() == ColorFamily::Separation) {
    auto& separation = static_cast<VUZE_SeparationCS&>(source);
    // A Separation in mode All skips its alternate space and is converted by its own routines.
    if (separation.mode() == VUZE_SeparationCS::Mode::All)
      return ToDevice(source, destination.component_count(), values, intent);
    components = separation.ToAlternate(values[0]);
  } else {
    // A value without a palette index, or an index whose entry cannot be read, fails the
    // conversion. Otherwise the entry's components are converted from the base space, which `next`
    // already names.
    const std::optional<int> index = static_cast<VUZE_IndexedCS&>(source).PaletteIndex(values[0]);
    if (!index || !source.LookupComponents(*index, components.emplace()))
      return std::nullopt;
  }
  return components ? ConvertColor(*next, destination, *components, intent, is_mask) : std::nullopt;
}

// The order of the tests decides the result: the first route that applies wins, and the later ones
// are fallbacks.
std::optional<Color> VUZE_ColorConvertor::ConvertColorDirect(VUZE_ColorSpace& source, VUZE_ColorSpace& destination,
                                                             std::span<const float> values, ColorIntent intent) {
  const size_t count = destination.component_count();
  if (VUZE_ColorSpace::ConvertsAlike(source, destination))
    return FirstComponents(values, count);
  // ToGrayF has no answer for some sources, Lab among them. These go on to the routes below.
  if (destination.family() == ColorFamily::DeviceGray) {
    if (const std::optional<float> gray = ToGrayF(source, values))
      return Color{*gray};
  }
  // Gray and CIE-based sources reach sRGB-like and CMYK-like destinations by their own formulas,
  // without an ICC transform.
  const bool is_stock_destination = destination.IsSRGBLike() || destination.IsCMYKLike();
  if (is_stock_destination && (source.family() == ColorFamily::DeviceGray || IsCie(source)))
    return ToDevice(source, count, values, intent);
  // No transform leads back from XYZ to Lab.
  const IccTransform* transform =
      destination.family() == ColorFamily::Lab ? nullptr : GetTransform(source, destination, intent);
  if (transform)
    return Translate(*transform, source, destination, values, intent);
  // Without a transform, ICCBased spaces are replaced by their alternates and the choice starts
  // again. This ends because Usable returns a space that it would not replace again, so the second
  // pass finds equal addresses.
  if (&Usable(source) != &source || &Usable(destination) != &destination)
    return ConvertColor(Usable(source), Usable(destination), values, intent);
  // Two spaces of one family with equal counts, such as ICCBased spaces without alternates,
  // exchange their numbers unchanged.
  if (source.family() == destination.family() && source.component_count() == count)
    return FirstComponents(values, count);
  return ToDevice(source, count, values, intent);
}

std::optional<float> VUZE_ColorConvertor::ToGrayF(VUZE_ColorSpace& space, std::span<const float> values) {
  constexpr size_t kLuminance = 1;
  if (space.family() == ColorFamily::DeviceRGB)
    return GrayOf({values[0], values[1], values[2]});
  // The inks are weighted like RGB, black is added in full and the sum is taken from 1. With black
  // at 1 the result is 0, whatever the other inks are.
  if (space.family() == ColorFamily::DeviceCMYK)
    return 1 - std::min(1.0f, GrayOf({values[0], values[1], values[2]}) + values[kBlack]);
  // Y, the middle one of X, Y and Z, is the luminance and serves as the gray.
  if (space.family() == ColorFamily::CalGray || space.family() == ColorFamily::CalRGB)
    return static_cast<VUZE_CIEXYZ&>(space).ToXYZ(values)[kLuminance];
  // The null destination asks for a transform to XYZ, cached beside the ordinary ones. The intent
  // is fixed, so one entry serves each ICCBased space.
  const IccTransform* to_xyz = space.family() == ColorFamily::ICCBased
                                   ? FindOrCreateTransform({&space, nullptr, ColorIntent::Perceptual})
                                   : nullptr;
  if (!to_xyz)
    return std::nullopt;
  Vector3 xyz{};
  to_xyz->TranslateColor(values, xyz);
  return xyz[kLuminance];
}

bool VUZE_ColorConvertor::ConvertRow(VUZE_ColorSpace& source, VUZE_ColorSpace& destination, const ImageRow& row) {
  if (source.family() == ColorFamily::Pattern)
    return source.BaseSpace() && ConvertRow(*source.BaseSpace(), destination, row);
  const size_t count = destination.component_count();
  // Dividing the sizes, rather than multiplying the pixel count, keeps a huge count from
  // overflowing and passing the test. The zero check must come before the division.
  if (count == 0 || count > kMaxDestinationComponents || row.dest.size() / count < row.pixels ||
      row.src.size() / source.component_count() < row.pixels)
    return false;

  ImageRow ordered = row;
  ordered.bgr_source = false;
  HeapBytes reversed;
  // The routes below expect red first, so the row is reversed into a buffer. `ordered.src` points
  // into that buffer, which therefore has to live until the function returns.
  if (row.bgr_source && source.component_count() == kRgbComponents) {
    if (!reversed.AllocateUninitialized(row.pixels * kRgbComponents))
      return false;
    QxReverseRGBRow(reversed.Span(), row.src, row.pixels);
    ordered.src = reversed;
  }
  return ConvertRowDirect(source, destination, ordered) || ConvertPixels(source, destination, ordered);
}

bool VUZE_ColorConvertor::ConvertRowDirect(VUZE_ColorSpace& source, VUZE_ColorSpace& destination, const ImageRow& row) {
  const size_t count = destination.component_count();
  // These need decoding or formulas that ConvertColor applies to one colour at a time, the mask
  // formula included.
  if (IsComposite(source) || IsCie(source) || IsCie(destination) || row.is_mask)
    return false;
  // Equivalent spaces need no arithmetic. Three components are still reversed, because the output
  // is blue first.
  if (VUZE_ColorSpace::ConvertsAlike(source, destination)) {
    if (count == kRgbComponents)
      QxReverseRGBRow(row.dest, row.src, row.pixels);
    else
      std::copy_n(row.src.begin(), row.pixels * count, row.dest.begin());
    return true;
  }
  // ConvertColorDirect prefers formulas to transforms for gray, so gray rows take the pixel route
  // to get the same results.
  if (source.family() == ColorFamily::DeviceGray || destination.family() == ColorFamily::DeviceGray)
    return false;
  const IccTransform* transform = GetTransform(source, destination, row.intent);
  if (transform)
    transform->TranslateScanline(row.dest, row.src, row.pixels);
  else if (destination.IsSRGBLike())
    source.ConvertImageRow(row);
  // False if there was neither a transform nor an sRGB-like destination; nothing has been written
  // then, and ConvertRow falls back to ConvertPixels.
  return transform || destination.IsSRGBLike();
}

bool VUZE_ColorConvertor::ConvertPixels(VUZE_ColorSpace& source, VUZE_ColorSpace& destination, const ImageRow& row) {
  const size_t source_count = source.component_count();
  const size_t count = destination.component_count();
  VUZE_ColorSpace::Components storage{};
  const std::span<float> values(storage.data(), source_count);
  for (size_t i = 0; i < row.pixels; ++i) {
    // The source decodes its own samples, since a byte does not stand for 0..1 in every family:
    // Lab has its own ranges.
    source.SamplesToComponents(row.src.subspan(i * source_count, source_count), values);
    std::optional<Color> color = ConvertColor(source, destination, values, row.intent, row.is_mask);
    if (!color)
      return false;
    // ConvertColor answers red first, whereas a row is stored blue first.
    if (count == kRgbComponents)
      std::swap((*color)[0], (*color)[2]);
    std::transform(color->begin(), color->begin() + count, &row.dest[i * count], UnitToSample<uint8_t>);
  }
  return true;
}
