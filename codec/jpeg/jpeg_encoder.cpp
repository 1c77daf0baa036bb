/*
 * Compresses a bitmap with libjpeg and passes the result to a ByteSink in blocks. Encode refuses
 * unsuitable bitmaps and expands a palette, then a Compressor makes one run: Configure, the scan
 * script, Start, the rows and the finish. libjpeg's errors and a refusing sink both end as a false
 * result through ErrorTrap, by which time part of the output may have reached the sink.
 */
#include "codec/jpeg/jpeg_encoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codec/jpeg/markers.h"
#include "graphics/bitmap/dib_bitmap.h"

// jerror.h needs jpeglib.h before it.
#include <jerror.h>

namespace jpeg {
namespace {

class SinkDestination : public jpeg_destination_mgr {
 public:
  explicit SinkDestination(const ByteSink& sink) : jpeg_destination_mgr{}, sink_(sink) {
    // Draining nothing just points libjpeg at the empty buffer.
    init_destination = [](j_compress_ptr info) { Drain(info, 0); };
    // libjpeg calls this when the buffer is full and does not keep free_in_buffer current for it,
    // so the whole buffer is written.
    empty_output_buffer = [](j_compress_ptr info) -> boolean {
      Drain(info, kBufferSize);
      return TRUE;
    };
    // Only the used part is left to write: with 4000 bytes free, that is 96.
    term_destination = [](j_compress_ptr info) { Drain(info, kBufferSize - info->dest->free_in_buffer); };
  }

 private:
  static constexpr size_t kBufferSize = 4096;

  static void Drain(j_compress_ptr info, size_t size) {
    auto& self = static_cast<SinkDestination&>(*info->dest);
    // ERREXIT does not return. It jumps to the ErrorTrap::Run around the current libjpeg call,
    // which then gives false.
    if (size > 0 && !self.sink_({self.buffer_.data(), size}))
      ERREXIT(info, JERR_FILE_WRITE);
    self.next_output_byte = self.buffer_.data();
    self.free_in_buffer = kBufferSize;
  }

