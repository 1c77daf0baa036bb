/*
 * Delivers an image stream as rows of pixels by joining two helpers: ImageSamples decodes the
 * stored samples and PixelTranslator turns a row of them into the announced format. Open sets up
 * both for either kind of load. Load then decodes to the end and loads the mask at once, whereas
 * StartLoad leaves the work to ContinueLoad, which finishes the image before it turns to the mask.
 * The mask is a second VUZE_DIBSource, and losing it in Load does not fail the image. translator_
 * is set last, so the methods that test it know whether the source can be used.
 */
#include "content/page/image/dib_source.h"

#include <algorithm>

#include "content/page/image/image_samples.h"
#include "content/page/image/pixel_translator.h"
#include "document/objects/objects.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/graphics_engine.h"
#include "graphics/packed_color.h"

namespace {

// Keeps the row buffers of a progressive load, which has no other limit, within bounds.
constexpr int kMaxProgressiveWidth = 1 << 24;

// A space's standard conversion, for the length of a scope.
class StandardConversion {
 public:
  // An unwanted conversion is kept as a null space, as is a missing one, so neither end of the
  // scope then does anything.
  StandardConversion(VUZE_ColorSpace* space, bool wanted) : space_(wanted ? space : nullptr) { Set(true); }
  ~StandardConversion() { Set(false); }
  StandardConversion(const StandardConversion&) = delete;
  StandardConversion& operator=(const StandardConversion&) = delete;

 private:
  void Set(bool on) {
    if (space_)
      space_->SetStandardConversion(on);
  }

  VUZE_ColorSpace* const space_;
};

// Multiplies in checked arithmetic, so a row size that overflowed fails as well. With 8-bit
// samples, 100000 x 20000 pixels of one component take 2000000000 bytes and fit, but three
// components take 6000000000 and do not.
bool FitsOneCall(const SampleLayout& layout) {
  return layout.width <= VUZE_DIBSource::kMaxSize && layout.height <= VUZE_DIBSource::kMaxSize &&
         CQX_CheckedInt32(layout.RowFormat().RowSize() * layout.height).IsValid();
}

const VUZE_Stream* FindMaskStream(const VUZE_Dictionary& dict) {
  const VUZE_Stream* soft_mask = dict.GetStream("SMask");
  return soft_mask ? soft_mask : dict.GetStream("Mask");
}

bool IsStencilMask(const VUZE_Dictionary& dict) {
  return dict.GetBoolean("ImageMask") && dict.GetIntegerOr("BitsPerComponent", 1) == 1;
}

// A mask is loaded without a mask of its own, which ends the nesting at one level.
constexpr ImageLoadOptions kMaskOptions = {.standard_conversion = true, .load_mask = false};

}  // namespace

VUZE_DIBSource::VUZE_DIBSource() {
  if (CQX_GraphicsEngine* engine = CQX_GraphicsEngine::Get())
    engine->ResetCacheLimit();
}

VUZE_DIBSource::~VUZE_DIBSource() = default;

bool VUZE_DIBSource::Load(VUZE_Document& document, const VUZE_Stream* stream, const ImageLoadOptions& options) {
  if (!Open(document, stream, options, Mode::OneCall) || samples_->ContinueDecode(nullptr) != LoadStep::Done)
    return false;
  if (options.load_mask)
    LoadMask(document, *stream->GetDict(), options.standard_conversion);
  return true;
}

LoadStep VUZE_DIBSource::StartLoad(VUZE_Document& document, const VUZE_Stream* stream,
                                   const ImageLoadOptions& options) {
  if (!Open(document, stream, options, Mode::Progressive))
    return LoadStep::Failed;
  if (options.load_mask)
    StartLoadMask(document, *stream->GetDict(), options.standard_conversion);
  return IsPending() ? LoadStep::ToBeContinued : LoadStep::Done;
}

LoadStep VUZE_DIBSource::ContinueLoad(IQX_Pause* pause) {
  const LoadStep step = translator_ ? samples_->ContinueDecode(pause) : LoadStep::Failed;
  return step == LoadStep::Done ? ContinueLoadMask(pause) : step;
}

bool VUZE_DIBSource::IsPending() const {
  return samples_->IsPending() || (mask_ && mask_->IsPending());
}

