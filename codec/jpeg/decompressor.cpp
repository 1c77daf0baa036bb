/*
 * Decodes a JPEG through libjpeg, row by row, from bytes the caller holds in memory. Input sets
 * the bytes to read, ReadHeader parses them up to the image data, Start fixes the scale, and
 * ReadRow then yields rows. The library calls back into FillInput when the bytes run out and
 * SkipInput when some are to be passed over, and the source kind decides what happens then. The
 * steps share one failure flag, kept by Run.
 */
#include "codec/jpeg/decompressor.h"

#include <jerror.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "codec/jpeg/markers.h"

namespace jpeg {
namespace {

constexpr std::array<uint8_t, 2> kStartOfImage = {0xFF, 0xD8};
constexpr std::array<uint8_t, 2> kEndOfImage = {0xFF, JPEG_EOI};

// A file of several scans is held in memory whole, at a size that a few header bytes can name, and every scan, however
// short, costs a pass over it.
constexpr long kMaxMemory = 1 << 30;
constexpr int kMaxScans = 500;

// Called by the library as it works through its passes: scan 500 still goes through, scan 501
// raises an error that ends the running step.
void LimitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
    ERREXIT1(info, JERR_BAD_SCAN_SCRIPT, kMaxScans);
}

}  // namespace

std::span<const uint8_t> SkipToStartOfImage(std::span<const uint8_t> data) {
  const auto start = std::search(data.begin(), data.end(), kStartOfImage.begin(), kStartOfImage.end());
  return start == data.end() ? data : data.subspan(start - data.begin());
}

// A failure is final: once `failed_` is set, the step is no longer called, so the library is not
// entered again in a broken state. Running out of input is no failure here.
template <class Step>
bool Decompressor::Run(Step step) {
  failed_ = failed_ || !errors_.Run(step);
  return !failed_;
}

Decompressor::Decompressor(Source source) : source_kind_(source) {
  // Creating the decompressor clears the struct except for these two fields, so the source,
  // progress and memory settings have to follow it.
  info_.err = &errors_;
  info_.client_data = this;
  if (!Run([this] { jpeg_create_decompress(&info_); }))
    return;
  source_.init_source = [](j_decompress_ptr) {};
  source_.term_source = [](j_decompress_ptr) {};
  source_.fill_input_buffer = FillInput;
  source_.skip_input_data = SkipInput;
  source_.resync_to_restart = [](j_decompress_ptr info, int desired) -> boolean {
    return Of(info).source_kind_ == Source::Pieces && jpeg_resync_to_restart(info, desired);
  };
  progress_.progress_monitor = LimitScans;
  info_.src = &source_;
  info_.progress = &progress_;
  info_.mem->max_memory_to_use = kMaxMemory;
}

Decompressor::~Decompressor() {
  jpeg_destroy_decompress(&info_);
}

boolean Decompressor::FillInput(j_decompress_ptr info) {
  Decompressor& self = Of(info);
  if (self.source_kind_ != Source::WholeWithEndMarker || self.end_marker_supplied_)
    return FALSE;
  self.end_marker_supplied_ = true;
  self.Input(kEndOfImage);
  return TRUE;
}

// In pieces, what the buffer lacks is carried over: skipping 100 bytes with 30 at hand leaves 70
// for the next Input to drop.
void Decompressor::SkipInput(j_decompress_ptr info, long count) {
  Decompressor& self = Of(info);
  self.bytes_to_skip_ = std::max(count, 0L);
  self.Input({self.source_.next_input_byte, self.source_.bytes_in_buffer});
  if (self.bytes_to_skip_ > 0 && self.source_kind_ != Source::Pieces)
    ERREXIT(info, JERR_INPUT_EOF);
}

void Decompressor::Input(std::span<const uint8_t> data) {
  const size_t skipped = std::min(bytes_to_skip_, data.size());
  bytes_to_skip_ -= skipped;
  source_.next_input_byte = data.data() + skipped;
  source_.bytes_in_buffer = data.size() - skipped;
}

std::span<const uint8_t> Decompressor::UnreadInput() const {
  // After the end marker is supplied, the buffer points at that constant and no longer at the
  // caller's data.
  if (end_marker_supplied_ || source_.bytes_in_buffer == 0)
    return {};
  return {source_.next_input_byte, source_.bytes_in_buffer};
}

JpegHeaderStatus Decompressor::ReadHeader(bool keep_icc_profile, CQX_DIBAttribute* attribute) {
  int status = JPEG_SUSPENDED;
  // Markers have to be requested before the header is parsed, since the library drops those it was
  // not told to keep.
  const bool ran = Run([&] {
    if (keep_icc_profile)
      jpeg_save_markers(&info_, kIccMarker, kMaxMarkerSize);
    if (attribute) {
      jpeg_save_markers(&info_, kExifMarker, kMaxMarkerSize);
      jpeg_save_markers(&info_, kAuthorMarker, kMaxMarkerSize);
    }
    status = jpeg_read_header(&info_, TRUE);
  });
  if (!ran)
    return JpegHeaderStatus::Error;
  if (status == JPEG_SUSPENDED)
    return JpegHeaderStatus::NeedInput;
  if (attribute)
    ReadAttribute(info_, *attribute);
  return JpegHeaderStatus::Done;
}

JpegImageInfo Decompressor::ImageInfo() const {
  JpegImageInfo image;
  image.width = static_cast<int>(info_.image_width);
  image.height = static_cast<int>(info_.image_height);
  image.components = info_.num_components;
  image.bits_per_component = info_.data_precision;
  image.color_transformed = info_.jpeg_color_space == JCS_YCbCr || info_.jpeg_color_space == JCS_YCCK;
  for (const jpeg_component_info& component : std::span(info_.comp_info, info_.num_components))
    image.sampling.push_back({uint32_t(component.h_samp_factor), uint32_t(component.v_samp_factor)});
  return image;
}

HeapBytes Decompressor::ReadIccProfile() {
  JOCTET* data = nullptr;
  unsigned size = 0;
  Run([&] { jpeg_read_icc_profile(&info_, &data, &size); });
  // The library allocates the profile with malloc and leaves freeing it to the caller.
  const std::unique_ptr<JOCTET, void (*)(void*)> owner(data, std::free);
  HeapBytes profile;
  static_cast<void>(profile.CopyFrom({data, size}));
  return profile;
}

bool Decompressor::Start(int down_scale) {
  if (down_scale < 1)
    return false;
  // Set after ReadHeader, which resets the scale to 1.
  info_.scale_denom = down_scale;
  bool started = false;
  return Run([&] { started = jpeg_start_decompress(&info_); }) && started;
}

bool Decompressor::ReadRow(std::span<uint8_t> row) {
  if (row.size() < size_t{info_.output_width} * info_.output_components)
    return false;
  JSAMPROW rows = row.data();
  JDIMENSION count = 0;
  // A count of 0 means the input ran out; the same row can be asked for again after more Input.
  return Run([&] { count = jpeg_read_scanlines(&info_, &rows, 1); }) && count == 1;
}

}  // namespace jpeg
