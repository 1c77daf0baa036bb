#pragma once

#include <memory>

#include "graphics/bitmap/dib_bitmap.h"
#include "tests/support/picture.h"

namespace test {

// QxFormat8bppGray, QxFormatRgb or, for a picture with alpha, QxFormatArgb. Throws when it cannot be made.
std::unique_ptr<CQX_DIBitmap> ToBitmap(const Picture& picture);

// Smooth enough for lossy codecs, and different in each channel and direction.
Picture GradientPicture(int width, int height, int channels);

}  // namespace test
