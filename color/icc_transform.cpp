/*
 * Wraps a Little CMS transform and feeds it single colours, scan lines or sample buffers.
 * QxIccCreateTransform checks both profiles, packs their pixel layouts into format words and gives
 * the new transform to Adopt; the translate methods then read sample sizes, channel counts and
 * component order back from those words. Convert does the work on blocks of pixels, copying
 * instead of converting when both profiles are the same, while TranslateColor works on floats and
 * calls the library itself.
 */
#include "color/icc_transform.h"

#include <algorithm>
#include <array>

#include "color/icc_formats.h"
#include "color/unit_sample.h"

namespace {

size_t PixelSize(uint32_t format) {
  return T_CHANNELS(format) * T_BYTES(format);
}

bool IsFloatLab(uint32_t format) {
  return T_FLOAT(format) && T_COLORSPACE(format) == PT_Lab;
}

// One pixel in any of the sample types that our formats have.
class Pixel {
 public:
  explicit Pixel(uint32_t format) : sample_size_(T_BYTES(format)) {}

  void* Data() {
    if (sample_size_ == 1)
      return bytes_.data();
    return sample_size_ == 2 ? static_cast<void*>(words_.data()) : floats_.data();
  }

  void Set(size_t index, float value) {
    // All three arrays are filled, so Data can hand out whichever one the format needs. Get reads
    // only that one, as the library writes to no other.
    bytes_[index] = UnitToSample<uint8_t>(value);
    words_[index] = UnitToSample<uint16_t>(value);
    floats_[index] = value;
  }

  float Get(size_t index) const {
    if (sample_size_ == 1)
      return SampleToUnit(bytes_[index]);
    return sample_size_ == 2 ? SampleToUnit(words_[index]) : floats_[index];
  }

 private:
  size_t sample_size_;
  std::array<uint8_t, cmsMAXCHANNELS> bytes_{};
  std::array<uint16_t, cmsMAXCHANNELS> words_{};
  std::array<float, cmsMAXCHANNELS> floats_{};
};

uint32_t InputFormat(cmsColorSpaceSignature space, const IccEndpoint& source) {
  const uint32_t channels = CHANNELS_SH(source.components);
  // Lab input is float whatever the sample size says; the channel count of 3 in TYPE_Lab_FLT is
  // replaced with the source's own.
  if (space == cmsSigLabData)
    return (TYPE_Lab_FLT & ~CHANNELS_SH(15)) | channels;
  // Zero stands for no usable format and makes QxIccCreateTransform return null.
  if (source.sample_size != 1 && source.sample_size != 2)
    return 0;
  const uint32_t samples = channels | BYTES_SH(source.sample_size);
  if (space == cmsSigRgbData)
    return samples | COLORSPACE_SH(PT_RGB) | (source.flags & kIccSwapComponents);
  // PT_ANY keeps the library from matching the format against the profile's colour space, which
  // lets gray and the remaining spaces through.
  return samples | COLORSPACE_SH(space == cmsSigCmykData ? PT_CMYK : PT_ANY);
}

uint32_t OutputFormat(cmsColorSpaceSignature space, uint32_t flags) {
  switch (space) {
    case cmsSigGrayData:
      return TYPE_GRAY_8;
    case cmsSigRgbData:
      return TYPE_BGR_8;
    case cmsSigCmykData:
      return TYPE_CMYK_8 | (flags & kIccSwapComponents);
    default:
      return 0;
  }
}

}  // namespace

std::unique_ptr<CCodec_IccTransform> CCodec_IccTransform::Adopt(cmsHTRANSFORM handle, bool same_profile) {
  // The handle gets its owner before the allocation, so the transform is freed if that fails.
  return handle ? QxTryMakeUnique<CCodec_IccTransform>(Handle(handle), same_profile) : nullptr;
}

// The formats are read through handle_, and same_profile_ depends on the formats, so the members
// must stay declared in this order. Copying is ruled out when the pixel sizes differ, such as 3
// bytes against 6, because a copy moves the same number of bytes on both sides.
CCodec_IccTransform::CCodec_IccTransform(Handle handle, bool same_profile)
    : handle_(std::move(handle)),
      input_format_(cmsGetTransformInputFormat(handle_.get())),
      output_format_(cmsGetTransformOutputFormat(handle_.get())),
      same_profile_(same_profile && PixelSize(input_format_) == PixelSize(output_format_)) {}

