#pragma once

#include <memory>

#include "content/page/image/dib_source.h"

class VUZE_ImageXObject;

enum class ImageLoadStatus { ToBeContinued = 1, Failed = 4, Done = 5 };

// Loads an image in steps, for JBIG2 and JPEG 2000 data that takes long to decode.
class VUZE_ImageLoader {
 public:
  // Drops the result of an earlier load.
  [[nodiscard]] ImageLoadStatus Start(const VUZE_ImageXObject& image, const ImageLoadOptions& options = {});
  // Fails when nothing was started. After the end it gives the same answer again and changes nothing.
  [[nodiscard]] ImageLoadStatus Continue(IQX_Pause* pause);

  // Empty until the load is done. The caller may take its members.
  DecodedImage& result() { return result_; }

 private:
  ImageLoadStatus Record(LoadStep step);

  std::unique_ptr<VUZE_DIBSource> loading_;
  DecodedImage result_;
  ImageLoadStatus status_ = ImageLoadStatus::Failed;
};
