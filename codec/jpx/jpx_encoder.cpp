/*
 * Collects the settings for a JPEG 2000 file and encodes a bitmap with them. The setters check
 * each value on its own and store it in settings_, where a refused value leaves the earlier one in
 * place. Encode then settles how size, rate, quality and filter combine, compresses the source to
 * a codestream and wraps that in boxes unless a bare codestream is wanted. When one of these steps
 * fails, message_ says why and the collected lists are dropped, while the single settings stay.
 */
#include "codec/jpx/jpx_encoder.h"

#include <algorithm>
#include <cmath>

#include "codec/jpx/box_reader.h"
#include "codec/jpx/box_writer.h"
#include "codec/jpx/compressor.h"
#include "core/io/stream.h"
#include "graphics/bitmap/dib_source.h"

namespace {

constexpr int kMaxQuality = 100;
constexpr uint32_t kMaxWeightingLevel = 9;
constexpr uint16_t kMaxLevels = 16;
constexpr uint32_t kMaxProgressionOrder = 4;
constexpr int kMaxLayers = 32;
constexpr size_t kMaxRegions = 16;
constexpr uint32_t kWholeImage = 1000;
constexpr uint16_t kMaxRoiEnhancement = 10;
constexpr uint32_t kMinTileSize = 1024;
constexpr uint16_t kMaxPrecinctExponent = 15;
constexpr uint64_t kMaxCodeBlockArea = 4096;

template <class Setting, class Value>
bool SetIf(bool acceptable, Setting& setting, const Value& value) {
  if (acceptable)
    setting = value;
  return acceptable;
}

template <class Item>
bool AddIf(bool acceptable, std::vector<Item>& list, Item item) {
  if (acceptable)
    list.push_back(std::move(item));
  return acceptable;
}

// Negative values count as set and NaN does not.
bool IsSet(float value) {
  return std::abs(value) > 0.00001f;
}

// Converting a float outside the range of the integer is undefined, so the value is clamped first.
// NaN would pass through the clamp and is replaced by 0, which means no target size.
uint32_t ToSize(float bytes) {
  return static_cast<uint32_t>(std::clamp<double>(std::isnan(bytes) ? 0 : bytes, 0, UINT32_MAX));
}

CQX_ByteString Describe(JpxStatus status) {
  CQX_ByteString text;
  text.Format("Internal library error (%d).\n", static_cast<int>(status));
  return text;
}

}  // namespace

// Null if memory runs out or the source has no pixels. The encoder keeps a pointer to the source,
// which must live until the encoding is done.
std::unique_ptr<ICodec_JpxEncoder> CJPX_Encoder::Create(const CQX_DIBSource& source) {
  auto encoder = QxTryMakeUnique<CJPX_Encoder>();
  return encoder && encoder->SetSource(source) ? std::move(encoder) : nullptr;
}

const CQX_ByteString& CJPX_Encoder::GetMessage() const {
  return message_;
}

bool CJPX_Encoder::SetRate(float bits_per_pixel) {
  return SetIf(IsSet(bits_per_pixel), settings_.rate, bits_per_pixel);
}

bool CJPX_Encoder::SetTargetSize(uint32_t bytes) {
  return SetIf(bytes != 0, settings_.target_size, bytes);
}

bool CJPX_Encoder::SetCompressionRatio(float ratio) {
  return SetIf(IsSet(ratio), settings_.compression_ratio, ratio);
}

bool CJPX_Encoder::SetQuality(int quality) {
  return SetIf(quality >= 1 && quality <= kMaxQuality, settings_.quality, quality);
}

bool CJPX_Encoder::SetWeightingLevel(uint32_t level) {
  return SetIf(level <= kMaxWeightingLevel, settings_.weighting_level, level);
}

// False changes nothing and does not undo an earlier true. True clears every size and quality
// goal, because SettleRateControl would otherwise give up the reversible filter or fail; a goal
// set afterwards counts again.
void CJPX_Encoder::SetLossless(bool lossless) {
  if (!lossless)
    return;
  settings_.quality = 0;
  settings_.rate = settings_.compression_ratio = 0;
  settings_.target_size = 0;
  settings_.filter = JpxFilter::Reversible;
}

bool CJPX_Encoder::SetLevels(uint16_t levels) {
  return SetIf(levels <= kMaxLevels, settings_.levels, levels);
}

void CJPX_Encoder::SetEncodingAccuracy(bool accurate) {
  settings_.fast_encoding = !accurate;
}

bool CJPX_Encoder::SetProgressionOrder(uint32_t order) {
  return SetIf(order <= kMaxProgressionOrder, settings_.progression_order, order);
}

bool CJPX_Encoder::SetLayers(int layers) {
  return SetIf(layers >= 1 && layers <= kMaxLayers, settings_.layers, layers);
}

void CJPX_Encoder::SetProperty16(uint8_t value) {
  settings_.property16 = value;
}

