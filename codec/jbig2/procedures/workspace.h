#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "codec/jbig2/coding/standard_tables.h"
#include "codec/jbig2/image.h"
#include "codec/jbig2/messages.h"

namespace jbig2 {

// What the procedures of one decoding share: the messages, the standard tables, and an allowance of work.
//
// A few bytes of arithmetic code can describe billions of pixels, so time and memory are bounded here, not by the
// data running out. The allowance grows with the size of the data and of the page. Its unit is about the time that
// one pixel takes to decode, or one bit of memory.
class Workspace {
 public:
  // The cost of anything that is handled one by one: an image, a symbol instance, a halftone cell.
  static constexpr uint64_t kItemCost = 16;

  Workspace(CJBig2_Module& module, size_t data_size);

  CJBig2_Module& module() const { return module_; }

  // Reports an error, and gives the result with which a procedure fails.
  template <class... Arguments>
  std::nullopt_t Fail(const char* format, Arguments... arguments) const {
    module_.Error(format, arguments...);
    return std::nullopt;
  }

  // Only the largest page counts.
  void AllowForPage(const CJBig2_Image& page);
  [[nodiscard]] bool Spend(uint64_t work);

  // CJBig2_Image's operations, paid for.
  std::optional<CJBig2_Image> NewImage(int64_t width, int64_t height);
  std::optional<CJBig2_Image> SubImage(const CJBig2_Image& image, int x, int y, int64_t width, int64_t height);
  [[nodiscard]] bool Draw(const CJBig2_Image& image, CJBig2_Image& destination, int64_t x, int64_t y,
                          JBig2ComposeOp op);

  // Null when memory is short.
  const CJBig2_HuffmanTable* Table(StandardTable name);

 private:
  bool PayForImage(int64_t width, int64_t height);

  CJBig2_Module& module_;
  uint64_t allowance_;
  uint64_t page_bits_ = 0;
  std::array<std::unique_ptr<CJBig2_HuffmanTable>, kStandardTableCount> tables_;
};

}  // namespace jbig2
