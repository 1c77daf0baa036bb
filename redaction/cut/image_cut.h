#pragma once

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

// Overwrites every pixel of the image, and of its mask, that an area touches. Fails for an image that cannot be
// decoded. An object that is left without an image is to be removed.
CutResult RedactImageObject(VUZE_ImageObject& object, const VUZE_ContentHolder& holder, const AreasAt& at,
                            const PaintOptions& options);

}  // namespace redaction
