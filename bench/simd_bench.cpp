// Every vector compositor class beside its plain row, and the commonest two beside pixman.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <map>
#include <string>

#include "graphics/composite/row_compositor.h"
#include "tests/graphics/simulated_cpu.h"
#include "tests/graphics/test_bitmaps.h"

namespace {

constexpr int kWidth = 4096;
// Enough for the processor not to learn the plain rows' branches by heart.
constexpr int kRows = 16;

// What one benchmark asks of the compositor; `transformed` adds a colour transform to the request.
struct Job {
  RowRequest request;
  bool transformed = false;
};

// The backdrop is renewed for each pass, or it would soon be opaque.
template <class Paint>
void Measure(benchmark::State& state, CQX_DIBitmap& dest, Paint paint) {
  // Taken before the first pass, this holds the pixels that each pass starts from.
  const auto backdrop = dest.Clone();
  for (auto _ : state) {
    // The clock stands still while the backdrop is copied, so that only `paint` is timed.
    state.PauseTiming();
    std::memcpy(dest.GetBuffer(), backdrop->GetBuffer(), dest.GetPitch() * kRows);
    // A separate alpha plane must be renewed too. Its rows are taken as exactly kWidth bytes,
    // without padding.
    if (dest.GetAlphaMask())
      std::memcpy(dest.GetAlphaMask()->GetBuffer(), backdrop->GetAlphaMask()->GetBuffer(), kWidth * kRows);
    state.ResumeTiming();
    paint();
  }
}

void Composite(benchmark::State& state, const Job& job, bool vector) {
  const RowRequest& request = job.request;
  const test::ScopedEngine engine;
  std::optional<test::SimulatedCpu> old_cpu;
  // Emplaced before Init and kept until the function returns, so that setup and painting both run
  // under the simulated processor.
  if (!vector)
    old_cpu.emplace();
  // A solid colour is no bitmap format, so the source bitmap is then made as QxFormatRgb, while
  // Init still receives the solid-colour format.
  const bool solid = request.source_format == kSolidColorSource;
  const auto source = test::RandomBitmap(kWidth, kRows, solid ? QxFormatRgb : request.source_format, 1, true);
  const auto dest = test::RandomBitmap(kWidth, kRows, request.dest_format, 2);
  const auto clip = test::RandomBitmap(kWidth, kRows, QxFormat8bppMask, 3);
  const CompositeOptions options{
      request.blend, nullptr, request.rgb_byte_order, {}, job.transformed ? engine.SwapRedAndBlue() : nullptr};
  CQX_RowCompositor compositor;
  // Without a working compositor there is nothing to time, so the whole run stops.
  if (!compositor.Init(request.dest_format, {request.source_format, source->GetPalette(), 0xC0336699}, kWidth,
                       request.clipped, options))
    std::abort();
  Measure(state, *dest, [&] {
    for (int y = 0; y < kRows; ++y) {
      compositor.CompositeLine({dest->GetWritablePixel(0, y), dest->GetWritableAlpha(0, y), source->GetPixel(0, y),
                                source->GetAlpha(0, y), 0, request.clipped ? clip->GetPixel(0, y) : nullptr});
    }
  });
}

// Its pixels are premultiplied, which spares it the division by the resulting alpha.
void Pixman(benchmark::State& state, pixman_op_t operation) {
  const auto source = test::RandomBitmap(kWidth, kRows, QxFormatArgb, 1);
  const auto dest = test::RandomBitmap(kWidth, kRows, QxFormatArgb, 2);
  // The image refers to the bitmap's own pixels instead of copying them. The bitmaps are therefore
  // declared first, to outlive the images, and Measure can renew the backdrop underneath `to`.
  const auto wrap = [](CQX_DIBitmap& bitmap) {
    return std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)>(
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kRows, reinterpret_cast<uint32_t*>(bitmap.GetBuffer()),
                                 4 * kWidth),
        pixman_image_unref);
  };
  const auto from = wrap(*source);
  const auto to = wrap(*dest);
  Measure(state, *dest,
          [&] { pixman_image_composite32(operation, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0, kWidth, kRows); });
}

// For each class the least demanding job that reaches it, which is the one where the plain row does best.
std::map<SimdClass, Job> JobsByClass() {
  std::vector<QxPixelFormat> sources(std::begin(test::kAllFormats), std::end(test::kAllFormats));
  sources.push_back(kSolidColorSource);
  std::map<SimdClass, Job> jobs;
  // The four bits of `variant` switch on multiply, two flags of the request and the transform.
  // Variant 9, binary 1001, is multiply with a transform and neither flag.
  for (int variant = 0; variant < 16; ++variant) {
    const QxBlendMode blend = variant & 1 ? QxBlendMode::Multiply : QxBlendMode::Normal;
    for (const QxPixelFormat source : sources) {
      for (const QxPixelFormat dest : test::kAllFormats) {
        const Job job{{dest, source, blend, bool(variant & 2), bool(variant & 4)}, bool(variant & 8)};
        // try_emplace keeps the first job found for a class, which has the lowest variant number.
        // Changing the order of the loops changes which jobs are measured.
        jobs.try_emplace(ChooseSimdClass(job.request, job.transformed), job);
      }
    }
  }
  // These jobs have no vector row to set beside the plain one.
  jobs.erase(SimdClass::None);
  return jobs;
}

// Runs during static initialisation. Both halves of a pair carry the class's number, so they can
// be matched by name.
[[maybe_unused]] const bool kRegistered = [] {
  for (const auto& [index, job] : JobsByClass()) {
    const std::string number = std::to_string(static_cast<int>(index));
    benchmark::RegisterBenchmark(("Vector/" + number).c_str(), Composite, job, true);
    benchmark::RegisterBenchmark(("Plain/" + number).c_str(), Composite, job, false);
  }
  return true;
}();

// The next four pair up by name: the compositor and pixman do the same kind of blend on ARGB
// bitmaps of one size.
BENCHMARK_CAPTURE(Composite, Normal, Job{{QxFormatArgb, QxFormatArgb, QxBlendMode::Normal}}, true);
BENCHMARK_CAPTURE(Pixman, Normal, PIXMAN_OP_OVER);
BENCHMARK_CAPTURE(Composite, Multiply, Job{{QxFormatArgb, QxFormatArgb, QxBlendMode::Multiply}}, true);
BENCHMARK_CAPTURE(Pixman, Multiply, PIXMAN_OP_MULTIPLY);

}  // namespace
