#include "codec/jpx/decompressor.h"

#include <algorithm>
#include <bit>

#include "core/io/byte_reader.h"

namespace jpx {
namespace {

// OpenJPEG builds its tables from the header alone, so a few bytes could otherwise ask for any amount of memory.
constexpr uint64_t kMaxRowSamples = uint64_t{1} << 22;
constexpr uint64_t kMaxTileComponents = uint64_t{1} << 17;
constexpr uint64_t kMaxCodeBlocksInTile = uint64_t{1} << 20;
constexpr uint32_t kMaxBits = 31;

// A tile decodes fastest in one piece, so a band takes whole rows of tiles while they are no larger than this. Samples
// take four bytes, and OpenJPEG hands the buffer of a lone tile over; of several tiles it holds one more.
constexpr uint64_t kMaxBandSamples = uint64_t{48} << 20;
constexpr uint64_t kBandBytesPerSample = 4;
// A larger tile is taken in windows of this many samples, as fast, which OpenJPEG holds three times: in the image, in
// the tile's window and in the code blocks that it gathers for the wavelet.
constexpr uint64_t kMaxWindowSamples = uint64_t{8} << 20;
constexpr uint64_t kWindowBytesPerSample = 12;
// Every band reads the headers again, so small tiles are taken several rows at a time.
constexpr uint64_t kMinBandSamples = uint64_t{4} << 20;

constexpr uint64_t DivideUp(uint64_t value, uint64_t divisor) {
  return (value + divisor - 1) / divisor;
}

bool IsSound(const GridAxis& axis) {
  return axis.start < axis.end && axis.end <= INT32_MAX && axis.tile_start <= axis.start && axis.tile_size > 0 &&
         axis.finest_step > 0;
}

uint64_t TileCount(const GridAxis& axis) {
  return DivideUp(axis.end - axis.tile_start, axis.tile_size);
}

uint64_t TileLength(const GridAxis& axis) {
  return std::min(axis.tile_size, axis.end - axis.start);
}

void AddStep(GridAxis& axis, uint32_t step) {
  axis.finest_step = std::min(axis.finest_step, step);
  axis.coarsest_step = std::max(axis.coarsest_step, step);
}

// The index, in a decoded component of `count` samples, of the one that covers a pixel.
uint64_t CoveringSample(uint64_t pixel, uint32_t pixel_step, uint32_t sample_step, uint64_t first, uint32_t count) {
  return std::clamp<uint64_t>(pixel * pixel_step / sample_step, first, first + count - 1) - first;
}

// One pass of OpenJPEG over a codestream.
class Session {
 public:
  explicit Session(std::span<const uint8_t> codestream) : reader_(codestream) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  [[nodiscard]] JpxStatus ReadHeader(uint32_t reduction) {
    if (!stream_ || !codec_)
      return JpxStatus::OutOfMemory;
    opj_stream_set_user_data(stream_.get(), &reader_, nullptr);
    opj_stream_set_user_data_length(stream_.get(), reader_.Size());
    opj_stream_set_read_function(stream_.get(), QxJpxReadCallback);
    opj_stream_set_skip_function(stream_.get(), Skip);
    opj_stream_set_seek_function(stream_.get(), Seek);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    parameters.cp_reduce = reduction;
    opj_image_t* image = nullptr;
    const bool ok =
        opj_setup_decoder(codec_.get(), &parameters) && opj_read_header(stream_.get(), codec_.get(), &image);
    image_.reset(image);
    return ok ? JpxStatus::Ok : JpxStatus::InvalidData;
  }

  auto CodingStyle() const {
    const auto destroy = [](opj_codestream_info_v2_t* info) { opj_destroy_cstr_info(&info); };
    return std::unique_ptr<opj_codestream_info_v2_t, decltype(destroy)>(opj_get_cstr_info(codec_.get()), destroy);
  }

  // Takes rows of the grid; null on failure.
  ImagePtr Decode(uint64_t top, uint64_t bottom) {
    const bool ok = opj_set_decode_area(codec_.get(), image_.get(), static_cast<int>(image_->x0), static_cast<int>(top),
                                        static_cast<int>(image_->x1), static_cast<int>(bottom)) &&
                    opj_decode(codec_.get(), stream_.get(), image_.get()) &&
                    std::all_of(image_->comps, image_->comps + image_->numcomps,
                                [](const opj_image_comp_t& plane) { return plane.data && plane.w && plane.h; });
    return ok ? std::move(image_) : nullptr;
  }

