#include "codec/jpx/jpx_planes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "codec/jpx/boxes.h"
#include "codec/jpx/decompressor.h"
#include "codec/jpx/library_handles.h"
#include "core/containers/byte_buffer.h"
#include "core/io/byte_order.h"
#include "core/io/byte_reader.h"

namespace {

using jpx::Tag;

// Samples are held as int32_t, with the sign of signed ones: deeper components do not fit.
constexpr uint32_t kMostBits = 31;
// A strip holds about this many samples of all components together, unless a single row of them holds more.
constexpr uint64_t kStripSamples = uint64_t{8} << 20;
// What a sample of a strip takes at most while it is coded again, measured: OpenJPEG decodes a window of a large tile
// in three copies of four bytes and keeps the tile's coded data; the sample is then handed to the encoder at its own
// depth, up to four bytes, which holds it at four bytes, and its code blocks and their coded bytes in about as much
// again.
constexpr uint64_t kStripBytesPerSample = 32;

constexpr uint64_t DivideUp(uint64_t value, uint64_t divisor) {
  return (value + divisor - 1) / divisor;
}

// The bytes in which OpenJPEG's encoder takes a sample of a tile: 1, 2 or 4.
uint32_t TileSampleBytes(uint32_t bits) {
  return bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
}

// The boxes before the codestream that tell how to read it: the signature, the file type, the reader requirements and
// the header with the colours. Others, such as XML and UUID boxes, are metadata and are left out. Nothing for a bare
// codestream, and for boxes that cannot be walked.
std::optional<HeapBytes> HeaderBoxes(std::span<const uint8_t> file) {
  CQX_ByteBuffer kept;
  if (ByteReader(file).U16BE() == jpx::kStartOfCodestream)
    return kept.TakeBytes();
  ByteReader reader(file);
  while (reader.Remaining() >= jpx::kBoxHeaderSize) {
    const size_t start = reader.Position();
    uint64_t length = reader.U32BE();
    const uint32_t type = reader.U32BE();
    if (type == Tag("jp2c"))
      return kept.Ok() ? std::optional(kept.TakeBytes()) : std::nullopt;
    if (length == 1)
      length = reader.U64BE();
    if (!reader.Ok() || length < reader.Position() - start || length > file.size() - start)
      return std::nullopt;
    if (type == Tag("jP  ") || type == Tag("ftyp") || type == Tag("rreq") || type == Tag("jp2h"))
      kept.Append(file.subspan(start, static_cast<size_t>(length)));
    reader.Seek(start + static_cast<size_t>(length));
  }
  return std::nullopt;
}

// Where the image header box puts the height, in boxes of short lengths, if it can be found.
std::optional<size_t> ImageHeaderPosition(std::span<const uint8_t> boxes) {
  for (size_t at = 0; at + jpx::kBoxHeaderSize <= boxes.size();) {
    const uint32_t length = LoadBigEndian<uint32_t>(&boxes[at]);
    const uint32_t type = LoadBigEndian<uint32_t>(&boxes[at + 4]);
    if (type == Tag("jp2h")) {
      at += jpx::kBoxHeaderSize;
      continue;
    }
    if (type == Tag("ihdr"))
      return at + jpx::kBoxHeaderSize + 8 <= boxes.size() ? std::optional(at + jpx::kBoxHeaderSize) : std::nullopt;
    if (length < jpx::kBoxHeaderSize)
      return std::nullopt;
    at += length;
  }
  return std::nullopt;
}

// The header boxes again, with `entries` after those of the first palette box, of these columns; nothing where the
// boxes before and in the header do not all give their length in 32 bits or the palette would be longer than readers
// take.
std::optional<HeapBytes> WithPaletteEntries(std::span<const uint8_t> boxes, std::span<const jpx::SampleType> columns,
                                            std::span<const std::vector<int32_t>> entries) {
  constexpr uint32_t kMostPaletteEntries = 1024;
  size_t entry_bytes = 0;
  for (const jpx::SampleType& column : columns)
    entry_bytes += (column.bits + 7) / 8;
  CQX_ByteBuffer written;
  bool has_palette = false;
  const auto copy_boxes = [&](auto& self, std::span<const uint8_t> from) -> bool {
    for (size_t at = 0; at < from.size();) {
      if (from.size() - at < jpx::kBoxHeaderSize)
        return false;
      const uint32_t length = LoadBigEndian<uint32_t>(&from[at]);
      const uint32_t type = LoadBigEndian<uint32_t>(&from[at + 4]);
      if (length < jpx::kBoxHeaderSize || length > from.size() - at)
        return false;
      const std::span<const uint8_t> content = from.subspan(at + jpx::kBoxHeaderSize, length - jpx::kBoxHeaderSize);
      const size_t start = written.size();
      written.Append(from.subspan(at, jpx::kBoxHeaderSize));
      if (type == Tag("jp2h")) {
        if (!self(self, content))
          return false;
      } else if (type == Tag("pclr") && !has_palette) {
        has_palette = true;
        ByteReader reader(content);
        const uint32_t count = reader.U16BE();
        if (reader.U8() != columns.size() || !reader.Skip(columns.size()) || !reader.Skip(count * entry_bytes) ||
            count + entries.size() > kMostPaletteEntries)
          return false;
        written.AppendByte(static_cast<uint8_t>((count + entries.size()) >> 8));
        written.AppendByte(static_cast<uint8_t>(count + entries.size()));
        written.Append(content.subspan(2, reader.Position() - 2));
        for (const std::vector<int32_t>& entry : entries) {
          if (entry.size() != columns.size())
            return false;
          for (size_t column = 0; column < columns.size(); ++column) {
            for (uint32_t byte = (columns[column].bits + 7) / 8; byte-- > 0;)
              written.AppendByte(static_cast<uint8_t>(static_cast<uint32_t>(entry[column]) >> (8 * byte)));
          }
        }
      } else {
        written.Append(content);
      }
      if (!written.Ok() || written.size() - start > UINT32_MAX)
        return false;
      StoreBigEndian(&written.Span()[start], static_cast<uint32_t>(written.size() - start));
      at += length;
    }
    return true;
  };
  if (!copy_boxes(copy_boxes, boxes) || !has_palette)
    return std::nullopt;
  return written.TakeBytes();
}

OPJ_SIZE_T Append(void* data, OPJ_SIZE_T size, void* buffer) {
  return static_cast<CQX_ByteBuffer*>(buffer)->AppendBlock(data, size) ? size : jpx::kStreamFailure;
}

}  // namespace

