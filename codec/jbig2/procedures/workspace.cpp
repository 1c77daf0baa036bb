/*
 * Meters the work of one decoding and hands out its images and standard tables. Images and drawing
 * are charged to one allowance before anything is allocated or composed, and a refusal shows as an
 * empty or false result.
 */
#include "codec/jbig2/procedures/workspace.h"

#include <algorithm>

namespace jbig2 {
namespace {

constexpr uint64_t kBaseAllowance = uint64_t{1} << 25;
constexpr uint64_t kAllowancePerByte = 4096;
// A page may be drawn over several times, and a halftone has several planes.
constexpr uint64_t kAllowancePerPagePixel = 16;
// Composition handles this many pixels in about the time that one takes to decode.
constexpr uint64_t kPixelsPerWord = 32;

}  // namespace

Workspace::Workspace(CJBig2_Module& module, size_t data_size)
    : module_(module), allowance_(kBaseAllowance + data_size * kAllowancePerByte) {}

void Workspace::AllowForPage(const CJBig2_Image& page) {
  // Only growth beyond the largest page so far earns anything: pages of 1000, 800 and 1500 bits
  // add 16000, nothing and 8000.
  const uint64_t bits = std::max<uint64_t>(page.View().rows.size() * 8, page_bits_);
  allowance_ += (bits - page_bits_) * kAllowancePerPagePixel;
  page_bits_ = bits;
}

bool Workspace::Spend(uint64_t work) {
  // A refusal leaves the allowance as it was, so smaller work may still pass. The test also keeps
  // the unsigned subtraction from wrapping.
  if (work > allowance_)
    return false;
  allowance_ -= work;
  return true;
}

bool Workspace::PayForImage(int64_t width, int64_t height) {
  const std::optional<uint64_t> bits = CJBig2_Image::StorageBits(width, height);
  // The fixed part makes even an image without pixels cost something.
  return bits && Spend(*bits + kItemCost);
}

std::optional<CJBig2_Image> Workspace::NewImage(int64_t width, int64_t height) {
  return PayForImage(width, height) ? CJBig2_Image::Create(width, height) : std::nullopt;
}

std::optional<CJBig2_Image> Workspace::SubImage(const CJBig2_Image& image, int x, int y, int64_t width,
                                                int64_t height) {
  if (!PayForImage(width, height))
    return std::nullopt;
  return image.SubImage(x, y, static_cast<int>(width), static_cast<int>(height));
}

bool Workspace::Draw(const CJBig2_Image& image, CJBig2_Image& destination, int64_t x, int64_t y, JBig2ComposeOp op) {
  if (!Spend(kItemCost + image.View().rows.size() * 8 / kPixelsPerWord))
    return false;
  image.ComposeTo(destination, x, y, op);
  return true;
}

const CJBig2_HuffmanTable* Workspace::Table(StandardTable name) {
  std::unique_ptr<CJBig2_HuffmanTable>& table = tables_[static_cast<size_t>(name)];
  // After a failed creation the slot stays null, and the next call tries again.
  if (!table)
    table = CJBig2_HuffmanTable::Create(DefinitionOf(name));
  return table.get();
}

}  // namespace jbig2
