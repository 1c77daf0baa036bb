#include "graphics/raster/outline_rasterizer.h"

#include <agg_rasterizer_scanline_aa_nogamma.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "graphics/raster/fill_mode.h"

// The library sorts each row's cells by x with this. Most rows have only a few, and for those, counting the smaller
// keys without a branch takes a third of the time of its quicksort.
template <>
void agg::qsort_cells(agg::cell_aa** cells, unsigned count) {
  constexpr unsigned kFew = 48;
  constexpr unsigned kKeysPerVector = 4;
  if (count > kFew) {
    std::sort(cells, cells + count, [](const cell_aa* a, const cell_aa* b) { return a->x < b->x; });
    return;
  }
  std::array<cell_aa*, kFew> unsorted;
  std::array<int, kFew> keys;
  keys.fill(INT32_MAX);
  for (unsigned i = 0; i < count; ++i) {
    unsorted[i] = cells[i];
    // The index makes the keys distinct; the clip box keeps them in range.
    keys[i] = static_cast<int>(cells[i]->x * kFew + i);
  }
  const auto end = keys.begin() + (count + kKeysPerVector - 1) / kKeysPerVector * kKeysPerVector;
  for (unsigned i = 0; i < count; ++i) {
    unsigned rank = 0;
    for (auto key = keys.begin(); key != end; ++key)
      rank += *key < keys[i];
    cells[rank] = unsorted[i];
  }
}

namespace {

// Past its limit the library drops cells silently, so we stop a little short of it. These fill 256 MiB.
constexpr unsigned kMaxCells = 1 << 24;
constexpr unsigned kCellsPerBlock = 1 << 12;
constexpr unsigned kCellBlockLimit = 2 * kMaxCells / kCellsPerBlock;
// Bounds the time taken by outlines that lie outside the clip box and make no cells.
constexpr size_t kMaxVertices = 1 << 25;
// Positions are kept in 1/256 pixel in 32 bits.
constexpr int kMaxPixel = 1 << 22;
constexpr double kMaxCoordinate = 1e9;

// Stands between the library's clipper and its cells.
template <class Cells>
struct GuardedCells {
  void line(int x1, int y1, int x2, int y2) {
    // The library halves lines that span this much, but then draws the whole line as well.
    constexpr int kLongest = 16384 * agg::poly_subpixel_scale;
    if (std::abs(x2 - x1) >= kLongest) {
      const int x = x1 + (x2 - x1) / 2;
      const int y = y1 + (y2 - y1) / 2;
      line(x1, y1, x, y);
      line(x, y, x2, y2);
      return;
    }
    cells.line(x1, y1, x2, y2);
    if (cells.total_cells() > kMaxCells)
      throw std::bad_alloc();
  }

  Cells& cells;
};

// Clips in floating point, where distant vertices cannot overflow.
struct GuardedClipper : agg::rasterizer_sl_clip_dbl {
  template <class Cells>
  void line_to(Cells& cells, double x, double y) {
    GuardedCells<Cells> guarded{cells};
    agg::rasterizer_sl_clip_dbl::line_to(guarded, x, y);
  }
};

double Bounded(double value) {
  return std::isnan(value) ? 0 : std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
}

// Copies coverage into a mask.
class MaskWriter final : public ScanlineSink {
 public:
  MaskWriter(CQX_DIBitmap& mask, int left, int top) : mask_(mask), left_(left), top_(top) {}

  bool RenderScanline(int y, std::span<const CoverageSpan> spans) override {
    uint8_t* row = mask_.GetWritableScanline(y - top_);
    for (const CoverageSpan& span : spans) {
      const int start = span.x - left_;
      const int end = std::min(start + static_cast<int>(span.covers.size()), mask_.GetWidth());
      for (int x = std::max(start, 0); x < end; ++x)
        row[x] = MaskValue(span.covers[x - start]);
    }
    return true;
  }

 private:
  // White blended over black with shifts for divisions, so that partial coverage comes out one lower.
  static uint8_t MaskValue(int cover) {
    return static_cast<uint8_t>(cover == kOpaque ? kOpaque : (255 * (((cover + 1) * 255) >> 8)) >> 8);
  }

  CQX_DIBitmap& mask_;
  const int left_;
  const int top_;
};

}  // namespace

struct OutlineRasterizer::State {
  agg::rasterizer_scanline_aa_nogamma<GuardedClipper> rasterizer{kCellBlockLimit};
  size_t vertex_count = 0;
};

OutlineRasterizer::OutlineRasterizer(const CQX_RectI& clip_box, uint32_t fill_mode)
    : state_(std::make_unique<State>()) {
  const CQX_RectI box = ClipRect({0, 0, kMaxPixel, kMaxPixel}, &clip_box);
  state_->rasterizer.clip_box(box.left, box.top, box.right, box.bottom);
  state_->rasterizer.filling_rule((fill_mode & kFillRuleMask) == kFillNonZero ? agg::fill_non_zero
                                                                              : agg::fill_even_odd);
}

OutlineRasterizer::~OutlineRasterizer() = default;

void OutlineRasterizer::AddVertex(double x, double y, unsigned command) {
  if (++state_->vertex_count > kMaxVertices)
    throw std::bad_alloc();
  state_->rasterizer.add_vertex(Bounded(x), Bounded(y), command);
}

CQX_RectI OutlineRasterizer::GetBounds() {
  auto& rasterizer = state_->rasterizer;
  if (!rasterizer.rewind_scanlines())
    return {};
  return {rasterizer.min_x(), rasterizer.min_y(), rasterizer.max_x() + 1, rasterizer.max_y() + 1};
}

bool OutlineRasterizer::Sweep(int top, int bottom, bool no_smoothing, ScanlineSink& sink) {
  auto& rasterizer = state_->rasterizer;
  const CQX_RectI bounds = GetBounds();
  if (!rasterizer.navigate_scanline(std::max(top, bounds.top)))
    return true;
  agg::scanline32_u8 scanline;
  scanline.reset(bounds.left, bounds.right);
  std::vector<CoverageSpan> spans;
  while (rasterizer.sweep_scanline(scanline) && scanline.y() < bottom) {
    spans.clear();
    for (auto next = scanline.begin(); spans.size() < scanline.num_spans(); ++next) {
      const std::span<uint8_t> covers(next->covers, next->len);
      if (no_smoothing)
        std::ranges::transform(covers, covers.begin(), [](uint8_t cover) { return cover < 128 ? 0 : kOpaque; });
      spans.push_back({next->x, covers});
    }
    if (!sink.RenderScanline(scanline.y(), spans))
      return false;
  }
  return true;
}

void OutlineRasterizer::RenderMask(CQX_DIBitmap& mask, int left, int top, bool no_smoothing) {
  MaskWriter writer(mask, left, top);
  static_cast<void>(Sweep(top, top + mask.GetHeight(), no_smoothing, writer));
}
