#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/affine_matrix.h"
#include "core/memory/count_ref.h"
#include "graphics/path/path_ref.h"

class VUZE_TextObject;
struct VUZE_ClipPathData;

// The text objects of one text block; their glyphs together make one clipping shape.
using ClipTextGroup = std::vector<std::shared_ptr<const VUZE_TextObject>>;

enum class FillType : uint8_t { None = 0, EvenOdd = 1, Winding = 2 };

// The clipping in force, in the holder's space: a chain of paths and text groups. Null means no clipping. A clip that
// extends another shares all of its elements, and no operation changes what other references see.
class VUZE_ClipPathRef {
 public:
  static constexpr size_t kMaxTextEntries = 1024;

  VUZE_ClipPathRef();
  VUZE_ClipPathRef(const VUZE_ClipPathRef& other);
  VUZE_ClipPathRef& operator=(const VUZE_ClipPathRef& other);
  ~VUZE_ClipPathRef();

  // Whether both are the very same chain.
  bool operator==(const VUZE_ClipPathRef&) const = default;
  explicit operator bool() const { return bool(innermost_); }
  // The innermost element, or null.
  const VUZE_ClipPathData* Get() const;
  // Outermost first.
  std::vector<const VUZE_ClipPathData*> Elements() const;
  size_t PathCount() const;
  size_t TextCount() const;

  // With `auto_merge`, an innermost rectangle that holds the whole new path is dropped.
  void AppendPath(VUZE_PathRef path, FillType fill_type, bool auto_merge = false);
  // False, changing nothing, when the clip would hold more than kMaxTextEntries.
  [[nodiscard]] bool AppendTexts(ClipTextGroup texts);
  void ClearTexts();
  void Transform(const CQX_AffineMatrix& matrix);

  // All zeros without clipping.
  CQX_RectF ComputeBox() const;

 private:
  void Append(VUZE_ClipPathData element);

  CQX_CountRef<VUZE_ClipPathData> innermost_;
};

// One element of a clip: a path, or else a group of texts.
struct VUZE_ClipPathData {
  bool IsText() const { return !texts.empty(); }

  VUZE_PathRef path;
  FillType fill_type = FillType::Winding;
  ClipTextGroup texts;

  VUZE_ClipPathRef outer;
  // These describe the chain up to and including this element.
  uint32_t depth = 0;
  uint32_t path_count = 0;
  uint32_t text_count = 0;
  CQX_RectF box;
};
