#pragma once

#include "content/page/content_holder.h"
#include "content/page/image/image_object.h"
#include "redaction/cut/cut_result.h"
#include "redaction/cut/memory_budget.h"
#include "redaction/refusal.h"

namespace redaction {

struct PaintOptions {
  Rgb255 color;
  // Whether the object gets an image of its own, so that other uses of the image keep their pixels.
  bool copy_images = true;
  // What the run's images may take; none for no limit.
  MemoryBudget* budget = nullptr;
};

// Why an image under an area is not repainted, such as that it needs more than the budget, or that its data lacks rows,
// for which any pixels written would differ from what other readers show. The run fails with this reason.
class ImageRefusal : public Refusal {
 public:
  ImageRefusal(const char* reason, const VUZE_ImageXObject& image) : Refusal(reason, image.stream()->GetObjNum()) {}
};

// Overwrites every pixel of the image, and of its mask, that an area touches. Throws ImageRefusal for an image that
// cannot be decoded or written again. An object that is left without an image is to be removed.
CutResult RedactImageObject(VUZE_ImageObject& object, const VUZE_ContentHolder& holder, const AreasAt& at,
                            const PaintOptions& options);

}  // namespace redaction