void CCodec_IccTransform::TranslateColor(std::span<const float> source, std::span<float> destination) const {
  const size_t inputs = T_CHANNELS(input_format_);
  const size_t outputs = T_CHANNELS(output_format_);
  if (source.size() < inputs || destination.size() < outputs)
    return;
  // Three-channel output of 8 bits is taken to be in the order blue, green, red, and is turned
  // round for the caller.
  bool reversed = outputs == 3 && T_BYTES(output_format_) == 1;
  if (same_profile_) {
    std::memmove(destination.data(), source.data(), outputs * sizeof(float));
    // A copy keeps the order of the source, so it is turned round only when both sides have the
    // same 8-bit RGB format: {0.1, 0.2, 0.3} then becomes {0.3, 0.2, 0.1}.
    reversed = IsRgbInput() && input_format_ == output_format_;
  } else if (outputs == 1 || outputs == 3 || outputs == 4) {
    Pixel input(input_format_);
    Pixel output(output_format_);
    for (size_t i = 0; i < inputs; ++i)
      input.Set(i, source[i]);
    cmsDoTransform(handle_.get(), input.Data(), output.Data(), 1);
    for (size_t i = 0; i < outputs; ++i)
      destination[i] = output.Get(i);
  }
  if (reversed)
    std::swap(destination[0], destination[2]);
}

void CCodec_IccTransform::TranslateScanline(uint8_t* destination, const uint8_t* source, size_t pixels) const {
  // The scan line holds one byte per sample even where the format says float Lab, so this copy
  // counts channels and not PixelSize. Formats that fit none of the branches, such as 16-bit
  // input, leave the destination as it was.
  if (same_profile_ && IsFloatLab(input_format_))
    QxMemMove(destination, source, pixels * T_CHANNELS(input_format_));
  else if (T_BYTES(output_format_) == 1 && T_BYTES(input_format_) == 1)
    Convert(destination, source, pixels);
  else if (T_BYTES(output_format_) == 1 && IsFloatLab(input_format_))
    TranslateLabScanline(destination, source, pixels);
}

void CCodec_IccTransform::TranslateSamples(std::span<std::byte> destination, std::span<const std::byte> source,
                                           size_t pixels) const {
  // Dividing the sizes avoids an overflowing product: 10 bytes hold 3 pixels of 3 bytes. A request
  // for more than fits writes nothing.
  if (pixels <= source.size() / PixelSize(input_format_) && pixels <= destination.size() / PixelSize(output_format_))
    Convert(destination.data(), source.data(), pixels);
}

void CCodec_IccTransform::Convert(void* destination, const void* source, size_t pixels) const {
  if (!same_profile_)
    return cmsDoTransform(handle_.get(), source, destination, static_cast<cmsUInt32Number>(pixels));
  QxMemMove(destination, source, pixels * PixelSize(input_format_));
  // What remains is a copy between RGB_8 and BGR_8, where 10, 20, 30 has to become 30, 20, 10.
  if (!IsRgbInput() || input_format_ == output_format_)
    return;
  for (uint8_t* pixel = static_cast<uint8_t*>(destination); pixels > 0; --pixels, pixel += 3)
    std::swap(pixel[0], pixel[2]);
}

// Widens byte Lab samples to the floats that the input format asks for. Working in batches keeps
// the buffer at a fixed size: 150 pixels are converted as 64, 64 and 22.
void CCodec_IccTransform::TranslateLabScanline(uint8_t* destination, const uint8_t* source, size_t pixels) const {
  constexpr size_t kBatchSize = 64;
  const size_t channels = T_CHANNELS(input_format_);
  std::array<float, kBatchSize * cmsMAXCHANNELS> lab{};
  while (pixels > 0) {
    const size_t count = std::min(pixels, kBatchSize);
    for (size_t i = 0; i < count * channels; i += channels) {
      lab[i] = SampleToUnit(source[i]) * 100;
      // Both colour axes are stored with an offset: 0 becomes -128, 128 becomes 0 and 255 becomes
      // 127.
      lab[i + 1] = source[i + 1] - 128.0f;
      lab[i + 2] = source[i + 2] - 128.0f;
    }
    Convert(destination, lab.data(), count);
    source += count * channels;
    destination += count * PixelSize(output_format_);
    pixels -= count;
  }
}

// The profiles stay with the caller, who may close them afterwards, as a finished Little CMS
// transform no longer needs them.
std::unique_ptr<CCodec_IccTransform> QxIccCreateTransform(cmsContext context, const IccEndpoint& source,
                                                          const IccEndpoint& destination, uint32_t intent) {
  if (!source.profile || !destination.profile)
    return nullptr;
  const cmsColorSpaceSignature from = QxIccSpaceOf(source.profile);
  const cmsColorSpaceSignature to = QxIccSpaceOf(destination.profile);
  if (!QxIccCheckChannels(from, source.components, false) || !QxIccCheckChannels(to, destination.components, true))
    return nullptr;
  const uint32_t input_format = InputFormat(from, source);
  const uint32_t output_format = OutputFormat(to, destination.flags);
  if (input_format == 0 || output_format == 0)
    return nullptr;
  return CCodec_IccTransform::Adopt(
      cmsCreateTransformTHR(context, source.profile, input_format, destination.profile, output_format, intent, 0),
      false);
}
