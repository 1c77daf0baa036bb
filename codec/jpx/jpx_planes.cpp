#include "codec/jpx/jpx_planes.h"

#include <algorithm>
#include <bit>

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
  jpx::ImagePtr image;
  std::vector<bool> opacity;
  uint32_t palette_entries = 0;
  uint32_t levels = 0;
  bool has_component_transform = false;

  // The codestream of `image`, without loss, in as many levels as the original had where the image is large enough,
  // and transformed as it was; the header boxes before it.
  std::optional<HeapBytes> Encode(opj_image_t& image, bool is_row) const {
    uint32_t shortest = UINT32_MAX, least_bits = UINT32_MAX;
    for (const opj_image_comp_t& plane : std::span(image.comps, image.numcomps)) {
      shortest = std::min({shortest, plane.w, plane.h});
      least_bits = std::min(least_bits, plane.prec);
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.irreversible = 0;
    // Wavelets only make 1-bit samples larger, and overflow their guard bits.
    parameters.numresolution =
        static_cast<int>(least_bits <= 1 ? 0 : std::min<uint32_t>(levels, std::bit_width(shortest) - 1)) + 1;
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
        !opj_start_compress(codec.get(), &image, stream.get()) || !opj_encode(codec.get(), stream.get()) ||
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
  for (opj_image_comp_t& plane : std::span(state_->image->comps, state_->image->numcomps)) {
    planes_.push_back({.width = plane.w,
                       .height = plane.h,
                       .step_x = plane.dx,
                       .step_y = plane.dy,
                       .bits = plane.prec,
                       .is_signed = plane.sgnd != 0,
                       .samples = {plane.data, size_t{plane.w} * plane.h}});
  }
}

CJPX_Planes::~CJPX_Planes() = default;

std::optional<CJPX_Planes::Shape> CJPX_Planes::ReadShape(std::span<const uint8_t> file) {
  jpx::Decompressor decompressor;
  if (decompressor.Open(file) != JpxStatus::Ok)
    return std::nullopt;
  return Shape{decompressor.Width(), decompressor.Height(), static_cast<uint32_t>(decompressor.Components().size())};
}

std::unique_ptr<CJPX_Planes> CJPX_Planes::Decode(std::span<const uint8_t> file) {
  jpx::Decompressor decompressor;
  std::optional<HeapBytes> boxes = HeaderBoxes(file);
  if (!boxes || decompressor.Open(file) != JpxStatus::Ok)
    return nullptr;
  auto state = std::make_unique<State>();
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
  state->image = decompressor.DecompressWhole();
  if (!state->image)
    return nullptr;
  for (const opj_image_comp_t& plane : std::span(state->image->comps, state->image->numcomps)) {
    if (plane.prec == 0 || plane.prec > kMostBits || plane.dx == 0 || plane.dy == 0)
      return nullptr;
  }
  return std::unique_ptr<CJPX_Planes>(new CJPX_Planes(std::move(state)));
}

uint32_t CJPX_Planes::Width() const {
  return state_->image->x1 - state_->image->x0;
}

uint32_t CJPX_Planes::Height() const {
  return state_->image->y1 - state_->image->y0;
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

std::optional<HeapBytes> CJPX_Planes::Encode() const {
  return state_->Encode(*state_->image, /*is_row=*/false);
}

std::optional<HeapBytes> CJPX_Planes::EncodeRow(std::span<const std::vector<int32_t>> pixels) const {
  const opj_image_t& original = *state_->image;
  std::vector<opj_image_cmptparm_t> parameters(original.numcomps);
  for (size_t i = 0; i < parameters.size(); ++i) {
    parameters[i] = {};
    parameters[i].dx = parameters[i].dy = 1;
    parameters[i].w = static_cast<uint32_t>(pixels.size());
    parameters[i].h = 1;
    parameters[i].prec = original.comps[i].prec;
    parameters[i].sgnd = original.comps[i].sgnd;
  }
  const jpx::ImagePtr image(opj_image_create(original.numcomps, parameters.data(), OPJ_CLRSPC_UNSPECIFIED));
  if (pixels.empty() || !image)
    return std::nullopt;
  image->x1 = static_cast<uint32_t>(pixels.size());
  image->y1 = 1;
  for (size_t x = 0; x < pixels.size(); ++x) {
    if (pixels[x].size() != original.numcomps)
      return std::nullopt;
    for (uint32_t component = 0; component < original.numcomps; ++component)
      image->comps[component].data[x] = pixels[x][component];
  }
  return state_->Encode(*image, /*is_row=*/true);
}