  const ByteSink& sink_;
  std::array<uint8_t, kBufferSize> buffer_;
};

// The last coefficient of each AC band.
std::vector<int> BandEnds(JpegCoding coding) {
  switch (coding) {
    case JpegCoding::TwoBands:
      return {15, 63};
    case JpegCoding::ThreeBands:
      return {10, 15, 63};
    case JpegCoding::FourBands:
      return {5, 10, 15, 63};
    default:
      return {};
  }
}

// Empty for the codings that need no script of ours.
std::vector<jpeg_scan_info> BuildScanScript(JpegCoding coding, int components) {
  const std::vector<int> band_ends = BandEnds(coding);
  if (band_ends.empty())
    return {};
  // FourBands sends the DC values without their last bit first and that bit in the final scan.
  // With three components this makes 1 + 4 * 3 + 1 = 14 scans.
  const int held_back_dc_bits = coding == JpegCoding::FourBands ? 1 : 0;
  std::vector<jpeg_scan_info> scans = {{components, {0, 1, 2, 3}, 0, 0, 0, held_back_dc_bits}};
  int start = 1;
  for (const int end : band_ends) {
    // A progressive AC scan may hold one component only.
    for (int component = 0; component < components; ++component)
      scans.push_back({1, {component}, start, end, 0, 0});
    start = end + 1;
  }
  if (held_back_dc_bits > 0)
    scans.push_back({components, {0, 1, 2, 3}, 0, 0, held_back_dc_bits, 0});
  return scans;
}

J_COLOR_SPACE InputColorSpace(const CQX_DIBSource& bitmap) {
  if (bitmap.GetBpp() == 8)
    return JCS_GRAYSCALE;
  // Has to precede the choice by depth, which would take four-byte CMYK pixels for BGRX.
  if (bitmap.IsCmyk())
    return JCS_CMYK;
  return bitmap.GetBpp() == 24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
}

class Compressor {
 public:
  Compressor(const CQX_DIBSource& bitmap, const JpegEncodeOptions& options, const ByteSink& sink)
      : bitmap_(bitmap), options_(options), destination_(sink) {
    // Needed before jpeg_create_compress, which already reports its errors through it.
    info_.err = &errors_;
  }
  // Works after a failed creation too, because info_ starts zeroed and libjpeg skips an object
  // without a memory manager.
  ~Compressor() { jpeg_destroy_compress(&info_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  bool Run() {
    if (!errors_.Run([this] { Configure(); }))
      return false;
    // Needs the component count that Configure settled. It stays outside errors_.Run, since a
    // longjmp must not skip a vector's destructor.
    script_ = BuildScanScript(options_.coding, info_.num_components);
    return errors_.Run([this] { Start(); }) && WriteRows() && errors_.Run([this] { jpeg_finish_compress(&info_); });
  }

 private:
  void Configure() {
    jpeg_create_compress(&info_);
    info_.dest = &destination_;
    info_.image_width = bitmap_.GetWidth();
    info_.image_height = bitmap_.GetHeight();
    info_.input_components = BytesPerPixel(bitmap_.GetFormat());
    info_.in_color_space = InputColorSpace(bitmap_);
    // Picks defaults from the input color space and overwrites earlier settings, so density,
    // sampling and quality come after it.
    jpeg_set_defaults(&info_);
    if (options_.attribute)
      SetDensity(info_, *options_.attribute);
    // libjpeg's default for YCbCr is 2 x 2 here, which would halve the chroma. Entries of
    // `sampling` beyond the component count are ignored.
    info_.comp_info[0].h_samp_factor = info_.comp_info[0].v_samp_factor = 1;
    for (size_t i = 0; i < std::min<size_t>(options_.sampling.size(), info_.num_components); ++i) {
      info_.comp_info[i].h_samp_factor = static_cast<int>(options_.sampling[i].horizontal);
      info_.comp_info[i].v_samp_factor = static_cast<int>(options_.sampling[i].vertical);
    }
    jpeg_set_quality(&info_, options_.quality, TRUE);
    info_.optimize_coding = options_.coding == JpegCoding::OptimizedBaseline;
    if (options_.coding == JpegCoding::Progressive)
      jpeg_simple_progression(&info_);
  }

  void Start() {
    if (!script_.empty()) {
      info_.scan_info = script_.data();
      info_.num_scans = static_cast<int>(script_.size());
    }
    jpeg_start_compress(&info_, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first row.
    WriteIccProfile(info_, options_.icc_profile);
    if (options_.attribute)
      WriteAttribute(info_, *options_.attribute);
  }

  bool WriteRows() {
    HeapBytes inverted;
    if (info_.in_color_space == JCS_CMYK &&
        !inverted.AllocateUninitialized(RowBytes(bitmap_.GetFormat(), bitmap_.GetWidth())))
      return false;
    for (int y = 0; y < bitmap_.GetHeight(); ++y) {
      const uint8_t* source = bitmap_.GetScanline(y);
      if (!source)
        return false;
      // `inverted` is empty unless the bitmap is CMYK, so for other formats this does nothing and
      // the source row is used directly.
      std::transform(source, source + inverted.size(), inverted.begin(), [](uint8_t ink) { return uint8_t(~ink); });
      // libjpeg only reads the row.
      JSAMPROW row = inverted.empty() ? const_cast<uint8_t*>(source) : inverted.data();
      // Each row gets its own Run because the jump target is valid only while that call is active.
      if (!errors_.Run([&] { jpeg_write_scanlines(&info_, &row, 1); }))
        return false;
    }
    return true;
  }

  const CQX_DIBSource& bitmap_;
  const JpegEncodeOptions& options_;
  ErrorTrap errors_;
  SinkDestination destination_;
  std::vector<jpeg_scan_info> script_;
  jpeg_compress_struct info_{};
};

bool IsValidSampling(JpegSampling sampling) {
  return std::min(sampling.horizontal, sampling.vertical) >= 1 &&
         std::max(sampling.horizontal, sampling.vertical) <= MAX_SAMP_FACTOR;
}

}  // namespace

bool Encode(const CQX_DIBSource& bitmap, const JpegEncodeOptions& options, const ByteSink& sink) {
  if (bitmap.GetBpp() < 8 || IsComponentFormat(bitmap.GetFormat()) ||
      !std::all_of(options.sampling.begin(), options.sampling.end(), IsValidSampling))
    return false;
  if (!bitmap.HasPalette())
    return Compressor(bitmap, options, sink).Run();
  // Other formats with a palette are refused, as is a failed conversion. `rgb` has to outlive the
  // run, since Compressor keeps a reference.
  const auto rgb = bitmap.GetFormat() == QxFormat8bppRgb ? bitmap.CloneConvert(QxFormatRgb) : nullptr;
  return rgb && Compressor(*rgb, options, sink).Run();
}

}  // namespace jpeg
