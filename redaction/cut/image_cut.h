#pragma once

#include <exception>

#include "pdf/page/content_holder.h"
#include "pdf/page/image/image_object.h"
#include "redaction/cut/cut_result.h"
#include "redaction/cut/memory_budget.h"

namespace redaction {

struct PaintOptions {
  Rgb255 color;
  // Whether the object gets an image of its own, so that other uses of the image keep their pixels.
  bool copy_images = true;
  // What the run's images may take; none for no limit.
  MemoryBudget* budget = nullptr;
};

// Why an image under an area is not repainted: it needs more than the budget, or its data lacks rows, for which any
// pixels written would differ from what other readers show. The run fails with this reason.
class ImageRefusal : public std::exception {
 public:
  explicit ImageRefusal(const char* reason) : reason_(reason) {}
  const char* what() const noexcept override { return reason_; }

 private:
  const char* reason_;
};

// Overwrites every pixel of the image, and of its mask, that an area touches. Fails for an image that cannot be
// decoded, and throws ImageRefusal. An object that is left without an image is to be removed.
CutResult RedactImageObject(VUZE_ImageObject& object, const VUZE_ContentHolder& holder, const AreasAt& at,
                            const PaintOptions& options);

}  // namespace redaction
