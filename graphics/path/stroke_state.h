#pragma once

#include <cstdint>
#include <vector>

// ISO 32000-1, 8.4.3.3 and 8.4.3.4. Other values can be stored, and draw as Butt and Miter.
enum class LineCap : int32_t { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : int32_t { Miter = 0, Round = 1, Bevel = 2 };

// How a path is stroked.
struct CQX_StrokeState {
  bool operator==(const CQX_StrokeState&) const = default;

  void Copy(const CQX_StrokeState& source) { *this = source; }
  // Replaces the dashes by `count` zeros.
  void SetDashCount(size_t count) { dashes.assign(count, 0); }

  LineCap line_cap = LineCap::Butt;
  std::vector<float> dashes;
  float dash_phase = 0;
  LineJoin line_join = LineJoin::Miter;
  float miter_limit = 10;
  float line_width = 1;
  // Carried along for the caller; drawing ignores it.
  uint32_t stroke_option = 0;
};
