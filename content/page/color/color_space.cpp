/*
 * Builds colour spaces from PDF objects and supplies the behaviour that the families share.
 * FromObject turns a name into a stock space and an array into a new space of the named family,
 * which then reads its parameters from the array. Families load their base or alternate through
 * LoadNested, which limits the length of the chain, because many queries and conversions walk down
 * it recursively. The row converters decode each pixel with SamplesToComponents and pass it to the
 * family's own ToRGB or ToCMYK.
 */
#include "content/page/color/color_space.h"

#include <algorithm>

#include "color/unit_sample.h"
#include "content/page/color/cie_cs.h"
#include "content/page/color/device_cs.h"
#include "content/page/color/device_n_cs.h"
#include "content/page/color/icc_based_cs.h"
#include "content/page/color/indexed_cs.h"
#include "content/page/color/pattern_cs.h"
#include "content/page/color/separation_cs.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"
#include "document/module_manager.h"

namespace {

// Conversions recurse along the chain of base and alternate spaces.
constexpr int kMaxChainLength = 16;

// Gives every family a creator of the same signature, so that the table below can hold them as
// plain function pointers.
template <class Space>
ColorSpaceRef Make() {
  return std::make_unique<Space>();
}

// Only the first four letters of a family name count.
ColorSpaceRef CreateSpace(CQX_ByteStringView family_name) {
  static constexpr struct {
    CQX_ByteStringView name;
    ColorSpaceRef (*make)();
  } kFamilies[] = {
      {"CalGray", Make<VUZE_CalGray>},         {"CalRGB", Make<VUZE_CalRGB>},     {"Lab", Make<VUZE_LabCS>},
      {"ICCBased", Make<VUZE_ICCBasedCS>},     {"Indexed", Make<VUZE_IndexedCS>}, {"I", Make<VUZE_IndexedCS>},
      {"Separation", Make<VUZE_SeparationCS>}, {"DeviceN", Make<VUZE_DeviceNCS>}, {"Pattern", Make<VUZE_PatternCS>},
  };
  // Four letters are enough to tell CalGray from CalRGB: CalG against CalR. A name that matches no
  // entry gives null.
  for (const auto& family : kFamilies) {
    if (family.name.GetTag() == family_name.GetTag())
      return family.make();
  }
  return nullptr;
}

// The keys play no part: the first value that is a name of a stock space decides, in the
// dictionary's order. Other values are skipped.
ColorSpaceRef FirstStockSpaceIn(const VUZE_Dictionary& dict) {
  for (const auto& [key, value] : dict) {
    if (ColorSpaceRef space =
            value->Is<VUZE_Name>() ? VUZE_ColorSpace::StockSpaceByName(value->GetStringView()) : nullptr)
      return space;
  }
  return nullptr;
}

// Calls convert(components, dest pixel) for each pixel that differs from the one before it.
template <size_t kDestBytes, class Convert>
void ConvertPixels(const VUZE_ColorSpace& space, const ImageRow& row, Convert&& convert) {
  const size_t count = space.component_count();
  VUZE_ColorSpace::Components storage;
  const std::span<float> values(storage.data(), count);
  for (size_t i = 0; i < row.pixels; ++i) {
    const uint8_t* samples = &row.src[i * count];
    uint8_t* dest = &row.dest[i * kDestBytes];
    // Runs of equal pixels cost one conversion, since within a row the result depends on the
    // samples alone. The test of `i` keeps the comparison from reading before the start of the
    // row.
    if (i > 0 && std::equal(samples, samples + count, samples - count)) {
      std::copy_n(dest - kDestBytes, kDestBytes, dest);
    } else {
      space.SamplesToComponents({samples, count}, values);
      convert(values, dest);
    }
  }
}

// Clamps first, so the cast stays within a byte, then drops the fraction: 0.5 gives 127.5 and so
// 127.
uint8_t TruncateToByte(float unit) {
  return static_cast<uint8_t>(PDF_ClampUnit(unit) * 255);
}

}  // namespace