struct CJPX_Planes::State {
  HeapBytes header_boxes;
  // The header boxes with entries added to the palette, where some are.
  std::optional<HeapBytes> boxes_with_entries;
  std::vector<jpx::SampleType> palette_columns;
  // Open on the file, which outlives it.
  jpx::Decompressor decompressor;
  std::vector<bool> opacity;
  uint32_t palette_entries = 0;
  uint32_t levels = 0;
  bool has_component_transform = false;
  // The strips are tiles of the image's width and of this many rows of the grid, but for the last.
  uint32_t strip_rows = 0;

  // The codestream of `image`, without loss, in as many levels as the original had where its tiles, of which
  // `shortest` is the shortest side of any component, are large enough, and transformed as it was; the header boxes
  // before it. `write` codes the samples: of the image where it holds them, or tile by tile.
  std::optional<HeapBytes> Encode(opj_image_t& image, uint32_t shortest, std::optional<uint32_t> tile_rows,
                                  const std::function<bool(opj_codec_t*, opj_stream_t*)>& write, bool is_row) const {
    uint32_t least_bits = UINT32_MAX;
    for (const opj_image_comp_t& plane : std::span(image.comps, image.numcomps))
      least_bits = std::min(least_bits, plane.prec);
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.irreversible = 0;
    // Wavelets only make 1-bit samples larger, and overflow their guard bits.
    parameters.numresolution =
        static_cast<int>(least_bits <= 1 ? 0 : std::min<uint32_t>(levels, std::bit_width(shortest) - 1)) + 1;
    if (tile_rows) {
      parameters.tile_size_on = OPJ_TRUE;
      parameters.cp_tx0 = static_cast<int>(image.x0);
      parameters.cp_ty0 = static_cast<int>(image.y0);
      parameters.cp_tdx = static_cast<int>(image.x1 - image.x0);
      parameters.cp_tdy = static_cast<int>(*tile_rows);
    }
    // The transform takes the first three components alike, which the encoder does not check of them.
    const std::span<const opj_image_comp_t> planes(image.comps, image.numcomps);
    const bool transforms = has_component_transform && planes.size() >= 3 &&
                            std::all_of(planes.begin() + 1, planes.begin() + 3, [&](const opj_image_comp_t& plane) {
                              return plane.w == planes[0].w && plane.h == planes[0].h && plane.dx == planes[0].dx &&
                                     plane.dy == planes[0].dy && plane.prec == planes[0].prec &&
                                     plane.sgnd == planes[0].sgnd;
                            });
    parameters.tcp_mct = static_cast<char>(transforms);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    parameters.tcp_rates[0] = 0;
    const std::span<const uint8_t> written_boxes =
        boxes_with_entries ? boxes_with_entries->Span() : header_boxes.Span();
    CQX_ByteBuffer file;
    file.Append(written_boxes);
    const size_t box_start = file.size();
    if (!written_boxes.empty()) {
      const uint8_t box_header[jpx::kBoxHeaderSize] = {0, 0, 0, 0, 'j', 'p', '2', 'c'};
      file.Append(box_header);
    }
    const jpx::CodecPtr codec(opj_create_compress(OPJ_CODEC_J2K));
    const jpx::StreamPtr stream(opj_stream_create(jpx::kStreamBufferSize, OPJ_FALSE));
    if (!codec || !stream || !file.Ok())
      return std::nullopt;
    opj_stream_set_user_data(stream.get(), &file, nullptr);
    opj_stream_set_write_function(stream.get(), Append);
    if (!opj_setup_encoder(codec.get(), &parameters, &image) ||
        !opj_start_compress(codec.get(), &image, stream.get()) || !write(codec.get(), stream.get()) ||
        !opj_end_compress(codec.get(), stream.get()) || !file.Ok())
      return std::nullopt;
    std::span<uint8_t> bytes = file.Span();
    if (!written_boxes.empty()) {
      if (bytes.size() - box_start > UINT32_MAX)
        return std::nullopt;
      StoreBigEndian(&bytes[box_start], static_cast<uint32_t>(bytes.size() - box_start));
    }
    if (is_row) {
      if (const std::optional<size_t> at = ImageHeaderPosition(bytes.first(box_start))) {
        StoreBigEndian(&bytes[*at], image.y1 - image.y0);
        StoreBigEndian(&bytes[*at + 4], image.x1 - image.x0);
      }
    }
    return file.TakeBytes();
  }
};

