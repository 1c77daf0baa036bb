// Path fills beside cairo's, and the stretches that graphics_suite.py compares with ImageMagick's.

#include <benchmark/benchmark.h>
#include <cairo/cairo.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/raster/qxge_device.h"

namespace {

constexpr int kCanvasSize = 1500;

struct Scene {
  int shape_count;
  int shape_size;
  bool curved;
  uint8_t alpha;
};

constexpr Scene kSmallCurves{2000, 24, true, kOpaque};
constexpr Scene kLargePolygons{40, 1000, false, kOpaque};
constexpr Scene kTranslucentCurves{100, 400, true, 128};

std::vector<CQX_Path> MakeShapes(const Scene& scene) {
  constexpr int kPoints = 13;
  std::minstd_rand random(1);
  const auto upto = [&](int most) { return static_cast<float>(random() % (most * 16)) / 16; };
  std::vector<CQX_Path> shapes(scene.shape_count);
  for (CQX_Path& shape : shapes) {
    const PointF corner{upto(kCanvasSize - scene.shape_size), upto(kCanvasSize - scene.shape_size)};
    for (int i = 0; i < kPoints; ++i) {
      const uint32_t flags = i == 0 ? kPathMoveTo : scene.curved ? kPathBezierTo : kPathLineTo;
      const PointF offset{upto(scene.shape_size), upto(scene.shape_size)};
      if (!shape.AppendPoint(corner.x + offset.x, corner.y + offset.y, flags))
        std::abort();
    }
  }
  return shapes;
}

void Fill(benchmark::State& state, const Scene& scene) {
  const std::vector<CQX_Path> shapes = MakeShapes(scene);
  const auto bitmap = CQX_DIBitmap::Make(kCanvasSize, kCanvasSize, QxFormatRgb32);
  CQX_QxgeDevice device;
  bool drawn = device.Attach(bitmap.get());
  for (auto _ : state) {
    for (const CQX_Path& shape : shapes)
      drawn = drawn && device.DrawPath(shape, nullptr, nullptr, MakeArgb(scene.alpha, 51, 102, 204), 0, kFillNonZero);
  }
  if (!drawn)
    std::abort();
}

void CairoFill(benchmark::State& state, const Scene& scene) {
  const std::vector<CQX_Path> shapes = MakeShapes(scene);
  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasSize, kCanvasSize), cairo_surface_destroy);
  const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()), cairo_destroy);
  cairo_set_source_rgba(cairo.get(), 0.2, 0.4, 0.8, scene.alpha / 255.0);
  for (auto _ : state) {
    for (const CQX_Path& shape : shapes) {
      const auto p = shape.GetPoints();
      cairo_move_to(cairo.get(), p[0].x, p[0].y);
      for (size_t i = 1; i < p.size(); i += scene.curved ? 3 : 1) {
        if (scene.curved)
          cairo_curve_to(cairo.get(), p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
        else
          cairo_line_to(cairo.get(), p[i].x, p[i].y);
      }
      cairo_fill(cairo.get());
    }
  }
}

void Stretch(benchmark::State& state, int width, int height, uint32_t flags) {
  const auto source = CQX_DIBitmap::Make(2000, 1500, QxFormatRgb);
  std::generate_n(source->GetBuffer(), source->GetPitch() * source->GetHeight(), std::minstd_rand(1));
  for (auto _ : state) {
    if (!source->CreateStretched(width, height, flags))
      std::abort();
  }
}

BENCHMARK_CAPTURE(Fill, small_curves, kSmallCurves);
BENCHMARK_CAPTURE(CairoFill, small_curves, kSmallCurves);
BENCHMARK_CAPTURE(Fill, large_polygons, kLargePolygons);
BENCHMARK_CAPTURE(CairoFill, large_polygons, kLargePolygons);
BENCHMARK_CAPTURE(Fill, translucent_curves, kTranslucentCurves);
BENCHMARK_CAPTURE(CairoFill, translucent_curves, kTranslucentCurves);
BENCHMARK_CAPTURE(Stretch, reduce, 700, 525, 0);
BENCHMARK_CAPTURE(Stretch, bilinear, 3000, 2250, QXSTRETCH_BILINEAR);
BENCHMARK_CAPTURE(Stretch, bicubic, 3000, 2250, QXSTRETCH_BICUBIC);

}  // namespace
