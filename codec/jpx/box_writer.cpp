/*
 * Builds the boxes of a JP2 or JPX file in a buffer and inserts them in front of a finished
 * codestream. WrapInBoxes uses one BoxWriter for one call of Write, which puts out the signature,
 * file type, header and optional items in that order, then just the header of the codestream box,
 * because its content is already in the caller's buffer. Nested boxes are nested calls of Box,
 * each filling in its length once its content is written. Failed allocations are not checked at
 * each step but show in the buffer's Ok() at the end.
 */
#include "codec/jpx/box_writer.h"

#include <algorithm>

#include "codec/jpx/boxes.h"
#include "core/io/byte_order.h"
#include "graphics/bitmap/dib_source.h"

namespace jpx {
namespace {

constexpr uint32_t kSignature = 0x0D0A870A;
constexpr uint8_t kWaveletCompression = 7;
constexpr uint8_t kEightBitsUnsigned = 7;

// Writes all the boxes up to the content of the codestream box.
class BoxWriter {
 public:
  // A palette's colours are RGB or CMYK whatever the settings say, so a palette overrides their
  // colour space. The members are initialised in the order of their declaration, and each of these
  // needs the ones before it.
  explicit BoxWriter(const JpxEncodeSettings& settings)
      : settings_(settings),
        source_(*settings.source),
        has_palette_(source_.HasPalette() && !source_.IsMask()),
        space_(has_palette_ ? (source_.IsCmyk() ? JpxColorSpace::Cmyk : JpxColorSpace::Srgb) : settings.color_space) {}

  // Good for one call, since the buffer is moved out at the end.
  CQX_ByteBuffer Write(uint32_t codestream_size) {
    Box("jP  ", [&] { Put(kSignature); });
    Box("ftyp", [&] { WriteFileType(); });
    Box("jp2h", [&] { WriteHeader(); });
    WriteItems();
    // The length counts the box header too: a codestream of 1000 bytes is announced as 1008.
    Put(kBoxHeaderSize + codestream_size, Tag("jp2c"));
    return std::move(out_);
  }

 private:
  // Each number takes the size of its type.
  template <std::integral... T>
  void Put(T... numbers) {
    // The type of an argument decides the bytes written, hence the casts and uint8_t{0} at the
    // calls: a plain 0 would take four. The comma fold keeps the numbers in order.
    const auto append = [this](auto swapped) { out_.AppendBlock(&swapped, sizeof swapped); };
    (append(SwapBytes(numbers)), ...);
  }

  template <class WriteContent>
  void Box(const char (&type)[5], WriteContent write_content) {
    // Kept as an offset, not a pointer, because the buffer may move while the content grows.
    const size_t start = out_.size();
    // The zero holds the place of the length, which is known only after the content. Inner boxes
    // finish first, so the outer length includes them.
    Put(uint32_t{0}, Tag(type));
    write_content();
    if (out_.Ok())
      StoreBigEndian(out_.data() + start, static_cast<uint32_t>(out_.size() - start));
  }

  void WriteFileType() {
    const bool is_jpx = settings_.file_format == JpxFileFormat::Jpx;
    Put(is_jpx ? Tag("jpx ") : Tag("jp2 "), uint32_t{0}, Tag("jp2 "));
    if (is_jpx)
      Put(Tag("jpx "));
  }

  void WriteHeader() {
    Box("ihdr", [&] {
      // Height goes before width. The depth is stored less one, so 8 bits become 7, and the last
      // byte is 1 if rights items follow.
      Put(source_.GetHeight(), source_.GetWidth(), static_cast<uint16_t>(settings_.components),
          static_cast<uint8_t>(settings_.bits_per_component - 1), kWaveletCompression, uint8_t{0},
          static_cast<uint8_t>(!settings_.lists.rights_items.empty()));
    });
    Box("colr", [&] { WriteColor(); });
    if (has_palette_)
      WritePalette();
    if (source_.GetFormat() == QxFormatArgb)
      Box("cdef", [&] { WriteArgbChannels(); });
    if (settings_.resolution.x || settings_.resolution.y)
      Box("res ", [&] { Box(settings_.is_display_resolution ? "resd" : "resc", [&] { WriteResolution(); }); });
  }

  void WriteColor() {
    const auto put_method = [this](ColorMethod method) { Put(static_cast<uint8_t>(method), uint16_t{0}); };
    if (space_ == JpxColorSpace::Icc) {
      put_method(ColorMethod::RestrictedIcc);
      out_.Append(settings_.icc_profile);
      return;
    }
    const JpxColorSpace fallback = settings_.components < 3 ? JpxColorSpace::Gray : JpxColorSpace::Srgb;
    // Only a space with a row in the table may be looked up, as the result of the search is
    // dereferenced unchecked. The rest are written as grey below three components and as sRGB from
    // three up.
    const bool is_enumerated = ColorChannelCount(space_) > 0 && space_ == WithoutPalette(space_);
    put_method(ColorMethod::Enumerated);
    Put(std::ranges::find(kEnumeratedSpaces, is_enumerated ? space_ : fallback, &EnumeratedSpace::space)->number);
    if (space_ == JpxColorSpace::Lab && settings_.color_description) {
      for (const uint32_t value : *settings_.color_description)
        Put(value);
    }
  }

