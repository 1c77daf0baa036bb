#pragma once

#include <cstdint>

// Picks source pixels without weighting any.
inline constexpr uint32_t QXSTRETCH_QUICK = 0x4;
// The filter for an axis that is enlarged; one that is reduced is averaged by area. Without any of the three,
// bilinear is chosen for moderate enlargements.
inline constexpr uint32_t QXSTRETCH_BILINEAR = 0x20;
inline constexpr uint32_t QXSTRETCH_BICUBIC = 0x80;
// The nearest pixel, on both axes and also when reducing; a transformed image gets hard edges.
inline constexpr uint32_t QXSTRETCH_NEAREST = 0x100;
// CMYK sources of 1 and 8 bits come out with 32.
inline constexpr uint32_t QXSTRETCH_CMYK_EXPAND = 0x800;
// A transformed image that is sampled by palette index gets hard edges.
inline constexpr uint32_t kStretchHardIndexedEdges = 0x4000;

// Where work that can be paused stands.
enum class [[nodiscard]] ProgressStatus{ToBeContinued = 1, Failed = 4, Done = 5};
