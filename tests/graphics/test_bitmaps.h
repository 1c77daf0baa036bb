#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "color/lcms_icc_module.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/path/path.h"
#include "tests/support/picture.h"

namespace test {

inline constexpr QxPixelFormat kAllFormats[] = {QxFormat1bppRgb,   QxFormat8bppRgb,  QxFormatRgb,      QxFormatRgb32,
                                                QxFormat1bppMask,  QxFormat8bppMask, QxFormat8bppRgba, QxFormatRgba,
                                                QxFormatArgb,      QxFormat1bppCmyk, QxFormat8bppCmyk, QxFormatCmyk,
                                                QxFormat8bppCmyka, QxFormatCmyka,    QxFormat8bppGray};

// Half of its bytes are 0 or 255. `with_palette` adds a random palette where the format can have one.
std::unique_ptr<CQX_DIBitmap> RandomBitmap(int width, int height, QxPixelFormat format, unsigned seed,
                                           bool with_palette = false);
// One row of the given bytes.
std::unique_ptr<CQX_DIBitmap> RowBitmap(QxPixelFormat format, std::initializer_list<uint8_t> bytes);

// The bytes of all pixels, without padding and with one byte for each bit, followed by those of a separate alpha.
std::vector<uint8_t> BytesOf(const CQX_DIBSource& bitmap);
// A pixel, or the palette entry that it stands for, as 0xAARRGGBB or 0xCCMMYYKK.
uint32_t ColorAt(const CQX_DIBSource& bitmap, int x, int y);
uint8_t AlphaAt(const CQX_DIBSource& bitmap, int x, int y);
// Red, green and blue, and alpha with four channels.
Picture ToPicture(const CQX_DIBSource& bitmap, int channels = 3);
// The picture after ImageMagick's `convert` with the options, which are split at spaces.
Picture ImageMagick(const Picture& picture, const std::string& options);

// From the path operators of a content stream: m, l, c, h and re.
CQX_Path ParsePath(const std::string& operators);

// A source that, like a decoder, hands out rows in a block of exactly their size and has none from `rows_available` on.
class DecodingSource : public CQX_DIBSource {
 public:
  explicit DecodingSource(const CQX_DIBitmap& pixels, int rows_available = INT32_MAX);

 private:
  const uint8_t* GetScanlineImpl(int line) const override;

  const CQX_DIBitmap& pixels_;
  const int rows_available_;
  mutable std::vector<uint8_t> row_;
};

// The graphics engine with an ICC module, for its scope.
class ScopedEngine : private IccModuleSource {
 public:
  ScopedEngine();
  ~ScopedEngine() override;

  // A transform that exchanges red and blue, to within one level.
  ColorTransform SwapRedAndBlue() const { return swap_.get(); }

 private:
  ICodec_IccModule* GetIccModule() const override { return &icc_; }

  mutable CCodec_IccModule icc_;
  IccTransformPtr swap_;
};

}  // namespace test