// A resolution of 0 keeps the earlier value of that direction, but the kind of resolution is
// replaced in any case.
void CJPX_Encoder::SetResolution(uint32_t x_dpi, uint32_t y_dpi, bool for_display) {
  SetIf(x_dpi != 0, settings_.resolution.x, x_dpi);
  SetIf(y_dpi != 0, settings_.resolution.y, y_dpi);
  settings_.is_display_resolution = for_display;
}

bool CJPX_Encoder::SetFileFormat(JpxFileFormat format) {
  return SetIf(format <= JpxFileFormat::Jpx, settings_.file_format, format);
}

bool CJPX_Encoder::SetRoiRect(const CQX_RectI& rect) {
  // Unsigned arithmetic turns negative edges and reversed rectangles into huge numbers, which
  // AddRoi refuses: left 600 and right 400 give a width of 4294967096, far above 1000.
  const auto left = static_cast<uint32_t>(rect.left), top = static_cast<uint32_t>(rect.top);
  return AddRoi({left, top, rect.right - left, rect.bottom - top});
}

bool CJPX_Encoder::AddRoi(const JpxRegion& region) {
  std::vector<JpxRegion>& regions = settings_.lists.regions_of_interest;
  return AddIf(
      regions.size() < kMaxRegions && std::max({region.x, region.y, region.width, region.height}) <= kWholeImage,
      regions, region);
}

bool CJPX_Encoder::SetRoiEnhancement(uint16_t enhancement) {
  return SetIf(enhancement <= kMaxRoiEnhancement, settings_.roi_enhancement, enhancement);
}

bool CJPX_Encoder::SetColorSpace(JpxColorSpace space) {
  settings_.color_space = space;
  return true;
}

// Keeps a view of the profile, so its bytes must stay valid until the encoding is done. The colour
// space setting is not touched here.
bool CJPX_Encoder::SetIccProfile(std::span<const uint8_t> profile) {
  const std::optional<uint32_t> space = jpx::IccColorSpaceTag(profile);
  // JP2 allows only gray and RGB profiles.
  if (space && space != jpx::Tag("GRAY") && space != jpx::Tag("RGB "))
    settings_.file_format = JpxFileFormat::Jpx;
  return SetIf(space.has_value(), settings_.icc_profile, profile);
}

bool CJPX_Encoder::SetColorDescription(const JpxLabDescription& description) {
  settings_.color_description = description;
  return true;
}

bool CJPX_Encoder::SetImageOffset(uint32_t x, uint32_t y) {
  return SetIf(std::max(x, y) < UINT32_MAX, settings_.image_offset, JpxExtent{x, y});
}

bool CJPX_Encoder::SetTileSize(uint32_t width, uint32_t height) {
  return SetIf(std::min(width, height) >= kMinTileSize && width % 2 == 0 && height % 2 == 0, settings_.tile_size,
               JpxExtent{width, height});
}

bool CJPX_Encoder::SetTileOffset(uint32_t x, uint32_t y) {
  return SetIf(std::max(x, y) < UINT32_MAX, settings_.tile_offset, JpxExtent{x, y});
}

void CJPX_Encoder::SetProperty67(uint8_t value) {
  settings_.property67 = value;
}

// The level is checked against the levels set so far, 5 by default, so SetLevels has to come
// first. The comparison goes by value across signedness, so a negative level is accepted.
bool CJPX_Encoder::AddPrecinct(uint16_t width_exponent, uint16_t height_exponent, int level) {
  return AddIf(
      std::max(width_exponent, height_exponent) <= kMaxPrecinctExponent && std::cmp_less_equal(level, settings_.levels),
      settings_.lists.precincts, {width_exponent, height_exponent, level});
}

// The limit is on the area: 64 x 64 is just accepted, 128 x 64 is not. The product is taken in 64
// bits, as 65536 x 65536 would wrap to 0 in 32.
bool CJPX_Encoder::SetCodeBlockSize(uint32_t width, uint32_t height) {
  return SetIf(width != 0 && height != 0 && uint64_t{width} * height <= kMaxCodeBlockArea, settings_.code_block_size,
               JpxExtent{width, height});
}

// The list holds a view, not a copy, so the caller's bytes must stay valid until the encoding is
// done. The same goes for the other items that take data.
bool CJPX_Encoder::AddItemA(std::span<const uint8_t> data) {
  return AddIf(!data.empty(), settings_.lists.rights_items, data);
}

bool CJPX_Encoder::AddItemB(std::span<const uint8_t> data) {
  return AddIf(!data.empty(), settings_.lists.xml_items, data);
}

bool CJPX_Encoder::AddUuidItem(const JpxUuid& identifier, std::span<const uint8_t> data) {
  return AddIf(!data.empty(), settings_.lists.uuid_items, {identifier, data});
}

bool CJPX_Encoder::AddUuidListItem(std::span<const JpxUuid> identifiers, std::span<const uint8_t> url) {
  JpxUuidListItem item{{identifiers.begin(), identifiers.end()}, {}};
  // Unlike the data of other items the URL is copied, and a failed copy refuses the item. The
  // count has to fit the 16-bit field of the UUID list box.
  const bool acceptable = identifiers.size() <= UINT16_MAX && item.url.CopyFrom(url);
  return AddIf(acceptable, settings_.lists.uuid_list_items, std::move(item));
}

