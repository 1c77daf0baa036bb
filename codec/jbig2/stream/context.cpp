/*
 * Walks the segments of a JBIG2 stream and decodes them up to the end of the first page. Headers
 * are collected in a list, the data of each segment are located and handed to the parser for its
 * type, and finished segments are filed by number for later ones to refer to. Global segments are
 * decoded first, by a second context that shares the workspace. The status, the stream's position,
 * the index of the next segment and a pending region hold all progress between calls, so after a
 * pause Continue picks up where the last call stopped.
 */
#include "codec/jbig2/stream/context.h"

#include <algorithm>
#include <utility>

#include "core/containers/byte_buffer.h"
#include "core/platform/pause.h"

namespace {

using jbig2::Field;
using jbig2::Organisation;
using jbig2::SegmentType;
using jbig2::Status;

// The shortest header: four bytes of number, one of flags, one of referred count, one of page and
// four of data length.
constexpr size_t kMinHeaderSize = 11;
constexpr uint32_t kMaxReferredSegments = 64;
constexpr const char* kShortHeader = "header too short.";

// The count shares its field with retention flags, which nothing here needs (T.88, 7.2.4).
uint32_t ReadReferredCount(CJBig2_BitStream& stream) {
  // The top three bits hold a small count, and the value 7 announces a long one in the 29 bits
  // that follow. A first byte of 0x40 thus means two segments, and its other five bits are
  // skipped.
  constexpr uint32_t kLongForm = 7;
  const uint32_t short_count = stream.ReadNBits(3);
  if (short_count != kLongForm) {
    stream.AlignByte();
    return short_count;
  }
  const uint32_t count = stream.ReadNBits(29);
  // There is one flag for each referred segment and one for the segment itself, in whole bytes: 8
  // segments have 9 flags in 2 bytes. For a count over the limit nothing is skipped, as the caller
  // refuses it.
  if (count <= kMaxReferredSegments)
    stream.ReadBytes(count / 8 + 1);
  return count;
}

}  // namespace

// Gives null when memory is short for either context. Both draw on one allowance, which is sized
// by the data and the globals together.
std::unique_ptr<CJBig2_Context> CJBig2_Context::Create(CJBig2_Module& module, const Jbig2Source& source,
                                                       Organisation organisation, CJBig2_SymbolDictCache* cache) {
  const auto workspace = std::make_shared<jbig2::Workspace>(module, source.data.size() + source.globals.size());
  auto context = QxTryMakeUnique<CJBig2_Context>(workspace, source.data, organisation);
  if (!context || source.globals.empty())
    return context;
  context->globals_ = QxTryMakeUnique<CJBig2_Context>(workspace, source.globals, Organisation::Embedded);
  if (!context->globals_)
    return nullptr;
  // Nobody sees a page stated among the globals, so it gets no memory and earns no allowance.
  context->globals_->page_.UseCallersRows({});
  context->globals_->cache_ = source.globals_key != 0 ? cache : nullptr;
  context->globals_->cache_key_ = source.globals_key;
  return context;
}

// The page is built from the member and not from the parameter, which has been moved from by then.
// This needs workspace_ to be declared before page_.
CJBig2_Context::CJBig2_Context(std::shared_ptr<jbig2::Workspace> workspace, std::span<const uint8_t> data,
                               Organisation organisation)
    : workspace_(std::move(workspace)), stream_(data), organisation_(organisation), page_(*workspace_) {}

Status CJBig2_Context::Fail(Status status, const char* message) const {
  workspace_->Fail(message);
  return status;
}

Status CJBig2_Context::DecodeGlobals() {
  // Globals are decoded without a pause, so they are finished or have failed when the page begins.
  // A failure becomes this context's own status, and later calls of Continue return it.
  const Status status = globals_ ? globals_->Continue(nullptr) : Status::Success;
  if (status != Status::Success)
    status_ = status;
  return status;
}

Status CJBig2_Context::GetFirstPage(IQX_Pause* pause) {
  return DecodeGlobals() == Status::Success ? Continue(pause) : status_;
}

Status CJBig2_Context::GetFirstPageInto(const Jbig2Destination& destination, IQX_Pause* pause) {
  page_.UseCallersRows(destination);
  // When a pause is asked for right after the globals, status_ is left alone, so that Continue can
  // start on the page later.
  if (DecodeGlobals() != Status::Success || (pause && pause->ShouldPause()))
    return status_;
  return Continue(pause);
}

