/*
 * Runs one progressive load at a time: the outcome of each step passes through Record, which keeps
 * the source while work remains and moves it into result_ on success.
 */
#include "content/page/image/image_loader.h"

#include "content/page/image/image_xobject.h"

ImageLoadStatus VUZE_ImageLoader::Start(const VUZE_ImageXObject& image, const ImageLoadOptions& options) {
  result_ = {};
  loading_ = std::make_unique<VUZE_DIBSource>();
  return Record(loading_->StartLoad(image.document(), image.stream(), image.WithOwnColorSpace(options)));
}

ImageLoadStatus VUZE_ImageLoader::Continue(IQX_Pause* pause) {
  return loading_ ? Record(loading_->ContinueLoad(pause)) : status_;
}

ImageLoadStatus VUZE_ImageLoader::Record(LoadStep step) {
  if (step == LoadStep::ToBeContinued)
    return status_ = ImageLoadStatus::ToBeContinued;
  // Emptied on success and failure alike, so a later Continue only repeats status_.
  std::unique_ptr<VUZE_DIBSource> source = std::move(loading_);
  if (step == LoadStep::Failed)
    return status_ = ImageLoadStatus::Failed;
  result_ = DecodedImage::From(std::move(source));
  return status_ = ImageLoadStatus::Done;
}
