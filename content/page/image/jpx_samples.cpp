/*
 * Opens JPEG 2000 data and brings its rows into the form that a SampleLayout describes. Open tries
 * the colour space already in the layout first, then a device space chosen by the data's component
 * count, and finally writes size and depth into the layout. After that the one decoder serves
 * either a row decoder or a decode of the whole image in steps. Normalize then orders and scales a
 * decoded row.
 */
#include "content/page/image/jpx_samples.h"

#include <algorithm>

#include "document/module_manager.h"
#include "document/objects/dictionary.h"

namespace {

// Without a map the module would put blue first.
constexpr uint8_t kStoredOrder[] = {0, 1, 2};

}  // namespace

std::unique_ptr<JpxSamples> JpxSamples::Open(std::span<const uint8_t> data, const VUZE_Dictionary& dict,
                                             SampleLayout& layout) {
  ICodec_JpxModule* module = VUZE_ModuleManager::Get()->GetJpxModule();
  if (!module)
    return nullptr;
  auto samples = std::make_unique<JpxSamples>(*module);
  // With an SMaskInData of 1 the opacity lies in the image data itself; other values leave extra
  // components unused.
  const bool wants_alpha = dict.GetInteger("SMaskInData") == 1;
  std::optional<JpxImageInfo> info = samples->OpenWithGivenSpace(data, layout);
  if (!info)
    info = samples->OpenWithOwnSpace(data, wants_alpha, layout);
  if (!info)
    return nullptr;

  // A size that does not fit an int becomes 0 and is refused below.
  layout.width = CQX_CheckedInt32(info->width).ValueOr(0);
  layout.height = CQX_CheckedInt32(info->height).ValueOr(0);
  layout.has_alpha = wants_alpha && layout.extra_components > 0;
  layout.bits = 8;
  layout.value_bits = static_cast<int>(std::clamp(info->bits_per_sample, 1u, 8u));
  // Replaces the dictionary's depth, so that PixelTranslator does not take these rows for one-bit
  // data delivered in 256 levels.
  layout.declared_bits = layout.bits;
  // Four-bit values get a shift of 4, so that a byte of 0xF0 becomes 15. Depths of 1 and 8 are
  // left unshifted.
  samples->shift_ = layout.value_bits == 1 ? 0 : 8 - layout.value_bits;
  samples->pixel_size_ = layout.RowFormat().components;
  const bool has_pixels = layout.width > 0 && layout.height > 0;
  // The row is sized only now, as its length depends on the components found above. Its size is
  // also the row length given to the module.
  return has_pixels && samples->row_.AllocateUninitialized(layout.RowFormat().RowSize()) ? std::move(samples) : nullptr;
}

std::optional<JpxImageInfo> JpxSamples::CreateDecoder(std::span<const uint8_t> data, JpxDecodeFlags flags) {
  module_.SetOptions(0, 0);
  // A second attempt replaces the decoder of the first, so the decoder always belongs to the
  // latest flags.
  decoder_ = module_.CreateDecoder(data, flags);
  return decoder_ ? module_.GetImageInfo(*decoder_) : std::nullopt;
}

// The dictionary's space holds when the data has its components, or those and an opacity.
std::optional<JpxImageInfo> JpxSamples::OpenWithGivenSpace(std::span<const uint8_t> data, SampleLayout& layout) {
  if (layout.components == 0)
    return std::nullopt;
  const std::optional<JpxImageInfo> info = CreateDecoder(data, {.raw_components = true});
  // For a space of three components, data with 3 gives 0 and data with 4 gives 1; data with 2 or 5
  // is refused, as is data without info. The layout is untouched until the count fits.
  const int extra = info ? static_cast<int>(info->output_components) - layout.components : -1;
  if (extra < 0 || extra > 1)
    return std::nullopt;
  layout.extra_components = extra;
  return info;
}

std::optional<JpxImageInfo> JpxSamples::OpenWithOwnSpace(std::span<const uint8_t> data, bool wants_alpha,
                                                         SampleLayout& layout) {
  std::optional<JpxImageInfo> info = CreateDecoder(data, {});
  if (!info || !layout.UseDeviceSpace(static_cast<int>(info->output_components)))
    return std::nullopt;
  blue_first_ = layout.components == 3;
  if (!wants_alpha || info->components <= info->output_components)
    return info;
  // With 4 components of which 3 are output, one is extra. The decoder must be made anew, since
  // the first one delivers only the output components.
  layout.extra_components = static_cast<int>(info->components) - layout.components;
  return CreateDecoder(data, {.use_output_count = false});
}

// Needs the decoder, so it must not be called once ContinueJpx has returned Done or Failed.
std::unique_ptr<ICodec_ScanlineDecoder> JpxSamples::CreateRowDecoder() {
  return module_.CreateScanlineDecoder(*decoder_, row_.size(), kStoredOrder);
}

bool JpxSamples::StartJpxBitmap(std::span<uint8_t> rows, size_t pitch) {
  return module_.PrepareDecode(*decoder_, rows, pitch, kStoredOrder);
}

LoadStep JpxSamples::ContinueJpx(IQX_Pause* pause) {
  const JpxProgress progress = module_.ContinueDecode(*decoder_, pause);
  if (progress == JpxProgress::Paused)
    return LoadStep::ToBeContinued;
  // Done and Failed both end the decoder's life; only ToBeContinued permits another call.
  decoder_.reset();
  return progress == JpxProgress::Finished ? LoadStep::Done : LoadStep::Failed;
}

uint64_t JpxSamples::HeldBytes() const {
  return decoder_ ? module_.GetHeldBytes(*decoder_, row_.size()) : 0;
}

const uint8_t* JpxSamples::Normalize(std::span<const uint8_t> row) {
  // Here the result is the caller's own row, not a copy, and lives only as long as that row does.
  if (shift_ == 0 && !blue_first_)
    return row.data();
  std::ranges::transform(row, row_.begin(), [this](uint8_t sample) { return static_cast<uint8_t>(sample >> shift_); });
  // The step covers extra components too: with an opacity it is 4, so bytes 0 and 2, then 4 and 6,
  // change places.
  for (size_t i = 0; blue_first_ && i < row.size(); i += pixel_size_)
    std::swap(row_[i], row_[i + 2]);
  return row_.data();
}