Status CJBig2_Context::Continue(IQX_Pause* pause) {
  // Any status but Paused is final. Calling again returns it and decodes nothing.
  if (status_ != Status::Paused)
    return status_;
  if (organisation_ == Organisation::File)
    status_ = DecodeFileHeader(pause);
  else if (organisation_ == Organisation::RandomAccess)
    status_ = has_all_headers_ ? DecodeRandomData(pause) : DecodeRandomFirstPass(pause);
  else
    status_ = DecodeSequential(pause);
  // The two end marks only serve to leave the loops below. Callers see them as success, and
  // segments behind the mark are not decoded.
  if (status_ == Status::EndOfPage || status_ == Status::EndOfFile)
    status_ = Status::Success;
  return status_;
}

Status CJBig2_Context::DecodeFileHeader(IQX_Pause* pause) {
  const std::span<const uint8_t> id = stream_.ReadBytes(jbig2::kFileId.size());
  // Data too short for the ID are not called foreign here but fall through to the message about a
  // short header.
  if (stream_.Ok() && !std::ranges::equal(id, jbig2::kFileId))
    return Fail(Status::NotJbig2, "not jbig2 file");
  const uint8_t flags = stream_.ReadByte();
  // The page count is read only to get past it.
  if (!(flags & jbig2::kFileOmitsPageCount))
    stream_.ReadInteger();
  if (!stream_.Ok())
    return Fail(Status::TooShort, "file header too short.");
  // Replacing the organisation keeps the file header from being read twice. As status_ is still
  // Paused, the nested Continue runs at once in the new order.
  organisation_ = flags & jbig2::kFileIsSequential ? Organisation::Sequential : Organisation::RandomAccess;
  return Continue(pause);
}

Status CJBig2_Context::DecodeSequential(IQX_Pause* pause) {
  // A pending region already has its header and data, so it goes on even when the stream has
  // nothing left. A tail too short for a header is ignored.
  while (pending_region_ || stream_.Rest().size() >= kMinHeaderSize) {
    Status status = pending_region_ ? Status::Success : ReadNextHeader();
    if (status == Status::Success)
      status = ProcessSegment(pause);
    if (status != Status::Success)
      return status;
    // With no bytes left there is nothing to come back for, so the loop ends in success instead of
    // a pause.
    if (!stream_.Rest().empty() && ShouldPauseBetweenSegments(pause))
      return Status::Paused;
  }
  return Status::Success;
}

Status CJBig2_Context::DecodeRandomFirstPass(IQX_Pause* pause) {
  while (stream_.Rest().size() > kMinHeaderSize) {
    if (const Status status = ReadNextHeader(); status != Status::Success)
      return status;
    if (segments_.back().type == SegmentType::EndOfFile)
      break;
    if (pause && pause->ShouldPause())
      return Status::Paused;
  }
  // From here on the stream stands at the data of the first segment. The flag sends later calls
  // straight to the data.
  has_all_headers_ = true;
  return DecodeRandomData(pause);
}

Status CJBig2_Context::DecodeRandomData(IQX_Pause* pause) {
  // A pause after the last segment costs one more call, which finds nothing to do and succeeds.
  while (next_segment_ < segments_.size()) {
    if (const Status status = ProcessSegment(pause); status != Status::Success)
      return status;
    if (ShouldPauseBetweenSegments(pause))
      return Status::Paused;
  }
  return Status::Success;
}

bool CJBig2_Context::ShouldPauseBetweenSegments(IQX_Pause* pause) {
  // Until the page has pixels there is nothing to show, so no pause is taken between segments.
  return page_.HasPixels() && pause && pause->ShouldPause();
}

Status CJBig2_Context::ReadNextHeader() {
  const size_t start = stream_.BytePosition();
  CJBig2_Segment& segment = segments_.emplace_back();
  const Status status = ParseSegmentHeader(segment);
  // The header's bytes are kept as a view of the stream's data, for CollectSegmentData.
  segment.header = stream_.Data().subspan(start, stream_.BytePosition() - start);
  return status;
}

