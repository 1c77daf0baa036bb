#pragma once

#include <memory>

#include "graphics/composite/row_choice.h"
#include "graphics/simd/factory.h"

// The class whose rows equal the plain rows of the request, or None. `transformed` says that colours go through a
// colour transform.
SimdClass ChooseSimdClass(const RowRequest& request, bool transformed);

// The vector counterpart of a RowFunction. It needs SSE4.2.
class VectorRow {
 public:
  // Narrower rows do not repay setting up a compositor.
  static constexpr int kMinWidth = 640;

  // One that takes no rows.
  VectorRow() = default;
  // Takes no rows either when the request has no class, or memory fails. `transform` is null unless it is in use.
  VectorRow(const RowRequest& request, int width, ColorTransform transform);

  // Whether Composite wants the source's pixels as they arrive, and not in the destination's colour model.
  bool ConvertsSource() const;
  // False, with the row untouched, when it is left to the plain row.
  [[nodiscard]] bool Composite(const RowArgs& row);

 private:
  SimdClass class_ = SimdClass::None;
  std::unique_ptr<CQXHAL_SIMDContext> context_;
};