 private:
  static OPJ_SIZE_T QxJpxReadCallback(void* buffer, OPJ_SIZE_T size, void* user) {
    auto& reader = *static_cast<ByteReader*>(user);
    const std::span<const uint8_t> bytes = reader.Bytes(std::min(size, reader.Remaining()));
    QxMemMove(buffer, bytes.data(), bytes.size());
    return bytes.empty() ? kStreamFailure : bytes.size();
  }
  static OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
    return static_cast<ByteReader*>(user)->Skip(static_cast<size_t>(count)) ? count : -1;
  }
  static OPJ_BOOL Seek(OPJ_OFF_T position, void* user) {
    return static_cast<ByteReader*>(user)->Seek(static_cast<size_t>(position));
  }

  ByteReader reader_;
  StreamPtr stream_{opj_stream_create(kStreamBufferSize, OPJ_TRUE)};
  CodecPtr codec_{opj_create_decompress(OPJ_CODEC_J2K)};
  ImagePtr image_;
};

// Small precincts cut the code blocks smaller (B.7).
uint64_t CountCodeBlocks(const opj_tccp_info_t& style, uint64_t width, uint64_t height) {
  uint64_t count = 0;
  // OpenJPEG reports the precinct sizes of only the lowest resolutions, and 0 for the others.
  const auto exponent = [](uint32_t block, uint32_t precinct) { return precinct ? std::min(block, precinct) : block; };
  for (uint32_t resolution = 0; resolution < style.numresolutions; ++resolution) {
    const uint32_t level = style.numresolutions - 1 - resolution;
    count += DivideUp(width, uint64_t{1} << (level + exponent(style.cblkw, style.prcw[resolution]))) *
             DivideUp(height, uint64_t{1} << (level + exponent(style.cblkh, style.prch[resolution])));
  }
  return count;
}

}  // namespace

JpxStatus Decompressor::Open(std::span<const uint8_t> file) {
  std::optional<FileHeader> header = ReadFileHeader(file);
  if (!header)
    return JpxStatus::InvalidData;
  header_ = std::move(*header);
  const JpxStatus status = ReadSizeMarker();
  return status == JpxStatus::Ok ? ReadCodingStyle() : status;
}

// A.5.1.
JpxStatus Decompressor::ReadSizeMarker() {
  ByteReader reader(header_.codestream);
  if (reader.U16BE() != kStartOfCodestream || reader.U16BE() != kSizeMarker)
    return JpxStatus::InvalidData;
  reader.Skip(4);  // The marker's length and the capabilities.
  for (const auto field : {&GridAxis::end, &GridAxis::start, &GridAxis::tile_size, &GridAxis::tile_start}) {
    x_.*field = reader.U32BE();
    y_.*field = reader.U32BE();
  }
  components_.resize(reader.U16BE());
  std::vector<uint32_t> areas;
  for (SampleType& component : components_) {
    component = SampleType::FromByte(reader.U8());
    const uint32_t step_x = reader.U8();
    const uint32_t step_y = reader.U8();
    AddStep(x_, step_x);
    AddStep(y_, step_y);
    areas.push_back(step_x * step_y);
    steps_.push_back({step_x, step_y});
  }
  if (!reader.Ok() || components_.empty() || !IsSound(x_) || !IsSound(y_) || Width() == 0 || Height() == 0)
    return JpxStatus::InvalidData;
  has_subsampled_chroma_ = areas.size() >= 3 && areas[1] > areas[0] && areas[2] > areas[0];
  const bool is_supported =
      Width() * components_.size() <= kMaxRowSamples &&
      TileCount(x_) * TileCount(y_) <= kMaxTileComponents / components_.size() &&
      std::ranges::all_of(components_, [](const SampleType& type) { return type.bits <= kMaxBits; });
  return is_supported ? JpxStatus::Ok : JpxStatus::Unsupported;
}