Status CJBig2_Context::ParseSegmentHeader(CJBig2_Segment& segment) {
  segment.number = stream_.ReadInteger();
  const uint8_t flags = stream_.ReadByte();
  // The low six bits are the type and bit 6 tells the width of the page number: flags of 0x46 mean
  // type 6 with a page number of four bytes.
  segment.type = static_cast<SegmentType>(Field(flags, 0, 6));
  const bool has_long_page_number = Field(flags, 6);

  const uint32_t referred_count = ReadReferredCount(stream_);
  // The long form can state up to 536870911 segments, so the count is refused before the loop
  // starts to store numbers.
  if (referred_count > kMaxReferredSegments)
    return Fail(Status::LimitExceeded, "Too many referred segments.");
  for (uint32_t i = 0; i < referred_count; ++i) {
    const uint32_t number = stream_.ReadNBits(8 * jbig2::ReferredNumberSize(segment.number));
    // References must point backwards, which rules out cycles. Once the data have run out the
    // number means nothing, and the check at the end reports that instead.
    if (stream_.Ok() && number >= segment.number) {
      workspace_->Fail("The referred segment number is greater than this segment number.");
      return Fail(Status::TooShort, kShortHeader);
    }
    segment.referred_numbers.push_back(number);
  }

  segment.page = has_long_page_number ? stream_.ReadInteger() : stream_.ReadByte();
  segment.data_length = stream_.ReadInteger();
  return stream_.Ok() ? Status::Success : Fail(Status::TooShort, kShortHeader);
}

// Decodes the next segment, whose data starts at the stream's position, or goes on with it.
Status CJBig2_Context::ProcessSegment(IQX_Pause* pause) {
  CJBig2_Segment& segment = segments_[next_segment_];
  // The data of a pending region were taken from the stream when it was first met. Locating them
  // again would take the bytes of the next segment.
  Status status = pending_region_ ? Status::Success : LocateData(segment);
  if (status == Status::Success)
    status = ParseSegmentData(segment, pause);
  // Only success files the segment and moves on. A paused region therefore stays the next one, and
  // a segment that ends the page is never counted as decoded.
  if (status == Status::Success) {
    // The map points into segments_, which goes on growing in sequential data, so its elements
    // must not move when one is added. For a repeated number the first segment stays.
    decoded_segments_.emplace(segment.number, &segment);
    ++next_segment_;
  }
  return status;
}

Status CJBig2_Context::LocateData(CJBig2_Segment& segment) {
  // Data cut short are decoded as far as they go: a stated length of 500 with 300 bytes left gives
  // 300.
  size_t length = std::min<size_t>(segment.data_length, stream_.Rest().size());
  if (segment.data_length == CJBig2_Segment::kUnknownLength) {
    // Only these two types may leave their length open. It is then measured from the data, and any
    // other type fails.
    const bool may_be_unknown =
        segment.type == SegmentType::ImmediateGeneric || segment.type == SegmentType::LosslessGeneric;
    const std::optional<size_t> measured = may_be_unknown ? jbig2::MeasureGenericRegion(stream_.Rest()) : std::nullopt;
    if (!measured)
      return Fail(Status::Corrupt, "segment syntax error.");
    length = *measured;
  }
  segment.data_offset = stream_.BytePosition();
  // This also moves the stream to whatever follows the segment, so a type that is not decoded is
  // skipped correctly.
  segment.data = stream_.ReadBytes(length);
  return Status::Success;
}

Status CJBig2_Context::ParseSegmentData(CJBig2_Segment& segment, IQX_Pause* pause) {
  using enum SegmentType;
  // Regions need a page to belong to, so they fail until page information has been read.
  // Dictionaries and tables may come before it.
  const auto outside_page = [this] { return Fail(Status::Corrupt, "segment syntax error."); };
  switch (segment.type) {
    case SymbolDictionary:
      return ParseSymbolDict(segment);
    case IntermediateText:
    case ImmediateText:
    case LosslessText:
      return is_in_page_ ? ParseTextRegion(segment) : outside_page();
    case PatternDictionary:
      return ParsePatternDict(segment);
    case IntermediateHalftone:
    case ImmediateHalftone:
    case LosslessHalftone:
      return is_in_page_ ? ParseHalftoneRegion(segment) : outside_page();
    case IntermediateGeneric:
    case ImmediateGeneric:
    case LosslessGeneric:
      return is_in_page_ ? ParseGenericRegion(segment, pause) : outside_page();
    case IntermediateRefinement:
    case ImmediateRefinement:
    case LosslessRefinement:
      return is_in_page_ ? ParseGenericRefinementRegion(segment) : outside_page();
    case PageInformation:
      return ParsePageInfo(segment);
    case EndOfPage:
      return Status::EndOfPage;
    case EndOfStripe:
      return ParseEndOfStripe(segment);
    case EndOfFile:
      return Status::EndOfFile;
    case Tables:
      return ParseTable(segment);
  }
  // Profiles, extensions and unknown types.
  return Status::Success;
}

