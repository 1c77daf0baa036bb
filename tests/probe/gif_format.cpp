/*
 * Decodes the first frame of a GIF and expands its palette indices to RGB, or to RGBA when the
 * frame has transparency.
 */
#include "tests/probe/image_formats.h"
#include "tests/support/piece_feeder.h"

namespace probe {

// The frame alone, without the screen around it.
bool DecodeGif(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out) {
  test::GifFeeder gif(*codecs.GetGifModule(), file);
  // A file that breaks off may still hold its first frame.
  if (gif.Scan() == ProgressiveStatus::Error || gif.Decode(0) != ProgressiveStatus::Done || gif.rows.empty())
    return false;
  // A frame's own palette takes precedence over the one in the header.
  const std::span<const uint8_t> colors = gif.frame.palette.empty() ? gif.header.palette : gif.frame.palette;
  std::vector<uint8_t> palette(colors.begin(), colors.end());
  // Three bytes per color; the zeros added make an index past the palette's end black.
  palette.resize(CQX_DIBSource::kMaxPaletteSize * 3);
  const size_t width = gif.frame.rect.Width(), channels = gif.HasTransparency(0) ? 4 : 3;
  // Samples of rows that never arrive stay zero: black, and transparent where there is an alpha
  // channel.
  std::vector<uint8_t> pixels(width * gif.frame.rect.Height() * channels);
  for (const test::DeliveredRow& row : gif.rows) {
    uint8_t* sample = &pixels[row.number * width * channels];
    for (const uint8_t index : row.bytes) {
      sample = std::copy_n(&palette[index * size_t{3}], 3, sample);
      if (channels == 4)
        *sample++ = index == gif.frame.control.transparent_index ? 0 : 255;
    }
  }
  out.Start(gif.frame.rect.Width(), gif.frame.rect.Height(), static_cast<int>(channels));
  out.Write(pixels);
  return true;
}

}  // namespace probe
