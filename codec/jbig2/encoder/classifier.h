#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "codec/jbig2/encoder/arith_encoder.h"
#include "codec/jbig2/image.h"

struct JbClasser;

namespace jbig2 {

// Sorts the connected shapes of pages into classes of look-alikes, with Leptonica's correlation classifier.
class Classifier {
 public:
  // Shapes are alike when their correlation reaches `threshold`; `weight` raises it for heavy ones.
  static std::optional<Classifier> Create(float threshold, float weight);

  // The page's shapes. Nothing when one of them is too large to be classified, or memory is short.
  std::optional<std::vector<Component>> AddPage(const Jbig2Bitmap& page);

  int ClassCount() const;
  // The shape that stands for a class.
  std::optional<CJBig2_Image> Template(int symbol_class) const;

 private:
  struct Destroyer {
    void operator()(JbClasser* classer) const;
  };

  explicit Classifier(JbClasser* classer) : classer_(classer) {}

  std::unique_ptr<JbClasser, Destroyer> classer_;
};

}  // namespace jbig2
