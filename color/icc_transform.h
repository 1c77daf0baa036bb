#pragma once

#include <lcms2.h>

#include <memory>
#include <span>

#include "color/icc_module.h"

// A Little CMS transform. The operations are those of ICodec_IccModule.
class CCodec_IccTransform : public CQX_Object {
 public:
  // Takes the handle over; null for a null one. With `same_profile`, samples are copied instead of converted.
  static std::unique_ptr<CCodec_IccTransform> Adopt(cmsHTRANSFORM handle, bool same_profile);

  struct Deleter {
    void operator()(cmsHTRANSFORM handle) const { cmsDeleteTransform(handle); }
  };
  using Handle = std::unique_ptr<void, Deleter>;

  CCodec_IccTransform(Handle handle, bool same_profile);

  void TranslateColor(std::span<const float> source, std::span<float> destination) const;
  void TranslateScanline(uint8_t* destination, const uint8_t* source, size_t pixels) const;
  void TranslateSamples(std::span<std::byte> destination, std::span<const std::byte> source, size_t pixels) const;

 private:
  bool IsRgbInput() const { return input_format_ == TYPE_RGB_8 || input_format_ == TYPE_BGR_8; }
  void Convert(void* destination, const void* source, size_t pixels) const;
  void TranslateLabScanline(uint8_t* destination, const uint8_t* source, size_t pixels) const;

  const Handle handle_;
  const uint32_t input_format_;
  const uint32_t output_format_;
  const bool same_profile_;
};

// The source of an unshared transform, or its destination with a sample size of 1.
struct IccEndpoint {
  cmsHPROFILE profile;
  uint32_t components;
  uint32_t sample_size;
  uint32_t flags;
};

// RGB output is always in the order blue, green, red. Null when a profile is null or does not fit its components.
std::unique_ptr<CCodec_IccTransform> QxIccCreateTransform(cmsContext context, const IccEndpoint& source,
                                                          const IccEndpoint& destination, uint32_t intent);
