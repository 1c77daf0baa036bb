// By its length, the input is a file, decoded at once and pausing, or after the header embedded segments, alone or
// with globals through one cache twice.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "codec/jbig2/jbig2_module.h"
#include "core/io/memory_stream.h"
#include "core/memory/memory_manager.h"
#include "core/platform/pause.h"

namespace {

// A file may state a page of two thousand million pixels, and is then allowed the time for it. This keeps pages small.
class SmallBlocks final : public IQX_SystemAllocator {
 public:
  SmallBlocks() : system_(QxGetMemoryManager()->GetSystemAllocator()) {
    QxGetMemoryManager()->SetSystemAllocator(*this);
  }
  ~SmallBlocks() { QxGetMemoryManager()->SetSystemAllocator(system_); }

  void* Alloc(size_t size, uint32_t flags) override { return size <= kLimit ? system_.Alloc(size, flags) : nullptr; }
  void* Realloc(void* block, size_t size, uint32_t flags) override {
    return size <= kLimit ? system_.Realloc(block, size, flags) : nullptr;
  }
  void Free(void* block, uint32_t flags) override { system_.Free(block, flags); }

 private:
  static constexpr size_t kLimit = 1 << 17;

  IQX_SystemAllocator& system_;
};

void DecodeAsFile(CCodec_Jbig2Module& module, std::span<const uint8_t> data) {
  const SmallBlocks heap;
  const std::optional<Jbig2Page> whole = module.DecodeFile(*QxCreateMemoryReader(data));
  if (!whole)
    return;
  CQX_Pause pause;
  Jbig2Page page;
  const auto context = module.CreateDecodeContext();
  Jbig2Progress progress = module.StartDecodeFile(context.get(), *QxCreateMemoryReader(data), page, &pause);
  while (progress == Jbig2Progress::Paused)
    progress = module.ContinueDecode(context.get(), &pause);
  if (progress == Jbig2Progress::Finished && !std::ranges::equal(page.rows, whole->rows))
    std::abort();
}

// The rows, or nothing on failure.
std::optional<std::vector<uint8_t>> DecodeAsEmbedded(CCodec_Jbig2Module& module, const Jbig2Source& source,
                                                     ICodec_Jbig2Module::CacheSlot& cache) {
  constexpr int kWidth = 101;
  constexpr int kHeight = 37;
  constexpr size_t kPitch = 13;
  std::vector<uint8_t> rows(kPitch * kHeight);
  const auto context = module.CreateDecodeContext();
  if (module.StartDecodeEmbedded(context.get(), cache, source, {kWidth, kHeight, kPitch, rows}, nullptr) !=
      Jbig2Progress::Finished)
    return std::nullopt;
  module.GetPageInfo(context.get());
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoder's allowance of work grows with the data, and the sanitizers make that work a dozen times slower.
  constexpr size_t kMaxInputSize = 2048;
  constexpr size_t kFileHeaderSize = 13;
  if (size > kMaxInputSize)
    return 0;
  CCodec_Jbig2Module module;
  const std::span input(data, size);
  const std::span segments = input.subspan(std::min(size, kFileHeaderSize));
  ICodec_Jbig2Module::CacheSlot cache;
  if (size % 4 == 0) {
    static_cast<void>(DecodeAsEmbedded(module, {segments}, cache));
  } else if (size % 4 == 1) {
    // The second time the dictionaries of the globals come from the cache, and must draw the same page.
    const Jbig2Source source = {segments.last(segments.size() / 2), segments, 1};
    const std::optional<std::vector<uint8_t>> fresh = DecodeAsEmbedded(module, source, cache);
    if (fresh && DecodeAsEmbedded(module, source, cache) != fresh)
      std::abort();
  } else {
    DecodeAsFile(module, input);
  }
  return 0;
}
