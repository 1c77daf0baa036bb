/*
 * Declares a space of named colorants that converts through another space instead of defining
 * colours itself. Loading sets up the members; later calls change only two caches, the colorant
 * spaces and the recent colours, and do so under the object's lock.
 */
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "content/page/color/color_space.h"

class VUZE_Dictionary;

// ISO 32000-1, 8.6.6.5.
class VUZE_DeviceNCS final : public VUZE_ColorSpace {
 public:
  VUZE_DeviceNCS() : VUZE_ColorSpace(ColorFamily::DeviceN, 0) {}

  // The space that colours are converted through: the process space of an NChannel space without spot colorants,
  // else the alternate.
  VUZE_ColorSpace& TargetSpace() const { return process_space_ ? *process_space_ : *underlying_space(); }
  std::optional<Components> ToTarget(std::span<const float> values);

  // The initial colour is the full tint of every colorant.
  ComponentInfo GetDefaultComponent(size_t) const override { return {1}; }
  std::optional<RgbColor> ToRGB(std::span<const float> values, ColorIntent intent) override;
  std::optional<CmykColor> ToCMYK(std::span<const float> values, ColorIntent intent) override;
  std::span<const CQX_ByteString> ColorantNames() const override { return names_; }
  VUZE_ColorSpace* ColorantSpace(const CQX_ByteString& name) override;

 private:
  struct RecentColor {
    std::vector<float> values;
    RgbColor rgb;
  };

  bool LoadFromArray(VUZE_Document& document, VUZE_Array& array) override;
  void LoadAttributes(VUZE_Dictionary& attributes);
  void MapProcessComponents(const VUZE_Array& process_names);

  std::vector<CQX_ByteString> names_;
  std::unique_ptr<VUZE_Function> tint_transform_;
  // Not owned; null without a Colorants dictionary.
  VUZE_Dictionary* colorants_ = nullptr;
  // Keeps alive the spaces whose pointers ColorantSpace returns.
  std::map<CQX_ByteString, ColorSpaceRef> colorant_spaces_;
  ColorSpaceRef process_space_;
  // Indexed by process component, with an index into names_ as the value; shorter than the process
  // space if fewer components are named.
  std::vector<std::optional<size_t>> colorant_of_process_component_;
  std::array<RecentColor, 2> recent_;  // The most recently used first.
};