bool CJPX_Encoder::AddItemC(std::span<const uint8_t> data) {
  return AddIf(!data.empty(), settings_.lists.comments, data);
}

bool CJPX_Encoder::SetAuxiliaryStream(IQX_FileStream* stream) {
  return SetIf(stream != nullptr, settings_.auxiliary_stream, stream);
}

bool CJPX_Encoder::SetSource(const CQX_DIBSource& source) {
  if (source.GetWidth() <= 0 || source.GetHeight() <= 0)
    return false;
  settings_.source = &source;
  // The fourth byte of a 32-bit RGB pixel is not a component. Formats of less than one byte per
  // pixel still count as one component.
  settings_.components = source.GetFormat() == QxFormatRgb32 ? 3 : std::max(BytesPerPixel(source.GetFormat()), 1);
  settings_.bits_per_component = source.GetBpp() > 1 ? 8 : 1;
  // Replaces any colour space set before, so SetColorSpace has to follow the source.
  return SetColorSpace(settings_.components < 3 ? JpxColorSpace::Gray
                       : source.IsCmyk()        ? JpxColorSpace::Cmyk
                                                : JpxColorSpace::Srgb);
}

// Turns ratio and rate into a target size in bytes and then picks the filter; false if the
// settings contradict each other. With 1000 x 1000 pixels of three 8-bit components the raw size
// is 3000000 bytes, so a ratio of 20 gives 150000, and a rate of 0.5 bits per pixel gives 62500.
bool CJPX_Encoder::SettleRateControl() {
  const uint64_t pixels = static_cast<uint64_t>(settings_.source->GetWidth()) * settings_.source->GetHeight();
  const uint64_t raw_size = (pixels * settings_.components * settings_.bits_per_component + 7) / 8;
  if (IsSet(settings_.compression_ratio))
    settings_.target_size = ToSize(static_cast<float>(raw_size) / settings_.compression_ratio);
  // Comes last, so a rate wins over a ratio, and either wins over a size set directly.
  if (IsSet(settings_.rate))
    settings_.target_size = ToSize((static_cast<float>(pixels) * settings_.rate + 7) / 8);

  // A target size only earns a warning, and the filter is switched below. A quality without a
  // target size is an error.
  if (settings_.filter == JpxFilter::Reversible && settings_.target_size) {
    message_ =
        "Warning: The 9/7 filter (-W97 or -W97_Der) is recommended\n"
        "Warning: when not compressing losslessly.\n";
  } else if (settings_.filter == JpxFilter::Reversible && settings_.quality) {
    message_ =
        "Error  : The 9/7 filter (-W97) is necessary when compressing\n"
        "Error  : to a quality.\n";
    return false;
  }
  // NotChosen ends here: any goal takes the 9/7 wavelet, and no goal takes the lossless 5/3.
  settings_.filter = settings_.target_size || settings_.quality ? JpxFilter::Irreversible : JpxFilter::Reversible;
  return true;
}

// OpenJPEG can favour only whole components.
void CJPX_Encoder::ReportIgnoredRegions() {
  for (const JpxRegion& region : settings_.lists.regions_of_interest) {
    message_.Format("ROI %u %u %u %u could not set (library error %d) - compressing image without ROI.\n", region.x,
                    region.y, region.width, region.height, static_cast<int>(JpxStatus::Unsupported));
  }
}

std::optional<HeapBytes> CJPX_Encoder::Encode(const CQX_DIBAttribute* /*attribute*/) {
  if (!settings_.source) {
    message_ = "No source added.\n";
    return std::nullopt;
  }
  // Runs before the rate control, whose own warning or error replaces this message.
  ReportIgnoredRegions();
  if (settings_.color_space == JpxColorSpace::Icc && settings_.file_format == JpxFileFormat::Jp2)
    settings_.file_format = JpxFileFormat::Jpx;
  if (SettleRateControl()) {
    CQX_ByteBuffer file;
    JpxStatus status = jpx::Compress(settings_, file);
    if (status == JpxStatus::Ok && settings_.file_format != JpxFileFormat::Codestream)
      status = jpx::WrapInBoxes(settings_, file);
    if (status == JpxStatus::Ok)
      return file.TakeBytes();
    // Not reached when the rate control fails, so its more precise message survives.
    message_ = Describe(status);
  }
  settings_.lists = {};
  return std::nullopt;
}

bool CJPX_Encoder::EncodeTo(IQX_FileWrite& output) {
  const std::optional<HeapBytes> file = Encode();
  if (!file)
    return false;
  if (output.WriteBlock(file->data(), file->size()))
    return true;
  message_ = Describe(JpxStatus::WriteFailed);
  // Encode has succeeded here and kept the lists, so a failed write has to drop them itself.
  settings_.lists = {};
  return false;
}
