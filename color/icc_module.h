#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"
#include "core/memory/object.h"
#include "core/text/wide_string.h"

class ICodec_IccModule;
class IQX_FileRead;

enum class IccColorSpace : uint32_t { Unknown, Xyz, Lab, Luv, YCbCr, Yxy, Hsv, Hls, Gray, Rgb, Cmyk, Cmy };
enum class IccProfileFile { Rgb, Cmyk, Gray };

// Asks for components in reverse order: BGR or KYMC.
inline constexpr uint32_t kIccSwapComponents = 0x400;

// One end of a shared transform.
struct CCodec_IccProfileDesc {
  enum class Kind : uint32_t { None, Bytes, BuiltIn };

  // Chooses the built-in profile: Xyz, Gray or Rgb (sRGB).
  IccColorSpace color_space = IccColorSpace::Unknown;
  Kind kind = Kind::None;
  uint32_t flags = 0;
  // Needed only while the transform is made.
  std::span<const uint8_t> bytes = {};
  // Of the built-in gray profile.
  double gamma = 1;
  uint32_t components = 0;
};

// The device that a shared transform is to simulate. Its flags replace the transform's.
struct IccProofing {
  CCodec_IccProfileDesc profile;
  uint32_t intent = 0;
  uint32_t flags = 0;
};

class CCodec_IccTransform;
struct IccTransformReleaser {
  void operator()(CCodec_IccTransform* transform) const;
  ICodec_IccModule* module = nullptr;
};
using IccTransformPtr = std::unique_ptr<CCodec_IccTransform, IccTransformReleaser>;

struct IccProfileCloser {
  void operator()(void* profile) const;
};
// A Little CMS profile handle.
using IccProfilePtr = std::unique_ptr<void, IccProfileCloser>;

// X, Y, Z or L, a, b.
using CieColor = std::array<float, 3>;

// Colour management with ICC profiles. Transforms and profile handles must not outlive the module. Intents and flags
// are those of Little CMS. Nothing here is locked.
class ICodec_IccModule : public CQX_Object {
 public:
  virtual ~ICodec_IccModule() = default;

  virtual IccColorSpace GetColorSpaceCodeFromFile(IQX_FileRead* file) = 0;
  virtual IccColorSpace GetProfileColorSpaceCode(std::span<const uint8_t> profile) = 0;

  // Equal requests share one transform. Samples are 8-bit, but floats for XYZ and Lab and 16-bit for Yxy.
  virtual IccTransformPtr CreateSharedTransform(const CCodec_IccProfileDesc& source,
                                                const CCodec_IccProfileDesc& destination, uint32_t intent,
                                                uint32_t flags, const IccProofing* proofing = nullptr) = 0;
  // From samples of 1 or 2 bytes to 8-bit B, G, R.
  virtual IccTransformPtr CreateTransformToSRGB(std::span<const uint8_t> profile, uint32_t components,
                                                uint32_t sample_size, uint32_t intent, uint32_t source_flags) = 0;
  // From samples of 1 or 2 bytes to 8-bit CMYK.
  virtual IccTransformPtr CreateTransform(std::span<const uint8_t> source_profile, uint32_t components,
                                          uint32_t sample_size, std::span<const uint8_t> destination_profile,
                                          uint32_t intent, uint32_t source_flags, uint32_t destination_flags) = 0;
  // What an IccTransformPtr does when it lets go.
  virtual void DestroyTransform(CCodec_IccTransform* transform) = 0;

  // The translations do nothing for a null transform, or when a span is too short for it.

  // Components run from 0 to 1, except those of XYZ and Lab. Three 8-bit outputs come back in reverse order, so a
  // transform to B, G, R answers red first.
  virtual void TranslateColor(const CCodec_IccTransform* transform, std::span<const float> source,
                              std::span<float> destination) = 0;
  // For rows of 8-bit samples, Lab input included, which may be one and the same. Does nothing for other transforms.
  virtual void TranslateScanline(const CCodec_IccTransform* transform, uint8_t* destination, const uint8_t* source,
                                 size_t pixels) = 0;
  // For rows in the transform's own sample types, whatever they are.
  virtual void TranslateSamples(const CCodec_IccTransform* transform, std::span<std::byte> destination,
                                std::span<const std::byte> source, size_t pixels) = 0;

  // Bradford adaptation of XYZ values.
  virtual std::optional<CieColor> AdaptToIlluminant(const CieColor& xyz, const CieColor& source_white,
                                                    const CieColor& illuminant) = 0;
  [[nodiscard]] virtual bool AdaptToIlluminantArray(const CieColor& source_white, const CieColor& illuminant,
                                                    std::span<const CieColor> input, std::span<CieColor> output) = 0;
  // A null white point means D50.
  virtual CieColor LabToXYZ(const CieColor& lab, const CieColor* white_point) = 0;

  virtual IccProfilePtr CreateXYZProfile() = 0;
  virtual std::optional<HeapBytes> GetSRGBProfileBytes() = 0;
  virtual std::optional<HeapBytes> GetGrayProfileBytes(float gamma) = 0;

  // The default profiles of the device colour spaces. None is loaded until the host names one.
  virtual void SetProfileFolder(const CQX_WideString& folder) = 0;
  virtual void SetProfileFile(IccProfileFile kind, const CQX_WideString& name) = 0;
  // Whether all three are loaded.
  virtual bool HasProfileFiles() const = 0;
  // Empty while not loaded; valid until that kind is set again.
  virtual std::span<const uint8_t> GetProfileFileData(IccProfileFile kind) const = 0;
  // An empty file counts as unreadable.
  virtual std::optional<HeapBytes> ReadWholeFile(const CQX_WideString& path) = 0;
};

inline void IccTransformReleaser::operator()(CCodec_IccTransform* transform) const {
  module->DestroyTransform(transform);
}

// How the graphics engine, which lies below the other codecs, reaches the registry's ICC module.
class IccModuleSource {
 public:
  virtual ~IccModuleSource() = default;

  // May be null.
  virtual ICodec_IccModule* GetIccModule() const = 0;
};