Status CJBig2_Context::ParsePageInfo(const CJBig2_Segment& segment) {
  constexpr size_t kResolutionsSize = 8;
  CJBig2_BitStream data(segment.data);
  CJBig2_PageInfo info;
  info.width = data.ReadInteger();
  info.height = data.ReadInteger();
  data.ReadBytes(kResolutionsSize);
  info.default_pixel = Field(data.ReadByte(), 2);
  // The flag and the size share 16 bits: 0x8064 means striped, with stripes of at most 100 rows.
  info.is_striped = data.ReadNBits(1);
  info.max_stripe_size = data.ReadNBits(15);
  if (!data.Ok())
    return Fail(Status::TooShort, "segment data too short.");
  if (info.height == CJBig2_PageInfo::kUnknownHeight && !info.is_striped)
    workspace_->module().Warn("page height = 0xffffffff buf stripe field is 0");
  is_in_page_ = true;
  return page_.Start(info) ? Status::Success : Status::LimitExceeded;
}

Status CJBig2_Context::ParseEndOfStripe(const CJBig2_Segment& segment) {
  CJBig2_BitStream data(segment.data);
  const uint32_t last_row = data.ReadInteger();
  // A segment too short to name its row is passed over. Only a page that refuses the stripe stops
  // the decoding.
  return !data.Ok() || page_.EndStripe(last_row) ? Status::Success : Status::LimitExceeded;
}

Status CJBig2_Context::ParseTable(CJBig2_Segment& segment) {
  CJBig2_BitStream data(segment.data);
  CJBig2_Segment::Table table = CJBig2_HuffmanTable::Parse(data);
  if (!table)
    return Status::Corrupt;
  segment.result = std::move(table);
  return Status::Success;
}

const CJBig2_Segment* CJBig2_Context::FindSegmentByNumber(uint32_t number) const {
  // Globals win over a segment of the same number here. The search goes one level deep, since
  // Create gives the globals no globals of their own.
  if (const CJBig2_Segment* global = globals_ ? globals_->FindSegmentByNumber(number) : nullptr)
    return global;
  const auto found = decoded_segments_.find(number);
  return found != decoded_segments_.end() ? found->second : nullptr;
}

std::optional<CJBig2_Context::Referred> CJBig2_Context::FindReferredSegments(const CJBig2_Segment& segment) const {
  Referred referred;
  for (const uint32_t number : segment.referred_numbers) {
    referred.push_back(FindSegmentByNumber(number));
    // One missing segment fails the whole lookup, so callers get pointers that are not null, in
    // the order of the header.
    if (!referred.back())
      return std::nullopt;
  }
  return referred;
}

std::optional<Jbig2SegmentData> CJBig2_Context::CollectSegmentData() const {
  // A file header has been replaced by one of the two other orders by now, so files in sequential
  // order pass and those in random order do not.
  if (status_ != Status::Success || next_segment_ == 0 || organisation_ == Organisation::RandomAccess)
    return std::nullopt;
  CQX_ByteBuffer all;
  CQX_ByteBuffer global;
  const auto append = [](CQX_ByteBuffer& buffer, const CJBig2_Segment& segment) {
    return buffer.Append(segment.header) && buffer.Append(segment.data);
  };
  for (size_t i = 0; i < next_segment_; ++i) {
    const CJBig2_Segment& segment = segments_[i];
    // Every decoded segment goes into the full copy, and one of page 0 into the global part as
    // well. That part holds a single segment: a second one for page 0 gives up the whole result,
    // as does a failed append.
    if (!append(all, segment) || (segment.page == 0 && !(global.IsEmpty() && append(global, segment))))
      return std::nullopt;
  }
  return Jbig2SegmentData{global.TakeBytes(), all.TakeBytes()};
}