ColorSpaceRef VUZE_ColorSpace::FromObject(VUZE_Document& document, VUZE_Object* object) {
  if (const auto* name = ObjectCast<VUZE_Name>(object))
    return StockSpaceByName(name->GetBytes());
  if (const auto* stream = ObjectCast<VUZE_Stream>(object))
    return FirstStockSpaceIn(*stream->GetDict());
  auto* array = ObjectCast<VUZE_Array>(object);
  if (!array)
    return nullptr;
  // An array of one element has no parameters, so it can only name a stock space. [/DeviceRGB]
  // works like the bare name, while [/CalRGB] gives null.
  if (array->size() == 1)
    return StockSpaceByName(array->GetStringViewAt(0));
  const ColorSpaceRef space = CreateSpace(array->GetStringViewAt(0));
  if (!space)
    return nullptr;
  // Both must be set before LoadFromArray, because LoadNested uses document_ to find the base or
  // alternate.
  space->document_ = &document;
  space->array_ = array;
  return space->LoadFromArray(document, *array) ? space : nullptr;
}

ColorSpaceRef VUZE_ColorSpace::LoadNested(VUZE_Object* object) const {
  // Arrays go through the document, which can share one space among its users. Names and other
  // objects are resolved directly.
  const ColorSpaceRef space =
      ObjectCast<VUZE_Array>(object) ? document_->GetColorSpace(object) : FromObject(*document_, object);
  // Counts the nested space and all those beneath it. Fifteen are accepted, which makes sixteen
  // with the space being loaded; a longer chain is refused, and so the recursion stays bounded.
  int chain_length = 0;
  for (const VUZE_ColorSpace* link = space.get(); link; link = link->underlying_space())
    ++chain_length;
  return chain_length < kMaxChainLength ? space : nullptr;
}

// The reference does not own the space, which belongs to the page module. Without a module manager
// the result is null.
ColorSpaceRef VUZE_ColorSpace::StockSpace(ColorFamily family) {
  const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get();
  return UnownedResource(manager ? manager->GetPageModule()->GetStockColorSpace(static_cast<int>(family)) : nullptr);
}

// G, RGB and CMYK are the short names that PDF allows in inline images. Unlike in CreateSpace, the
// whole name must match.
ColorSpaceRef VUZE_ColorSpace::StockSpaceByName(CQX_ByteStringView name) {
  if (name == "DeviceRGB" || name == "RGB")
    return StockSpace(ColorFamily::DeviceRGB);
  if (name == "DeviceGray" || name == "G")
    return StockSpace(ColorFamily::DeviceGray);
  if (name == "DeviceCMYK" || name == "CMYK")
    return StockSpace(ColorFamily::DeviceCMYK);
  return name == "Pattern" ? StockSpace(ColorFamily::Pattern) : nullptr;
}

// True when component values can pass from one space to the other unchanged, which lets the
// convertor copy them.
bool VUZE_ColorSpace::ConvertsAlike(const VUZE_ColorSpace& a, const VUZE_ColorSpace& b) {
  return &a == &b || (a.IsSRGBLike() && b.IsSRGBLike()) || (a.IsCMYKLike() && b.IsCMYKLike());
}

std::optional<ColorFamily> VUZE_ColorSpace::AlternateFamily() const {
  if (family_ != ColorFamily::ICCBased)
    return std::nullopt;
  // Without a loaded alternate, the number of components decides the family.
  return underlying_ ? underlying_->family() : VUZE_DeviceCS::FamilyWithComponents(component_count_);
}

std::optional<CmykColor> VUZE_ColorSpace::ToCMYKWithFallback(std::span<const float> values, ColorIntent intent) {
  if (const std::optional<CmykColor> cmyk = ToCMYK(values, intent))
    return cmyk;
  const std::optional<RgbColor> rgb = ToRGB(values, intent);
  return rgb ? std::optional(QxRGBToCMYK(*rgb)) : std::nullopt;
}

