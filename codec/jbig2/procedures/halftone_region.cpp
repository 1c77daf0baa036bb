/*
 * Builds a halftone by reading one gray value for each cell of a grid and drawing the pattern of
 * that number at the cell's place. The values come as bit planes, each a generic region that
 * AddPlane folds into the values read so far. The arithmetic and MMR routes differ in how a plane
 * is read and in the skip image, which only the former uses; both end in DrawPatterns, which
 * passes on a failure to read the values. Planes and drawing go through the cells in the same
 * order, row by row, and only that pairs a value with its cell.
 */
#include "codec/jbig2/procedures/halftone_region.h"

#include <algorithm>

#include "codec/jbig2/format.h"

namespace {

using Values = CJBig2_GrayScaleDecoder::Values;

// The planes come most significant first, in Gray code: a bit says whether the value's differs from its previous one.
void AddPlane(const CJBig2_Image& plane, Values& values) {
  // The lowest bit so far is the previous plane's, and the exclusive or undoes the Gray code:
  // plane bits 1, 1, 0 make the value 1, then 2, then 4. The values have to be 0 before the first
  // plane.
  uint16_t* value = values.data();
  for (int y = 0; plane.HasData() && y < plane.height(); ++y) {
    for (int x = 0; x < plane.width(); ++x, ++value)
      *value = static_cast<uint16_t>(*value << 1 | ((*value & 1) ^ plane.GetPixel(x, y)));
  }
}

template <class DecodePlane>
std::optional<Values> DecodePlanes(const CJBig2_GrayScaleDecoder& gray, DecodePlane decode_plane) {
  const uint64_t count = uint64_t{gray.width} * gray.height;
  Values values;
  // Size, work and memory are tested in this order, so a grid that is refused allocates nothing.
  if (!CJBig2_Image::StorageBits(gray.width, gray.height) ||
      !gray.workspace.Spend(count * jbig2::Workspace::kItemCost) || !values.Allocate(count))
    return std::nullopt;
  // One decoder serves all planes, as each call makes a new image and hands it over. Arithmetic
  // contexts carry on from plane to plane.
  CJBig2_GenericRegionDecoder plane_decoder(gray.workspace, gray.width, gray.height, gray.coding);
  for (int i = 0; i < gray.plane_count; ++i) {
    const std::optional<CJBig2_Image> plane = decode_plane(plane_decoder);
    if (!plane)
      return std::nullopt;
    AddPlane(*plane, values);
  }
  return values;
}

// The end-of-block code after an MMR plane is optional. With or without it, the next plane starts
// on a byte boundary.
void SkipEndOfBlock(CJBig2_BitStream& stream) {
  constexpr uint32_t kEndOfBlock = 0x001001;
  constexpr int kEndOfBlockLength = 24;
  if (stream.PeekBits(kEndOfBlockLength) == kEndOfBlock)
    stream.SkipBits(kEndOfBlockLength);
  stream.AlignByte();
}

// Calls visit(column, row, x, y) for one cell after another, until it answers false.
template <class Visit>
bool ForEachCell(const jbig2::HalftoneGrid& grid, Visit visit) {
  // Without columns the rows are not walked at all, as there may be billions of them.
  for (int64_t row = 0; grid.columns > 0 && row < grid.rows; ++row) {
    for (int64_t column = 0; column < grid.columns; ++column) {
      // The step down is the step along the row turned by a right angle. With the origin at 0,
      // step_x 2048 and step_y 0, column 3 of row 2 lies at x = 24, y = 16. The sums need 64 bits,
      // and the shift rounds down for negative places too.
      if (!visit(column, row, (grid.origin_x + row * grid.step_y + column * grid.step_x) >> 8,
                 (grid.origin_y + row * grid.step_x - column * grid.step_y) >> 8))
        return false;
    }
  }
  return true;
}

std::optional<CJBig2_Image> HiddenCells(const CJBig2_HalftoneRegionDecoder& region) {
  std::optional<CJBig2_Image> hidden = region.workspace.NewImage(region.grid.columns, region.grid.rows);
  if (!hidden)
    return std::nullopt;
  // All patterns have one size, so the first stands for all, and there must be one. With a width
  // of 8, a cell at x = -8 is hidden and one at x = -7 is not.
  const CJBig2_Image& pattern = region.dict.patterns.front();
  ForEachCell(region.grid, [&](int64_t column, int64_t row, int64_t x, int64_t y) {
    hidden->SetPixel(column, row,
                     x + pattern.width() <= 0 || x >= region.width || y + pattern.height() <= 0 || y >= region.height);
    return true;
  });
  return hidden;
}

CJBig2_GrayScaleDecoder GrayDecoder(const CJBig2_HalftoneRegionDecoder& region) {
  return {region.workspace, region.grid.columns, region.grid.rows, Jbig2Log2Up(region.dict.patterns.size()),
          jbig2::GenericCoding::Nominal(region.template_number)};
}

std::optional<CJBig2_Image> DrawPatterns(const CJBig2_HalftoneRegionDecoder& region,
                                         const std::optional<Values>& values) {
  std::optional<CJBig2_Image> image = values ? region.workspace.NewImage(region.width, region.height) : std::nullopt;
  if (!image)
    return std::nullopt;
  image->Fill(region.default_pixel);
  const std::vector<CJBig2_Image>& patterns = region.dict.patterns;
  const uint16_t* value = values->data();
  const bool is_drawn = ForEachCell(region.grid, [&](int64_t, int64_t, int64_t x, int64_t y) {
    // Planes can express more values than there are patterns: with 5 patterns, a value of 7 draws
    // pattern 4. The pointer moves on for each cell, hidden ones included.
    return region.workspace.Draw(patterns[std::min<size_t>(*value++, patterns.size() - 1)], *image, x, y, region.op);
  });
  return is_drawn ? std::move(image) : std::nullopt;
}

}  // namespace

std::optional<Values> CJBig2_GrayScaleDecoder::DecodeArith(CJBig2_ArithDecoder& decoder,
                                                           std::span<JBig2ArithCtx> contexts) const {
  return DecodePlanes(*this, [&](CJBig2_GenericRegionDecoder& plane) { return plane.DecodeArith(decoder, contexts); });
}

std::optional<Values> CJBig2_GrayScaleDecoder::DecodeMMR(CJBig2_BitStream& stream) const {
  return DecodePlanes(*this, [&](CJBig2_GenericRegionDecoder& plane) {
    std::optional<CJBig2_Image> image = plane.StartDecodeMMR(stream);
    SkipEndOfBlock(stream);
    return image;
  });
}

std::optional<CJBig2_Image> CJBig2_HalftoneRegionDecoder::DecodeArith(CJBig2_ArithDecoder& decoder,
                                                                      std::span<JBig2ArithCtx> contexts) const {
  CJBig2_GrayScaleDecoder gray = GrayDecoder(*this);
  // Declared out here because the coding holds only a pointer to it, which must stay valid until
  // the last plane is decoded.
  std::optional<CJBig2_Image> hidden;
  if (skips_hidden_cells) {
    hidden = HiddenCells(*this);
    if (!hidden)
      return std::nullopt;
    gray.coding.skip = &*hidden;
  }
  return DrawPatterns(*this, gray.DecodeArith(decoder, contexts));
}

std::optional<CJBig2_Image> CJBig2_HalftoneRegionDecoder::DecodeMMR(CJBig2_BitStream& stream) const {
  // Hidden cells are not skipped here, whatever skips_hidden_cells says: MMR code has a pixel for
  // each cell.
  return DrawPatterns(*this, GrayDecoder(*this).DecodeMMR(stream));
}
