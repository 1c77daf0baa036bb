#include <benchmark/benchmark.h>

#include "tests/support/test_pdf.h"

namespace {

// Opens a flat page tree, the worst case for look-ups, and makes every page's content writable, last page first.
// Pages listed directly in Kids, as some writers wrongly list them, are made indirect on the way.
template <bool kDirect>
void EveryPage(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Count " + std::to_string(count) + " /Kids ["};
  for (int page = 0; page < count; ++page) {
    const std::string contents = std::to_string(objects.size() + (kDirect ? 1 : 2));
    const std::string dictionary = "<< /Type /Page /Parent 2 0 R /Contents " + contents + " 0 R >>";
    if (kDirect) {
      objects[1] += dictionary;
    } else {
      objects[1] += std::to_string(objects.size() + 1) + " 0 R ";
      objects.push_back(dictionary);
    }
    objects.push_back(StreamObject("", "0 0 9 9 re f"));
  }
  objects[1] += "] >>";
  const std::string file = BuildPdf(objects);
  for (auto _ : state) {
    TestPdf pdf(file);
    for (int page = count; page-- > 0;)
      pdf.Document().GetWritableContentStream(*pdf.Document().GetPage(page));
  }
}
BENCHMARK(EveryPage<false>)->Name("EveryPage")->Arg(1000)->Arg(10000);
BENCHMARK(EveryPage<true>)->Name("EveryDirectPage")->Arg(10000)->Arg(100000);

}  // namespace