JpxStatus Decompressor::ReadCodingStyle() {
  Session session(header_.codestream);
  if (const JpxStatus status = session.ReadHeader(0); status != JpxStatus::Ok)
    return status;
  const auto info = session.CodingStyle();
  if (!info || !info->m_default_tile_info.tccp_info)
    return JpxStatus::OutOfMemory;
  has_component_transform_ = info->m_default_tile_info.mct != 0;
  levels_ = UINT32_MAX;
  uint64_t code_blocks = 0;
  for (const opj_tccp_info_t& style : std::span(info->m_default_tile_info.tccp_info, info->nbcomps)) {
    levels_ = std::min(levels_, style.numresolutions - 1);
    code_blocks += CountCodeBlocks(style, TileLength(x_), TileLength(y_));
    if (code_blocks > kMaxCodeBlocksInTile)
      return JpxStatus::Unsupported;
  }
  return JpxStatus::Ok;
}

uint32_t Decompressor::SetDownScale(uint32_t factor) {
  reduction_ = std::min<uint32_t>(std::countr_zero(factor), levels_);
  while (Width() == 0 || Height() == 0)
    --reduction_;
  return uint32_t{1} << reduction_;
}

JpxColorSpace Decompressor::ColorSpace() const {
  const size_t channels = components_.size() + (header_.palette.empty() ? 0 : header_.palette.size() - 1);
  // The component transform is meant for red, green and blue, so a fourth component beside it is not black.
  const JpxColorSpace guess = channels < 3                                ? JpxColorSpace::Gray
                              : has_subsampled_chroma_                    ? JpxColorSpace::Sycc
                              : channels == 3 || has_component_transform_ ? JpxColorSpace::Srgb
                                                                          : JpxColorSpace::Cmyk;
  const JpxColorSpace space = header_.color_space.value_or(guess);
  return header_.palette.empty() ? space : WithPalette(space);
}

uint64_t Decompressor::Origin(const GridAxis& axis) const {
  return DivideUp(axis.start, Step(axis));
}

uint32_t Decompressor::Length(const GridAxis& axis) const {
  return static_cast<uint32_t>(DivideUp(axis.end, Step(axis)) - Origin(axis));
}

uint32_t Decompressor::TileHeight() const {
  return static_cast<uint32_t>(DivideUp(TileLength(y_), Step(y_)));
}

bool Decompressor::IsTiled() const {
  return TileCount(x_) * TileCount(y_) > 1;
}

uint64_t Decompressor::RowSamples() const {
  return uint64_t{Width()} * components_.size();
}

// The row of the grid that lies so many samples below the band from `top`.
uint64_t Decompressor::RowAfter(uint32_t top, uint64_t samples) const {
  return (Origin(y_) + top + samples / RowSamples()) * Step(y_);
}

// The first edge of a tile at or below a row of the grid.
uint64_t Decompressor::TileEdge(uint64_t row) const {
  return y_.tile_start + DivideUp(row - y_.tile_start, y_.tile_size) * y_.tile_size;
}

// Whether the band from `top` is a window within tiles rather than whole rows of them: it starts inside a tile, or
// the row of tiles is too large.
bool Decompressor::IsWindow(uint32_t top) const {
  const uint64_t row = RowAfter(top, 0);
  return (top > 0 && TileEdge(row) != row) || TileEdge(RowAfter(top, kMinBandSamples)) > RowAfter(top, kMaxBandSamples);
}

// The row of the grid before which the band from `top` ends: at the edge of a tile, if that is near enough.
uint64_t Decompressor::BandEnd(uint32_t top) const {
  if (!IsWindow(top))
    return std::min<uint64_t>(TileEdge(RowAfter(top, kMinBandSamples)), y_.end);
  return std::min<uint64_t>({RowAfter(top, kMaxWindowSamples), TileEdge(RowAfter(top, RowSamples())), y_.end});
}

uint32_t Decompressor::BandRows(uint32_t top) const {
  return static_cast<uint32_t>(DivideUp(BandEnd(top), Step(y_)) - Origin(y_) - top);
}

uint64_t Decompressor::BandBytes(uint32_t top) const {
  const uint64_t samples = uint64_t{BandRows(top)} * RowSamples();
  if (IsWindow(top))
    return samples * kWindowBytesPerSample;
  const uint64_t tile_samples = DivideUp(TileLength(x_), Step(x_)) * TileHeight() * components_.size();
  return (samples + (IsTiled() ? tile_samples : 0)) * kBandBytesPerSample;
}

