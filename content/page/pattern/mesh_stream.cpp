/*
 * Turns the packed bits of a mesh stream into points. Load must succeed first, as it sets the bit
 * widths, component count and decode ranges that the later reads share. Those reads advance one
 * bit position, so calls must follow the order of the data.
 */
#include "content/page/pattern/mesh_stream.h"

#include <algorithm>
#include <initializer_list>

#include "document/objects/objects.h"

namespace {

constexpr size_t kMaxMeshComponents = 8;

bool IsOneOf(uint32_t value, std::initializer_list<uint32_t> allowed) {
  return std::ranges::find(allowed, value) != allowed.end();
}

}  // namespace

bool VUZE_MeshStream::Load(const VUZE_ShadingPattern& shading) {
  const VUZE_ColorSpace* space = shading.color_space();
  if (!space || space->component_count() > kMaxMeshComponents ||
      !data_.LoadAllData(ObjectCast<VUZE_Stream>(shading.shading())))
    return false;
  bits_ = CQX_BitReader(data_.Span());

  const VUZE_Dictionary& dict = *shading.shading()->GetDict();
  coordinate_bits_ = dict.GetInteger("BitsPerCoordinate");
  component_bits_ = dict.GetInteger("BitsPerComponent");
  flag_bits_ = dict.GetInteger("BitsPerFlag");
  // With functions, a colour is stored as one parametric value whatever the space, so a
  // three-component space needs 6 Decode entries instead of 10.
  component_count_ = shading.functions().empty() ? space->component_count() : 1;
  const VUZE_Array* decode = dict.GetArray("Decode");
  if (!CheckBitWidths(dict.KeyExist("BitsPerFlag")) || !decode || decode->size() != 4 + 2 * component_count_)
    return false;
  const std::vector<ValueRange> ranges = ReadValueRanges(*decode, 2);
  x_range_ = ranges[0];
  y_range_ = ranges[1];
  return true;
}

bool VUZE_MeshStream::CheckBitWidths(bool has_flags) const {
  return IsOneOf(coordinate_bits_, {1, 2, 4, 8, 12, 16, 24, 32}) && IsOneOf(component_bits_, {1, 2, 4, 8, 12, 16}) &&
         (!has_flags || IsOneOf(flag_bits_, {2, 4, 8}));
}

PointF VUZE_MeshStream::ReadCoords() {
  const auto read = [this](ValueRange range) {
    // The 64-bit shift keeps a width of 32 defined. With 8 bits and a range of 0 to 100, a raw 51
    // gives 51 / 255 = 0.2, hence 20.
    const double fraction =
        bits_.GetBits(coordinate_bits_) / static_cast<double>((uint64_t{1} << coordinate_bits_) - 1);
    return static_cast<float>(range.min + (double{range.max} - range.min) * fraction);
  };
  return {read(x_range_), read(y_range_)};
}