CJPX_Planes::CJPX_Planes(std::unique_ptr<State> state) : state_(std::move(state)) {
  const jpx::GridAxis& columns = state_->decompressor.Columns();
  const jpx::GridAxis& rows = state_->decompressor.Rows();
  const std::span<const jpx::SampleType> types = state_->decompressor.Components();
  for (size_t i = 0; i < types.size(); ++i) {
    const jpx::Decompressor::ComponentStep step = state_->decompressor.Steps()[i];
    planes_.push_back({.width = static_cast<uint32_t>(DivideUp(columns.end, step.x) - DivideUp(columns.start, step.x)),
                       .height = static_cast<uint32_t>(DivideUp(rows.end, step.y) - DivideUp(rows.start, step.y)),
                       .step_x = step.x,
                       .step_y = step.y,
                       .bits = types[i].bits,
                       .is_signed = types[i].is_signed});
  }
  // Strips of about as many samples each, whose height is a multiple of every component's step where their least
  // common multiple is small, as it is in practice; strips need not be, as each holds the rows that meet it.
  // A codestream subsamples a component by at most 255 (ISO/IEC 15444-1, the SIZ marker).
  constexpr uint64_t kLargestStep = 255;
  double samples_per_row = 0;
  uint64_t step = 1;
  for (const Plane& plane : planes_) {
    samples_per_row += static_cast<double>(plane.width) / plane.step_y;
    step = std::min<uint64_t>(std::lcm(step, plane.step_y), kLargestStep);
  }
  const uint64_t grid_rows = rows.end - rows.start;
  const uint64_t strips =
      std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(samples_per_row * static_cast<double>(grid_rows) /
                                                            static_cast<double>(kStripSamples))));
  state_->strip_rows = static_cast<uint32_t>(std::min(grid_rows, DivideUp(DivideUp(grid_rows, strips), step) * step));
}

CJPX_Planes::~CJPX_Planes() = default;