  void WritePalette() {
    const auto columns = static_cast<uint8_t>(ColorChannelCount(space_));
    Box("pclr", [&] {
      Put(static_cast<uint16_t>(source_.GetPalette().size()), columns);
      out_.AppendFill(kEightBitsUnsigned, columns);
      for (const uint32_t color : source_.GetPalette()) {
        // The highest byte goes first: 0x00112233 with three columns gives 0x11, 0x22, 0x33,
        // leaving out the top byte. With four columns all bytes are written.
        for (int column = columns - 1; column >= 0; --column)
          Put(static_cast<uint8_t>(color >> (8 * column)));
      }
    });
    Box("cmap", [&] {
      // Each channel takes component 0, the palette index, through its own column.
      for (uint8_t column = 0; column < columns; ++column)
        Put(uint16_t{0}, uint8_t{1}, column);
    });
  }

  void WriteArgbChannels() {
    constexpr uint16_t kAlphaChannel = 3, kWholeImage = 0;
    // Four entries: channels 0 to 2 are colours 1 to 3, and channel 3 is the opacity of them all.
    // This matches the order in which the compressor lays out ARGB samples.
    Put(uint16_t{kAlphaChannel + 1});
    for (uint16_t channel = 0; channel < kAlphaChannel; ++channel)
      Put(channel, static_cast<uint16_t>(ChannelType::Color), static_cast<uint16_t>(channel + 1));
    Put(kAlphaChannel, static_cast<uint16_t>(ChannelType::Opacity), kWholeImage);
  }

  // In points per metre, which are dots per inch / 254 * 10^4.
  void WriteResolution() {
    const JpxExtent dpi = settings_.resolution;
    uint8_t exponents[2] = {4, 4};
    uint8_t* exponent = exponents;
    // Vertical comes first, and a missing direction borrows the other's value. Values must fit 16
    // bits: 100000 becomes 10000 with exponent 5. The exponents wait in the array because they
    // follow both ratios.
    for (uint32_t value : {dpi.y ? dpi.y : dpi.x, dpi.x ? dpi.x : dpi.y}) {
      for (; value > UINT16_MAX; value /= 10)
        ++*exponent;
      Put(static_cast<uint16_t>(value), uint16_t{254});
      ++exponent;
    }
    out_.Append(exponents);
  }

  void WriteItems() {
    for (const std::span<const uint8_t>& item : settings_.lists.rights_items)
      Box("jp2i", [&] { out_.Append(item); });
    for (const std::span<const uint8_t>& item : settings_.lists.xml_items)
      Box("xml ", [&] { out_.Append(item); });
    for (const JpxUuidItem& item : settings_.lists.uuid_items) {
      Box("uuid", [&] {
        out_.Append(item.identifier);
        out_.Append(item.data);
      });
    }
    for (const JpxUuidListItem& item : settings_.lists.uuid_list_items)
      Box("uinf", [&] { WriteUuidList(item); });
  }

  void WriteUuidList(const JpxUuidListItem& item) {
    Box("ulst", [&] {
      Put(static_cast<uint16_t>(item.identifiers.size()));
      for (const JpxUuid& identifier : item.identifiers)
        out_.Append(identifier);
    });
    Box("url ", [&] {
      Put(uint32_t{0});
      out_.Append(item.url);
      // The address has to end in a zero byte, which is added only if absent; the test for empty
      // guards back().
      if (item.url.empty() || item.url.Span().back() != 0)
        Put(uint8_t{0});
    });
  }

  const JpxEncodeSettings& settings_;
  const CQX_DIBSource& source_;
  const bool has_palette_;
  const JpxColorSpace space_;
  CQX_ByteBuffer out_;
};

}  // namespace

JpxStatus WrapInBoxes(const JpxEncodeSettings& settings, CQX_ByteBuffer& codestream) {
  // Checked before anything is written, because WriteColor would otherwise put out a colour box
  // with no profile in it.
  if (settings.color_space == JpxColorSpace::Icc && settings.icc_profile.empty())
    return JpxStatus::InvalidSetting;
  const CQX_ByteBuffer boxes = BoxWriter(settings).Write(static_cast<uint32_t>(codestream.size()));
  // The codestream stays as it was if the boxes could not be built.
  return boxes.Ok() && codestream.InsertBlock(0, boxes.data(), boxes.size()) ? JpxStatus::Ok : JpxStatus::OutOfMemory;
}

}  // namespace jpx
