/*
 * Converts test pictures into the library's bitmaps, and makes gradient pictures to start from.
 */
#include "tests/support/bitmap_picture.h"

#include <stdexcept>

namespace test {

std::unique_ptr<CQX_DIBitmap> ToBitmap(const Picture& picture) {
  const bool has_alpha = picture.channels % 2 == 0;
  const bool has_color = picture.channels >= 3;
  const QxPixelFormat format = has_alpha ? QxFormatArgb : has_color ? QxFormatRgb : QxFormat8bppGray;
  std::unique_ptr<CQX_DIBitmap> bitmap = CQX_DIBitmap::Make(picture.width, picture.height, format);
  if (!bitmap)
    throw std::runtime_error("the picture does not fit into a bitmap");
  for (int y = 0; y < picture.height; ++y) {
    uint8_t* out = bitmap->GetWritableScanline(y);
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* pixel = picture.At(x, y);
      // The color channels are written in reverse: a pixel 10, 20, 30, 40 becomes 30, 20, 10, 40.
      // Gray with alpha also goes into the four-channel format, so 50, 200 becomes 50, 50, 50,
      // 200.
      for (int channel = format == QxFormat8bppGray ? 0 : 2; channel >= 0; --channel)
        *out++ = pixel[has_color ? channel : 0];
      if (has_alpha)
        *out++ = pixel[picture.channels - 1];
    }
  }
  return bitmap;
}

Picture GradientPicture(int width, int height, int channels) {
  Picture picture = {width, height, channels, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int across = x * 255 / width, down = y * 255 / height;
      const int values[] = {across, down, 255 - (across + down) / 2, 255 - across};
      // The first `channels` values are taken, so `channels` may be at most 4.
      picture.samples.insert(picture.samples.end(), values, values + channels);
    }
  }
  return picture;
}

}  // namespace test