std::unique_ptr<CJPX_Planes> CJPX_Planes::Open(std::span<const uint8_t> file) {
  std::optional<HeapBytes> boxes = HeaderBoxes(file);
  auto state = std::make_unique<State>();
  jpx::Decompressor& decompressor = state->decompressor;
  if (!boxes || decompressor.Open(file) != JpxStatus::Ok)
    return nullptr;
  state->header_boxes = std::move(*boxes);
  state->levels = decompressor.Levels();
  state->has_component_transform = decompressor.HasComponentTransform();
  const jpx::FileHeader& header = decompressor.Header();
  state->palette_entries = header.palette.empty() ? 0 : static_cast<uint32_t>(header.palette[0].values.size());
  for (const jpx::PaletteColumn& column : header.palette)
    state->palette_columns.push_back(column.type);
  const size_t components = decompressor.Components().size();
  state->opacity.assign(components, false);
  for (const jpx::ChannelDefinition& definition : header.channel_definitions) {
    if (definition.type != jpx::ChannelType::Opacity && definition.type != jpx::ChannelType::PremultipliedOpacity)
      continue;
    uint32_t component = definition.channel;
    if (definition.channel < header.channel_sources.size()) {
      const jpx::ChannelSource& source = header.channel_sources[definition.channel];
      if (source.palette_column)
        continue;
      component = source.component;
    }
    if (component < components)
      state->opacity[component] = true;
  }
  for (size_t i = 0; i < components; ++i) {
    const jpx::Decompressor::ComponentStep step = decompressor.Steps()[i];
    if (decompressor.Components()[i].bits == 0 || decompressor.Components()[i].bits > kMostBits || step.x == 0 ||
        step.y == 0)
      return nullptr;
  }
  return std::unique_ptr<CJPX_Planes>(new CJPX_Planes(std::move(state)));
}

uint32_t CJPX_Planes::Width() const {
  return state_->decompressor.Columns().end - state_->decompressor.Columns().start;
}

uint32_t CJPX_Planes::Height() const {
  return state_->decompressor.Rows().end - state_->decompressor.Rows().start;
}

std::vector<bool> CJPX_Planes::OpacityComponents() const {
  return state_->opacity;
}

uint32_t CJPX_Planes::PaletteEntries() const {
  return state_->palette_entries;
}

std::vector<CJPX_Planes::PaletteColumn> CJPX_Planes::PaletteColumns() const {
  std::vector<PaletteColumn> columns;
  for (const jpx::SampleType& column : state_->palette_columns)
    columns.push_back({column.bits, column.is_signed});
  return columns;
}

bool CJPX_Planes::SetAddedPaletteEntries(std::span<const std::vector<int32_t>> entries) {
  if (entries.empty()) {
    state_->boxes_with_entries.reset();
    return true;
  }
  std::optional<HeapBytes> boxes = WithPaletteEntries(state_->header_boxes.Span(), state_->palette_columns, entries);
  if (!boxes)
    return false;
  state_->boxes_with_entries = std::move(*boxes);
  return true;
}

uint64_t CJPX_Planes::HeldBytes() const {
  uint64_t samples = 0;
  for (const Plane& plane : planes_)
    samples += uint64_t{plane.width} * (DivideUp(state_->strip_rows, plane.step_y) + 1);
  return samples * kStripBytesPerSample;
}