bool VUZE_DIBSource::Open(VUZE_Document& document, const VUZE_Stream* stream, const ImageLoadOptions& options,
                          Mode mode) {
  // An earlier load that got as far as samples_ rules out another.
  std::optional<SampleLayout> layout = stream && !samples_ ? LoadColorInfo(document, *stream, options) : std::nullopt;
  const auto fits = [mode](const SampleLayout& size) {
    return mode == Mode::OneCall ? FitsOneCall(size) : size.width <= kMaxProgressiveWidth;
  };
  if (!layout || !fits(*layout))
    return false;
  samples_ = std::make_unique<ImageSamples>(document, *stream, std::move(*layout));
  // The data may overrule the dictionary's size.
  return samples_->CreateDecoder() && fits(samples_->layout()) &&
         SetupPixelFormat(*stream->GetDict(), options.standard_conversion && mode == Mode::OneCall);
}

bool VUZE_DIBSource::SetupPixelFormat(const VUZE_Dictionary& dict, bool standard_conversion) {
  const StandardConversion conversion(samples_->layout().space.get(), standard_conversion);
  auto translator = std::make_unique<PixelTranslator>(samples_->layout());
  if (!translator->Initialize(dict))
    return false;
  // Stored only once initialized, so a failed load leaves translator_ null.
  translator_ = std::move(translator);
  AnnounceLayout();
  SetPalette(translator_->palette());
  return true;
}

void VUZE_DIBSource::AnnounceLayout() {
  const SampleLayout& layout = samples_->layout();
  const QxPixelFormat format = translator_->format();
  SetLayout(layout.width, layout.height, format, static_cast<uint32_t>(DefaultPitch(format, layout.width)));
}

void VUZE_DIBSource::LoadMask(VUZE_Document& document, const VUZE_Dictionary& dict, bool standard_conversion) {
  const VUZE_Stream* stream = FindMaskStream(dict);
  if (!stream)
    return;
  LoadMatte(dict, standard_conversion);
  auto mask = std::make_unique<VUZE_DIBSource>();
  mask_failed_ = !mask->Load(document, stream, kMaskOptions);
  if (!mask_failed_)
    mask_ = std::move(mask);
}

void VUZE_DIBSource::StartLoadMask(VUZE_Document& document, const VUZE_Dictionary& dict, bool standard_conversion) {
  const VUZE_Stream* stream = FindMaskStream(dict);
  if (!stream)
    return;
  LoadMatte(dict, standard_conversion);
  auto mask = std::make_unique<VUZE_DIBSource>();
  // A "Mask" stream must be a one-bit stencil here, which LoadMask does not ask for; one with 8
  // bits per component is not started and sets mask_failed_.
  const bool is_usable = dict.GetStream("SMask") || IsStencilMask(*stream->GetDict());
  mask_failed_ = !is_usable || mask->StartLoad(document, stream, kMaskOptions) == LoadStep::Failed;
  if (!mask_failed_)
    mask_ = std::move(mask);
}

LoadStep VUZE_DIBSource::ContinueLoadMask(IQX_Pause* pause) {
  const LoadStep step = mask_ ? mask_->ContinueLoad(pause) : LoadStep::Done;
  // Dropping the mask keeps a half-decoded one from being detached.
  if (step == LoadStep::Failed) {
    mask_.reset();
    mask_failed_ = true;
  }
  return step;
}

// The matte is stated in the soft mask's dictionary but in components of the image's own colour
// space, so it is converted with that.
void VUZE_DIBSource::LoadMatte(const VUZE_Dictionary& dict, bool standard_conversion) {
  const SampleLayout& layout = samples_->layout();
  const VUZE_Stream* soft_mask = dict.GetStream("SMask");
  const VUZE_Array* matte = soft_mask ? soft_mask->GetDict()->GetArray("Matte") : nullptr;
  // Decoding can leave fewer components than the space has: fax data may cut them to 1, and then
  // the matte of a three-component space is ignored.
  if (!matte || !layout.space || layout.space->component_count() > size_t(layout.components))
    return;
  VUZE_ColorSpace::Components values{};
  for (size_t i = 0; i < layout.space->component_count(); ++i)
    values[i] = matte->GetNumberAt(i);
  const StandardConversion conversion(layout.space.get(), standard_conversion);
  matte_ = WithAlpha(ComponentsToArgb(*layout.space, values), 0);
}

