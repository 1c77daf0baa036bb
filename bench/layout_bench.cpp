#include <benchmark/benchmark.h>

#include "core/text/wide_string.h"
#include "tests/content/font/form/fixed_pitch_provider.h"

namespace {

void Layout(benchmark::State& state) {
  CQX_WideString value;
  for (int line = 0; value.GetLength() < state.range(); ++line)
    value += line % 5 ? QX_WIDE("some (short) words, ") : QX_WIDE("and a paragraph's end\n");
  for (auto _ : state) {
    FixedPitchText text(200);
    text.SetMaxChars(value.GetLength());
    text.SetAutoFontSize(true);
    text.Show(value);
    benchmark::DoNotOptimize(text.ContentRect());
  }
}
BENCHMARK(Layout)->Arg(100'000)->Arg(1'000'000);

}  // namespace