std::optional<HeapBytes> CJPX_Planes::Recode(const StripChange& change) const {
  const jpx::GridAxis& columns = state_->decompressor.Columns();
  const jpx::GridAxis& rows = state_->decompressor.Rows();
  std::vector<opj_image_cmptparm_t> parameters(planes_.size());
  for (size_t i = 0; i < planes_.size(); ++i) {
    parameters[i] = {};
    parameters[i].dx = planes_[i].step_x;
    parameters[i].dy = planes_[i].step_y;
    parameters[i].w = planes_[i].width;
    parameters[i].h = planes_[i].height;
    parameters[i].x0 = static_cast<uint32_t>(DivideUp(columns.start, planes_[i].step_x));
    parameters[i].y0 = static_cast<uint32_t>(DivideUp(rows.start, planes_[i].step_y));
    parameters[i].prec = planes_[i].bits;
    parameters[i].sgnd = planes_[i].is_signed;
  }
  const jpx::ImagePtr image(
      opj_image_tile_create(static_cast<uint32_t>(planes_.size()), parameters.data(), OPJ_CLRSPC_UNSPECIFIED));
  if (!image)
    return std::nullopt;
  image->x0 = columns.start;
  image->y0 = rows.start;
  image->x1 = columns.end;
  image->y1 = rows.end;
  // The shortest side of any component of any tile; the last tile may be the shortest.
  const uint32_t strip_rows = state_->strip_rows;
  const uint32_t last_top = rows.start + (rows.end - rows.start - 1) / strip_rows * strip_rows;
  uint32_t shortest = UINT32_MAX;
  for (const Plane& plane : planes_) {
    const uint64_t last_rows = DivideUp(rows.end, plane.step_y) - DivideUp(last_top, plane.step_y);
    const uint64_t first_rows =
        DivideUp(std::min(rows.end, rows.start + strip_rows), plane.step_y) - DivideUp(rows.start, plane.step_y);
    shortest = static_cast<uint32_t>(std::min<uint64_t>({shortest, plane.width, first_rows, last_rows}));
  }
  const auto write_strips = [&](opj_codec_t* codec, opj_stream_t* stream) {
    HeapArray<uint8_t> tile;
    std::vector<StripRows> strip(planes_.size());
    uint32_t index = 0;
    for (uint32_t top = rows.start; top < rows.end; top += strip_rows, ++index) {
      const uint32_t bottom = std::min(rows.end, top + strip_rows);
      jpx::ImagePtr band = state_->decompressor.DecompressGridRows(top, bottom);
      if (!band)
        return false;
      CheckedSize tile_bytes = 0;
      for (size_t i = 0; i < planes_.size(); ++i) {
        const opj_image_comp_t& plane = band->comps[i];
        const uint32_t first = static_cast<uint32_t>(DivideUp(top, planes_[i].step_y) - parameters[i].y0);
        const uint32_t count =
            static_cast<uint32_t>(DivideUp(bottom, planes_[i].step_y) - DivideUp(top, planes_[i].step_y));
        if (plane.w != planes_[i].width || plane.h != count || plane.prec != planes_[i].bits)
          return false;
        strip[i] = {first, count, {plane.data, size_t{plane.w} * plane.h}};
        tile_bytes += CheckedSize(strip[i].samples.size()) * TileSampleBytes(planes_[i].bits);
      }
      change(strip);
      if (!tile_bytes.IsValid() || !tile.Allocate(tile_bytes))
        return false;
      uint8_t* at = tile.Span().data();
      for (size_t i = 0; i < planes_.size(); ++i) {
        const uint32_t bytes = TileSampleBytes(planes_[i].bits);
        for (const int32_t sample : strip[i].samples) {
          if (bytes == 1) {
            *at = static_cast<uint8_t>(sample);
          } else if (bytes == 2) {
            const auto narrow = static_cast<uint16_t>(sample);
            QxMemCopy(at, &narrow, bytes);
          } else {
            QxMemCopy(at, &sample, bytes);
          }
          at += bytes;
        }
      }
      band.reset();
      if (!opj_write_tile(codec, index, tile.Span().data(), static_cast<OPJ_UINT32>(tile.Span().size()), stream))
        return false;
    }
    return true;
  };
  return state_->Encode(*image, shortest, strip_rows, write_strips, /*is_row=*/false);
}

std::optional<HeapBytes> CJPX_Planes::EncodeRow(std::span<const std::vector<int32_t>> pixels) const {
  std::vector<opj_image_cmptparm_t> parameters(planes_.size());
  for (size_t i = 0; i < parameters.size(); ++i) {
    parameters[i] = {};
    parameters[i].dx = parameters[i].dy = 1;
    parameters[i].w = static_cast<uint32_t>(pixels.size());
    parameters[i].h = 1;
    parameters[i].prec = planes_[i].bits;
    parameters[i].sgnd = planes_[i].is_signed;
  }
  const jpx::ImagePtr image(
      opj_image_create(static_cast<uint32_t>(planes_.size()), parameters.data(), OPJ_CLRSPC_UNSPECIFIED));
  if (pixels.empty() || !image)
    return std::nullopt;
  image->x1 = static_cast<uint32_t>(pixels.size());
  image->y1 = 1;
  for (size_t x = 0; x < pixels.size(); ++x) {
    if (pixels[x].size() != planes_.size())
      return std::nullopt;
    for (uint32_t component = 0; component < planes_.size(); ++component)
      image->comps[component].data[x] = pixels[x][component];
  }
  return state_->Encode(
      *image, /*shortest=*/1, std::nullopt,
      [&](opj_codec_t* codec, opj_stream_t* stream) { return opj_encode(codec, stream); }, /*is_row=*/true);
}
