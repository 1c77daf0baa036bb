/*
 * Walks the boxes of a JPEG 2000 file and gathers into a FileHeader what they say about colour,
 * palette, channels and resolution. ReadFileHeader steps over the outer boxes with NextBox and
 * hands the header box to ReadHeaderBox, which gives the content of each box it knows to a reader
 * of its own. Those readers are separate, so a helper that stops early cannot disturb the walk
 * around it. The search ends at the first codestream box, so boxes behind it are not read.
 */
#include "codec/jpx/box_reader.h"

#include <algorithm>
#include <cmath>

#include "core/io/byte_reader.h"

namespace jpx {
namespace {

constexpr uint32_t kMaxPaletteEntries = 1024;
constexpr uint32_t kMaxPaletteBits = 31;
constexpr size_t kMaxChannels = 16384;
constexpr size_t kIccSignatureOffset = 36;
constexpr double kMetresPerInch = 0.0254;

struct Box {
  uint32_t type;
  ByteReader content;
};

// Gives nothing when the eight or sixteen header bytes cannot be read or the length is smaller
// than the header itself; the loops that call it end there.
std::optional<Box> NextBox(ByteReader& reader) {
  constexpr uint32_t kToTheEnd = 0, kExtendedLength = 1;
  const size_t start = reader.Position();
  uint64_t length = reader.U32BE();
  const uint32_t type = reader.U32BE();
  if (length == kExtendedLength)
    length = reader.U64BE();
  else if (length == kToTheEnd)
    length = reader.Size() - start;
  const size_t header_size = reader.Position() - start;
  if (!reader.Ok() || length < header_size)
    return std::nullopt;
  // A content longer than the data left is cut short: a length of 20 with only 5 bytes after the
  // 8-byte header yields 5 bytes, not a failure.
  return Box{type, ByteReader(reader.Bytes(std::min<uint64_t>(length - header_size, reader.Remaining())))};
}

// Of several colour boxes the first that is understood counts.
void ReadColor(ByteReader box, FileHeader& header) {
  // A box with an unlisted number leaves Unknown behind, which lets a later box try again; an ICC
  // box settles the matter.
  if (header.color_space.value_or(JpxColorSpace::Unknown) != JpxColorSpace::Unknown)
    return;
  const auto method = static_cast<ColorMethod>(box.U8());
  box.Skip(2);
  if (method == ColorMethod::RestrictedIcc || method == ColorMethod::AnyIcc) {
    header.color_space = JpxColorSpace::Icc;
    header.icc_profile = box.Rest();
  } else if (method == ColorMethod::Enumerated) {
    // The number is looked up before Ok() is asked, so a box too short to hold it also ends as
    // Unknown. Any other method leaves the header untouched.
    const auto* found = std::ranges::find(kEnumeratedSpaces, box.U32BE(), &EnumeratedSpace::number);
    header.color_space = box.Ok() && found != std::end(kEnumeratedSpaces) ? found->space : JpxColorSpace::Unknown;
  }
}

bool ReadPalette(ByteReader box, std::vector<PaletteColumn>& palette) {
  const uint32_t entries = box.U16BE();
  palette.assign(box.U8(), {});
  for (PaletteColumn& column : palette) {
    column.type = SampleType::FromByte(box.U8());
    // FromByte yields 1 to 128 bits. The limit keeps the shifts below within 1 to 31, and lets
    // every unsigned value fit an int32_t.
    if (column.type.bits > kMaxPaletteBits)
      return false;
  }
  if (entries == 0 || entries > kMaxPaletteEntries || palette.empty())
    return false;
  // Running out of data stops the loop and makes the result false, so a palette that is accepted
  // has all its entries in each column.
  for (uint32_t i = 0; i < entries && box.Ok(); ++i) {
    for (PaletteColumn& column : palette) {
      // The value is moved to the top of the word and back, which drops stray high bits and
      // extends the sign. Five bits of 0x1F become 0xF8000000, then -1 if signed and 31 if not.
      const uint32_t unused_bits = 32 - column.type.bits;
      const uint32_t top = static_cast<uint32_t>(box.BigEndian((column.type.bits + 7) / 8)) << unused_bits;
      column.values.push_back(column.type.is_signed ? static_cast<int32_t>(top) >> unused_bits
                                                    : static_cast<int32_t>(top >> unused_bits));
    }
  }
  return box.Ok();
}

std::vector<ChannelSource> ReadChannelSources(ByteReader box) {
  constexpr size_t kEntrySize = 4;
  // The count follows from the box size; a trailing piece of an entry is ignored.
  std::vector<ChannelSource> sources(std::min(box.Remaining() / kEntrySize, kMaxChannels));
  for (ChannelSource& source : sources) {
    source.component = box.U16BE();
    const bool through_palette = box.U8() != 0;
    const uint32_t column = box.U8();
    if (through_palette)
      source.palette_column = column;
  }
  return sources;
}

std::vector<ChannelDefinition> ReadChannelDefinitions(ByteReader box) {
  constexpr size_t kEntrySize = 6;
  const size_t count = box.U16BE();
  // The stated count is trusted only as far as the box has bytes for it.
  std::vector<ChannelDefinition> definitions(std::min(count, box.Remaining() / kEntrySize));
  // A braced list is evaluated from left to right, which keeps the three reads in file order;
  // function arguments would not promise that.
  for (ChannelDefinition& definition : definitions)
    definition = {box.U16BE(), static_cast<ChannelType>(box.U16BE()), box.U16BE()};
  return definitions;
}

// Both ratios come first, then both exponents, vertical before horizontal each time. 300/254 with
// exponent 4 is 11811 per metre, which times 0.0254 rounds to 300 dpi.
std::optional<JpxResolution> ReadResolution(ByteReader box) {
  const auto ratio = [&box] {
    const double numerator = box.U16BE();
    const double denominator = box.U16BE();
    return denominator > 0 ? numerator / denominator : 0;
  };
  const auto to_dpi = [](double per_metre) {
    // An exponent can reach 127, so the value is clamped before a cast that could not hold it.
    return static_cast<uint32_t>(std::min<double>(per_metre * kMetresPerInch + 0.5, UINT32_MAX));
  };
  double vertical = ratio();
  double horizontal = ratio();
  vertical *= std::pow(10.0, box.I8());
  horizontal *= std::pow(10.0, box.I8());
  const JpxResolution resolution{to_dpi(horizontal), to_dpi(vertical), static_cast<float>(std::min(vertical, 1e38))};
  return box.Ok() && (resolution.x || resolution.y) ? std::optional(resolution) : std::nullopt;
}

bool ReadHeaderBox(ByteReader reader, FileHeader& header) {
  while (std::optional<Box> box = NextBox(reader)) {
    switch (box->type) {
      case Tag("colr"):
        ReadColor(box->content, header);
        break;
      case Tag("pclr"):
        if (!ReadPalette(box->content, header.palette))
          return false;
        break;
      case Tag("cmap"):
        header.channel_sources = ReadChannelSources(box->content);
        break;
      case Tag("cdef"):
        header.channel_definitions = ReadChannelDefinitions(box->content);
        break;
      case Tag("res "):
        // The resolution box holds boxes itself; only the display one is kept, and a later one
        // replaces an earlier one.
        while (const std::optional<Box> inner = NextBox(box->content)) {
          if (inner->type == Tag("resd"))
            header.display_resolution = ReadResolution(inner->content);
        }
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

std::optional<FileHeader> ReadFileHeader(std::span<const uint8_t> file) {
  FileHeader header;
  // A throwaway reader looks at the first two bytes, so the box walk below still starts at the
  // beginning.
  if (ByteReader(file).U16BE() == kStartOfCodestream) {
    header.codestream = file;
    return header;
  }
  ByteReader reader(file);
  while (const std::optional<Box> box = NextBox(reader)) {
    if (box->type == Tag("jp2h") && !ReadHeaderBox(box->content, header))
      break;
    // The reader stands just behind the content, so going back by the content's size finds its
    // first byte even where NextBox cut it short.
    if (box->type == Tag("jp2c")) {
      // Writers get this box's length wrong; the codestream knows its own end.
      header.codestream = file.subspan(reader.Position() - box->content.Size());
      return header;
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> IccColorSpaceTag(std::span<const uint8_t> profile) {
  // The size test must come first: it covers both reads, at offsets 36 and 16.
  if (profile.size() < kIccHeaderSize || LoadBigEndian<uint32_t>(&profile[kIccSignatureOffset]) != Tag("acsp"))
    return std::nullopt;
  return LoadBigEndian<uint32_t>(&profile[kIccColorSpaceOffset]);
}

}  // namespace jpx
