#include "content/font/japan1_transforms.h"

#include <array>

namespace font {
namespace {

struct TransformRun {
  uint16_t first;
  uint16_t last;
  std::array<int8_t, 6> matrix;  // In 127ths of the em.
};

constexpr TransformRun kRuns[] = {
    {97, 97, {-127, 0, 0, 127, 55, 0}},         // The backslash, from the slash.
    {7887, 7887, {127, 0, 0, 127, 76, 89}},     // The vertical comma.
    {7888, 7888, {127, 0, 0, 127, 79, 94}},     // The vertical full stop.
    {7889, 7917, {0, -127, 127, 0, 17, 127}},   // Vertical dashes, leaders and brackets.
    {7918, 7939, {127, 0, 0, 127, 13, 13}},     // Vertical small kana.
    {8720, 8818, {0, -127, 127, 0, 17, 112}},   // Rotated proportional Latin.
    {8819, 8819, {0, -127, 127, 0, -38, 108}},  // The rotated tilde.
};

}  // namespace

std::optional<CQX_AffineMatrix> Japan1Transform(uint16_t cid) {
  constexpr float kEm = 1000;
  for (const TransformRun& run : kRuns) {
    if (cid < run.first || cid > run.last)
      continue;
    // The negative entries are in ones' complement.
    const auto at = [&run](size_t index) {
      return static_cast<float>(run.matrix[index] + (run.matrix[index] < 0)) / 127;
    };
    return CQX_AffineMatrix(at(0), at(1), at(2), at(3), at(4) * kEm, at(5) * kEm);
  }
  return std::nullopt;
}

}  // namespace font
