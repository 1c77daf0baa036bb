#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "content/page/color/device_color.h"
#include "content/page/function/function.h"
#include "content/page/resource_ref.h"
#include "core/platform/mutex.h"
#include "core/text/byte_string.h"

class VUZE_Array;
class VUZE_ColorSpace;
class VUZE_Document;
class VUZE_Object;

using ColorSpaceRef = ResourceRef<VUZE_ColorSpace>;

enum class ColorFamily : uint32_t {
  DeviceGray = 1,
  DeviceRGB = 2,
  DeviceCMYK = 3,
  CalGray = 4,
  CalRGB = 5,
  Lab = 6,
  ICCBased = 7,
  Separation = 8,
  DeviceN = 9,
  Indexed = 10,
  Pattern = 11,
};

// The rendering intents as ICC profiles number them; the graphic state's RenderIntent counts differently.
enum class ColorIntent : uint32_t {
  Perceptual = 0,
  RelativeColorimetric = 1,
  Saturation = 2,
  AbsoluteColorimetric = 3
};

struct ComponentInfo {
  float default_value = 0;
  ValueRange range{0, 1};
};

// One row of an image with a byte for each component. Both spans must hold `pixels` pixels.
struct ImageRow {
  std::span<uint8_t> dest;
  std::span<const uint8_t> src;
  size_t pixels = 0;
  // The size of the whole image, by which a space decides whether a lookup table pays.
  int image_width = 0;
  int image_height = 0;
  ColorIntent intent = ColorIntent::Perceptual;
  // The image is a transparency mask: ConvertImageRow may use the simplest formulas.
  bool is_mask = false;
  // The DeviceRGB source of ConvertImageRowToCMYK is stored blue, green, red.
  bool bgr_source = false;
};

// A colour space of ISO 32000-1, 8.6. Each `values` argument holds component_count() numbers; those of a Pattern
// space are the components of its base. A conversion that a family lacks, or that fails, answers nothing or false.
class VUZE_ColorSpace : public CQX_LockObject {
 public:
  static constexpr size_t kMaxComponents = VUZE_Function::kMaxValues;
  using Components = VUZE_Function::Values;

  // A space of its own, outside the document's cache; null when the object describes none.
  static ColorSpaceRef FromObject(VUZE_Document& document, VUZE_Object* object);
  // The page module's spaces: the three device families and Pattern. Null for anything else.
  static ColorSpaceRef StockSpace(ColorFamily family);
  static ColorSpaceRef StockSpaceByName(CQX_ByteStringView name);

  virtual ~VUZE_ColorSpace() = default;

  ColorFamily family() const { return family_; }
  size_t component_count() const { return component_count_; }
  // Both are null for a stock space.
  VUZE_Document* document() const { return document_; }
  VUZE_Array* array() const { return array_; }

  bool IsDevice() const { return family_ <= ColorFamily::DeviceCMYK; }
  virtual bool IsSRGBLike() const { return family_ == ColorFamily::DeviceRGB; }
  virtual bool IsCMYKLike() const { return family_ == ColorFamily::DeviceCMYK; }
  static bool ConvertsAlike(const VUZE_ColorSpace& a, const VUZE_ColorSpace& b);
  // The family that stands in for an ICCBased space; nothing for any other.
  std::optional<ColorFamily> AlternateFamily() const;

  virtual ComponentInfo GetDefaultComponent(size_t /*index*/) const { return {}; }

  virtual std::optional<RgbColor> ToRGB(std::span<const float> values, ColorIntent intent) = 0;
  virtual std::optional<CmykColor> ToCMYK(std::span<const float> /*values*/, ColorIntent) { return std::nullopt; }
  // Goes through RGB where the family has no conversion of its own.
  std::optional<CmykColor> ToCMYKWithFallback(std::span<const float> values, ColorIntent intent);
  [[nodiscard]] virtual bool FromRGB(std::span<float> /*values*/, const RgbColor&) const { return false; }
  [[nodiscard]] virtual bool FromCMYK(std::span<float> /*values*/, const CmykColor&) const { return false; }

  // To blue, green, red; and to cyan, magenta, yellow, black.
  virtual void ConvertImageRow(const ImageRow& row);
  virtual void ConvertImageRowToCMYK(const ImageRow& row);
  // The component values that the 8-bit samples of one pixel stand for.
  virtual void SamplesToComponents(std::span<const uint8_t> samples, std::span<float> values) const;

  // The base of an Indexed or Pattern space; null for the others.
  VUZE_ColorSpace* BaseSpace() const;
  // The base or the alternate of any family that has one.
  VUZE_ColorSpace* underlying_space() const { return underlying_.get(); }

  // Indexed: a palette entry in the base space, as components or as bytes.
  [[nodiscard]] virtual bool LookupComponents(int /*index*/, std::span<float> /*values*/) const { return false; }
  [[nodiscard]] bool LookupBytes(int index, std::span<uint8_t> bytes) const;

  // Separation and DeviceN.
  virtual std::span<const CQX_ByteString> ColorantNames() const { return {}; }
  virtual VUZE_ColorSpace* ColorantSpace(const CQX_ByteString& /*name*/) { return nullptr; }
  bool HasSpotColorants() const;
  bool IsAdditive() const;

  // While requests are outstanding, DeviceCMYK converts by the formula of ISO 32000-1, 10.3.5, not by its table.
  // Each `true` needs its `false`, because stock spaces are shared by all documents.
  void SetStandardConversion(bool on);

 protected:
  VUZE_ColorSpace(ColorFamily family, size_t component_count) : family_(family), component_count_(component_count) {}

  virtual bool LoadFromArray(VUZE_Document&, VUZE_Array&) { return true; }
  // A base or alternate space. Null also when it leads back to a space that is being loaded.
  ColorSpaceRef LoadNested(VUZE_Object* object) const;

  void set_component_count(size_t count) { component_count_ = count; }
  void set_underlying_space(ColorSpaceRef space) { underlying_ = std::move(space); }
  bool UsesStandardConversion() const;

 private:
  ColorFamily family_;
  size_t component_count_;
  VUZE_Document* document_ = nullptr;
  VUZE_Array* array_ = nullptr;
  ColorSpaceRef underlying_;
  uint32_t standard_conversion_requests_ = 0;
};
