#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/bitmap/dib_source.h"

class ImageSamples;
class PixelTranslator;
class VUZE_Dictionary;
class VUZE_Document;
class VUZE_Object;
class VUZE_Stream;

enum class LoadStep { Failed = 0, Done = 1, ToBeContinued = 2 };

struct ImageLoadOptions {
  // Where colour-space names are looked up. The form's serve only a direct stream, as that of an inline image is.
  const VUZE_Dictionary* form_resources = nullptr;
  const VUZE_Dictionary* page_resources = nullptr;
  // Palette and matte convert CMYK by formula; see VUZE_ColorSpace::SetStandardConversion.
  bool standard_conversion = false;
  bool load_mask = true;
  // Stands for the dictionary's "ColorSpace" when set.
  VUZE_Object* color_space = nullptr;
};

// An image stream as rows of pixels, decoded on demand. The formats are QxFormat1bppMask for a stencil, where a set bit
// is painted; QxFormat1bppRgb and QxFormat8bppRgb, black to white unless there is a palette; QxFormatRgb; and
// QxFormatArgb for a colour key or alpha in JPEG 2000 data. Rows that the data lacks are filled with 0xFF.
//
// It is loaded once, and is unusable when that fails. The stream must neither change nor die while rows are read, so
// take a Clone before the image is written anew.
class VUZE_DIBSource final : public CQX_DIBSource {
 public:
  // The most pixels in a row or column that Load accepts.
  static constexpr int kMaxSize = 0x1FFFF;

  VUZE_DIBSource();
  ~VUZE_DIBSource() override;

  [[nodiscard]] bool Load(VUZE_Document& document, const VUZE_Stream* stream, const ImageLoadOptions& options = {});
  // In steps. A mask that cannot be started is left out, but one that fails later fails the load.
  [[nodiscard]] LoadStep StartLoad(VUZE_Document& document, const VUZE_Stream* stream,
                                   const ImageLoadOptions& options = {});
  [[nodiscard]] LoadStep ContinueLoad(IQX_Pause* pause);

  // The "SMask" or "Mask" stream, of a size of its own; null when there is none. A stencil's set bits are opaque, and
  // of any other mask the gray of each pixel's colour, palette applied, is the opacity.
  std::unique_ptr<VUZE_DIBSource> DetachMask() { return std::move(mask_); }
  // The image names a mask stream that could not be loaded.
  bool mask_failed() const { return mask_failed_; }
  // Whether a row read so far was made up, in part or whole, because the data lacks it or is damaged there.
  bool HasLackedRows() const;
  // The bytes that decoding holds besides the row it gives, as ImageSamples counts them; not those of the mask.
  uint64_t HeldBytes() const;
  // 0x00RRGGBB: the colour that the pixels were blended with (ISO 32000-1, 11.6.5.3).
  std::optional<uint32_t> matte() const { return matte_; }

  const uint8_t* GetBuffer() const override;
  bool SkipToScanline(int line, IQX_Pause* pause) const override;
  void DownSampleScanline(int line, uint8_t* dest, int dest_bpp, int dest_width, bool mirror, int clip_left,
                          int clip_width) const override;
  void SetDownSampleSize(int width, int height) override;
  // Ranges of the stored samples, not of the delivered colours.
  std::vector<uint32_t> GetColorKey() const override;
  // QxFormat8bppRgb. Null also when a row is missing.
  std::unique_ptr<CQX_DIBitmap> GetIndexBitmap() const override;

 private:
  enum class Mode { OneCall, Progressive };

  const uint8_t* GetScanlineImpl(int line) const override;

  [[nodiscard]] bool Open(VUZE_Document& document, const VUZE_Stream* stream, const ImageLoadOptions& options,
                          Mode mode);
  [[nodiscard]] bool SetupPixelFormat(const VUZE_Dictionary& dict, bool standard_conversion);
  void AnnounceLayout();
  void LoadMask(VUZE_Document& document, const VUZE_Dictionary& dict, bool standard_conversion);
  void StartLoadMask(VUZE_Document& document, const VUZE_Dictionary& dict, bool standard_conversion);
  void LoadMatte(const VUZE_Dictionary& dict, bool standard_conversion);
  LoadStep ContinueLoadMask(IQX_Pause* pause);
  bool IsPending() const;

  std::unique_ptr<ImageSamples> samples_;
  std::unique_ptr<PixelTranslator> translator_;
  std::unique_ptr<VUZE_DIBSource> mask_;
  std::optional<uint32_t> matte_;
  bool mask_failed_ = false;
};

// What a load gives. Each member is as VUZE_DIBSource describes it.
struct DecodedImage {
  // Takes a source whose load is done.
  static DecodedImage From(std::unique_ptr<VUZE_DIBSource> loaded);

  std::unique_ptr<VUZE_DIBSource> source;
  std::unique_ptr<VUZE_DIBSource> mask;
  std::optional<uint32_t> matte;
  bool mask_failed = false;
};
