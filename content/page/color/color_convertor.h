#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <tuple>

#include "content/page/color/color_space.h"
#include "content/page/color/icc_transform.h"

// Converts colours and image rows from any space into one of at most four components, by the cheapest route that is
// right. It keeps ICC transforms by the addresses of the spaces, which must therefore outlive it. It has no lock.
class VUZE_ColorConvertor : public CQX_Object {
 public:
  static constexpr size_t kMaxDestinationComponents = 4;
  // Those of the destination space, then zeros.
  using Color = std::array<float, kMaxDestinationComponents>;

  // `is_mask` converts DeviceCMYK to DeviceRGB by the formula of ISO 32000-1, 10.3.5.
  std::optional<Color> ConvertColor(VUZE_ColorSpace& source, VUZE_ColorSpace& destination,
                                    std::span<const float> values, ColorIntent intent, bool is_mask = false);
  // Three components come out blue, green, red. After a failure the row is partly written.
  [[nodiscard]] bool ConvertRow(VUZE_ColorSpace& source, VUZE_ColorSpace& destination, const ImageRow& row);

  // Null when none is needed, and when none can be made.
  const IccTransform* GetTransform(VUZE_ColorSpace& source, VUZE_ColorSpace& destination, ColorIntent intent);

 private:
  // A null destination stands for CIE XYZ.
  using TransformKey = std::tuple<const VUZE_ColorSpace*, const VUZE_ColorSpace*, ColorIntent>;

  const IccTransform* FindOrCreateTransform(const TransformKey& key);
  std::optional<Color> ConvertCompositeColor(VUZE_ColorSpace& source, VUZE_ColorSpace& destination,
                                             std::span<const float> values, ColorIntent intent, bool is_mask);
  std::optional<Color> ConvertColorDirect(VUZE_ColorSpace& source, VUZE_ColorSpace& destination,
                                          std::span<const float> values, ColorIntent intent);
  std::optional<float> ToGrayF(VUZE_ColorSpace& space, std::span<const float> values);
  // False when the row has to go pixel by pixel.
  bool ConvertRowDirect(VUZE_ColorSpace& source, VUZE_ColorSpace& destination, const ImageRow& row);
  bool ConvertPixels(VUZE_ColorSpace& source, VUZE_ColorSpace& destination, const ImageRow& row);

  std::map<TransformKey, IccTransform> transforms_;
};