void VUZE_ColorSpace::SamplesToComponents(std::span<const uint8_t> samples, std::span<float> values) const {
  std::ranges::transform(samples, values.begin(), SampleToUnit<uint8_t>);
}

void VUZE_ColorSpace::ConvertImageRow(const ImageRow& row) {
  ConvertPixels<3>(*this, row, [&](std::span<float> values, uint8_t* dest) {
    // A colour that cannot be converted becomes the default RgbColor, so one bad pixel does not
    // stop the row.
    const RgbColor rgb = ToRGB(values, row.intent).value_or(RgbColor());
    std::ranges::transform(std::array{rgb.b, rgb.g, rgb.r}, dest, TruncateToByte);
  });
}

void VUZE_ColorSpace::ConvertImageRowToCMYK(const ImageRow& row) {
  ConvertPixels<4>(*this, row, [&](std::span<float> values, uint8_t* dest) {
    // Swapping the decoded values, not the samples, leaves the row intact for the comparison with
    // the previous pixel.
    if (row.bgr_source && family_ == ColorFamily::DeviceRGB)
      std::swap(values[0], values[2]);
    const CmykColor cmyk = ToCMYKWithFallback(values, row.intent).value_or(CmykColor());
    std::ranges::transform(std::array{cmyk.c, cmyk.m, cmyk.y, cmyk.k}, dest, UnitToSample<uint8_t>);
  });
}

VUZE_ColorSpace* VUZE_ColorSpace::BaseSpace() const {
  return family_ == ColorFamily::Indexed || family_ == ColorFamily::Pattern ? underlying_.get() : nullptr;
}

// `bytes` needs room for one entry of the base space, whose component count sets how many are
// written. When the lookup fails, it is left untouched.
bool VUZE_ColorSpace::LookupBytes(int index, std::span<uint8_t> bytes) const {
  Components values{};
  if (!LookupComponents(index, values))
    return false;
  std::transform(values.begin(), values.begin() + underlying_->component_count(), bytes.begin(), TruncateToByte);
  return true;
}

// Looks through the whole chain, so an Indexed space over a Separation space counts as having spot
// colorants.
bool VUZE_ColorSpace::HasSpotColorants() const {
  if (family_ == ColorFamily::Separation || family_ == ColorFamily::DeviceN)
    return true;
  return underlying_ && underlying_->HasSpotColorants();
}

// DeviceN, Indexed, ICCBased and Pattern take the answer of the space beneath them: DeviceN over
// DeviceCMYK is not additive. A space with nothing beneath it is additive unless it is DeviceCMYK
// or Separation.
bool VUZE_ColorSpace::IsAdditive() const {
  if (family_ == ColorFamily::DeviceCMYK || family_ == ColorFamily::Separation)
    return false;
  return !underlying_ || underlying_->IsAdditive();
}

void VUZE_ColorSpace::SetStandardConversion(bool on) {
  const CQX_MutexGuard guard(*this);
  // A count rather than a flag lets users overlap: after two requests and one release the formula
  // still applies. A release at zero is ignored, as the unsigned count would otherwise wrap
  // around.
  if (on)
    ++standard_conversion_requests_;
  else if (standard_conversion_requests_ > 0)
    --standard_conversion_requests_;
  // The request reaches the spaces that do the actual conversion, such as the DeviceCMYK alternate
  // of a Separation space. It is passed on with this space's lock held, so locks are taken from
  // the outer space inwards.
  if (underlying_ && family_ != ColorFamily::Pattern)
    underlying_->SetStandardConversion(on);
}

bool VUZE_ColorSpace::UsesStandardConversion() const {
  const CQX_MutexGuard guard(*this);
  return standard_conversion_requests_ > 0;
}