uint64_t Decompressor::HeldBytes() const {
  // Every later band that starts at the edge of a tile is as large as the second, or smaller at the end; every window
  // is at most as large as the window from the image's top would be.
  const uint32_t second = BandRows(0);
  uint64_t most = BandBytes(0);
  if (second < Height()) {
    most = std::max(most, BandBytes(second));
    if (IsWindow(second))
      most = std::max(most, kMaxWindowSamples / RowSamples() * RowSamples() * kWindowBytesPerSample);
  }
  // OpenJPEG copies a tile's data, and a row of each component is widened when it is subsampled.
  const uint64_t widened = x_.coarsest_step != x_.finest_step ? RowSamples() * sizeof(int32_t) : 0;
  return most + header_.codestream.size() + widened;
}

JpxStatus Decompressor::DecodeBand(uint32_t top) {
  band_.reset();
  if (x_.coarsest_step != x_.finest_step && !widened_rows_.Allocate(CheckedSize(Width()) * components_.size()))
    return JpxStatus::OutOfMemory;
  Session session(header_.codestream);
  if (const JpxStatus status = session.ReadHeader(reduction_); status != JpxStatus::Ok)
    return status;
  // A coarse component's sample that covers the first row may lie above it.
  const uint64_t coarse_step = uint64_t{y_.coarsest_step} << reduction_;
  const uint64_t start = std::max<uint64_t>((Origin(y_) + top) * Step(y_) / coarse_step * coarse_step, y_.start);
  const uint64_t end = BandEnd(top);
  band_ = session.Decode(top == 0 ? y_.start : start, end);
  band_top_ = top;
  band_bottom_ = static_cast<uint32_t>(DivideUp(end, Step(y_)) - Origin(y_));
  return band_ && band_->numcomps == components_.size() ? JpxStatus::Ok : JpxStatus::InvalidData;
}

std::span<const int32_t> Decompressor::ComponentRow(uint32_t component, uint32_t y) {
  const opj_image_comp_t& plane = band_->comps[component];
  const uint64_t scale = uint64_t{1} << reduction_;
  const int32_t* row = plane.data + plane.w * CoveringSample(Origin(y_) + y, y_.finest_step, plane.dy,
                                                             DivideUp(plane.y0, scale), plane.h);
  if (plane.dx == x_.finest_step)
    return {row, plane.w};
  const std::span<int32_t> widened = widened_rows_.Span().subspan(size_t{component} * Width(), Width());
  const uint64_t origin = Origin(x_), first = DivideUp(plane.x0, scale);
  for (size_t x = 0; x < widened.size(); ++x)
    widened[x] = row[CoveringSample(origin + x, x_.finest_step, plane.dx, first, plane.w)];
  return widened;
}

ImagePtr Decompressor::DecompressGridRows(uint32_t top, uint32_t bottom) const {
  Session session(header_.codestream);
  if (top < y_.start || top >= bottom || bottom > y_.end || session.ReadHeader(0) != JpxStatus::Ok)
    return nullptr;
  ImagePtr image = session.Decode(top, bottom);
  return image && image->numcomps == components_.size() ? std::move(image) : nullptr;
}

JpxStatus Decompressor::DecompressRegion(const JpxRegion& region, const RowCallback& deliver) {
  std::vector<std::span<const int32_t>> samples(components_.size());
  for (uint32_t y = region.y; y < region.y + region.height; ++y) {
    if (!band_ || y < band_top_ || y >= band_bottom_) {
      if (const JpxStatus status = DecodeBand(y); status != JpxStatus::Ok) {
        band_.reset();
        return status;
      }
    }
    for (uint32_t component = 0; component < samples.size(); ++component) {
      const std::span<const int32_t> row = ComponentRow(component, y);
      if (row.size() < region.x + region.width)
        return JpxStatus::InvalidData;
      samples[component] = row.subspan(region.x, region.width);
    }
    deliver(y, samples);
  }
  if (region.y + region.height == Height())
    band_.reset();
  return JpxStatus::Ok;
}

}  // namespace jpx
