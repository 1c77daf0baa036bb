/*
 * Counts how often each 12-bit colour key occurs in the image, sorts the keys by count and gives
 * the 256 most frequent their own palette entries. Less frequent keys share the nearest entry. The
 * entry chosen for each key found is kept in a table that IndexOf reads later, so IndexOf is
 * meaningful only after a successful build and for pixels of that same image.
 */
#include "graphics/bitmap/palette_builder.h"

namespace {

struct ColorCount {
  uint32_t count;
  uint32_t key;
};

// The low four bits of each component stay zero: key 0xABC becomes red 0xA0, green 0xB0, blue
// 0xC0.
uint32_t ColorOfKey(uint32_t key) {
  return MakeArgb(kOpaque, (key >> 4) & 0xF0, key & 0xF0, (key << 4) & 0xF0);
}

// Needs at least one element. The pivot's slot acts as a hole that the two scans fill in turn; the
// pivot goes where they meet.
size_t Partition(std::span<ColorCount> colors) {
  const ColorCount pivot = colors[0];
  size_t low = 0;
  size_t high = colors.size() - 1;
  while (low < high) {
    while (low < high && colors[high].count >= pivot.count)
      --high;
    colors[low] = colors[high];
    while (low < high && colors[low].count <= pivot.count)
      ++low;
    colors[high] = colors[low];
  }
  colors[low] = pivot;
  return low;
}

// By ascending count. Not std::sort, whose order of equal counts, and so the palette, would differ between libraries.
// Recursing into the smaller part bounds the depth.
void QxSortColorCounts(std::span<ColorCount> colors) {
  while (colors.size() > 1) {
    const size_t middle = Partition(colors);
    const auto left = colors.first(middle);
    const auto right = colors.subspan(middle + 1);
    QxSortColorCounts(left.size() < right.size() ? left : right);
    colors = left.size() < right.size() ? right : left;
  }
}

}  // namespace

bool CQX_PaletteBuilder::BuildOptimalPalette(const CQX_DIBSource& source) {
  std::vector<ColorCount> colors(kKeyCount);
  const int step = BytesPerPixel(source.GetFormat());
  for (int y = 0; y < source.GetHeight(); ++y) {
    const uint8_t* row = source.GetScanline(y);
    if (!row)
      return false;
    for (int x = 0; x < source.GetWidth(); ++x)
      ++colors[KeyOf(row + x * step)].count;
  }
  for (uint32_t key = 0; key < kKeyCount; ++key)
    colors[key].key = key;
  std::erase_if(colors, [](const ColorCount& color) { return color.count == 0; });
  QxSortColorCounts(colors);

  palette_.assign(CQX_DIBSource::kMaxPaletteSize, kOpaqueBlack);
  for (size_t rank = 0; rank < colors.size(); ++rank) {
    const uint32_t key = colors[colors.size() - 1 - rank].key;
    if (rank < palette_.size())
      palette_[rank] = ColorOfKey(key);
    // Ranks from 256 on search a palette that is already full, because the lower ranks came first.
    // Either way the index fits a byte.
    const size_t index = rank < palette_.size() ? rank : NearestPaletteIndex(palette_, ColorOfKey(key));
    index_of_key_[key] = static_cast<uint8_t>(index);
  }
  return true;
}