uint64_t VUZE_DIBSource::HeldBytes() const {
  return samples_ ? samples_->HeldBytes() : 0;
}

// Stored samples can stand in for pixels only if translation would change nothing and the rows lie
// at the announced pitch; otherwise callers get null and must read row by row.
const uint8_t* VUZE_DIBSource::GetBuffer() const {
  return translator_ && translator_->IsIdentity() ? samples_->GetBuffer(GetPitch()) : nullptr;
}

const uint8_t* VUZE_DIBSource::GetScanlineImpl(int line) const {
  return translator_->Translate(samples_->GetRow(line));
}

bool VUZE_DIBSource::SkipToScanline(int line, IQX_Pause* pause) const {
  return line < GetHeight() && translator_ && samples_->SkipToRow(line, pause);
}

void VUZE_DIBSource::DownSampleScanline(int line, uint8_t* dest, int dest_bpp, int dest_width, bool mirror,
                                        int clip_left, int clip_width) const {
  const ptrdiff_t pixel_bytes = dest_bpp / 8;
  // Pixels below 8 bits are refused, as the swap below moves whole bytes. The clip is tested by
  // subtraction because clip_left + clip_width could overflow.
  if (line < 0 || !dest || pixel_bytes < 1 || dest_width < 1 || clip_left < 0 || clip_width < 1 ||
      clip_width > dest_width - clip_left)
    return;
  // It is the destination that is mirrored, so both directions pick the same source pixels.
  const int left = mirror ? dest_width - clip_left - clip_width : clip_left;
  CQX_DIBSource::DownSampleScanline(line, dest, dest_bpp, dest_width, /*mirror=*/false, left, clip_width);
  // For dest_width 10, clip_left 2 and clip_width 3, left is 5, so columns 5, 6, 7 are fetched and
  // swapped end for end into 7, 6, 5. The two ends meet in the middle, where an odd pixel stays.
  for (uint8_t* last = dest + (clip_width - 1) * pixel_bytes; mirror && dest < last; last -= pixel_bytes) {
    std::swap_ranges(dest, dest + pixel_bytes, last);
    dest += pixel_bytes;
  }
}

void VUZE_DIBSource::SetDownSampleSize(int width, int height) {
  if (!translator_)
    return;
  samples_->SetOutputSize(width, height);
  // The decoder may have settled on a smaller size, so width, height and pitch are set again.
  AnnounceLayout();
}

bool VUZE_DIBSource::HasLackedRows() const {
  return samples_ && samples_->HasLackedRows();
}

std::vector<uint32_t> VUZE_DIBSource::GetColorKey() const {
  return translator_ ? translator_->color_key() : std::vector<uint32_t>();
}

std::unique_ptr<CQX_DIBitmap> VUZE_DIBSource::GetIndexBitmap() const {
  if (GetColorKey().empty() || !translator_->HasByteIndexes())
    return nullptr;
  std::unique_ptr<CQX_DIBitmap> bitmap = CQX_DIBitmap::Make(GetWidth(), GetHeight(), QxFormat8bppRgb);
  if (!bitmap)
    return nullptr;
  bitmap->SetPalette(translator_->palette());
  for (int y = 0; y < GetHeight(); ++y) {
    // Takes the samples untranslated, since the key's ranges apply to those. The copy counts one
    // byte a pixel, which is why HasByteIndexes is asked first.
    const uint8_t* indexes = samples_->GetRow(y);
    if (!indexes)
      return nullptr;
    std::copy_n(indexes, GetWidth(), bitmap->GetWritableScanline(y));
  }
  return bitmap;
}

DecodedImage DecodedImage::From(std::unique_ptr<VUZE_DIBSource> loaded) {
  // The source is filled in last: moving loaded into it first would leave a null pointer for the
  // other three to be read from.
  DecodedImage image{nullptr, loaded->DetachMask(), loaded->matte(), loaded->mask_failed()};
  image.source = std::move(loaded);
  return image;
}
