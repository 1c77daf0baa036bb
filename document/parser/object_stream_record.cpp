/*
 * Unpacks an object stream into memory once, builds a table of its members from the header, and
 * then reads single members on request. Load must succeed before a lookup can be relied on. Each
 * reading method resolves number and index through Find and sets up a parser of its own over the
 * shared data, so reading changes nothing in the record.
 */
#include "document/parser/object_stream_record.h"

#include <algorithm>
#include <tuple>

#include "document/objects/stream_reader.h"
#include "document/parser/syntax_parser.h"

namespace {

// Far above any real object stream, and low enough for offsets of 32 bits.
constexpr int64_t kMaxDecodedSize = 256 << 20;

// Members with the same number become neighbours in the order of their indices, which both
// searches in Find rely on.
auto SortKey(const VUZE_ObjectStreamRecord::Member& member) {
  return std::tuple(member.number, member.index);
}

}  // namespace

bool VUZE_ObjectStreamRecord::Load(const VUZE_Stream& stream) {
  const int first = stream.GetDict()->GetInteger("First");
  const int count = stream.GetDict()->GetInteger("N");
  VUZE_StreamReader reader;
  reader.SetSizeLimit(kMaxDecodedSize);
  if (first < 1 || count < 1 || !reader.LoadAllData(&stream) || reader.GetSize() > kMaxDecodedSize)
    return false;
  data_ = reader.DetachData();
  // The decoder's block has spare room, which would add up over thousands of cached streams.
  if (std::ssize(data_) <= first || !data_.ResizeUninitialized(data_.size()))
    return false;
  // The data is now known to be longer than `first`, so the subtraction in ReadHeader cannot wrap.
  ReadHeader(std::min<int>(count, kMaxObjectNumber), first);
  return true;
}

void VUZE_ObjectStreamRecord::ReadHeader(int count, uint32_t first) {
  const auto size = static_cast<uint32_t>(data_.size());
  VUZE_SyntaxParser header(data_.Span());
  members_.clear();
  for (int pair = 0; pair < count && header.GetPosition() < first; ++pair) {
    const int64_t number = header.ReadInteger64();
    const int64_t offset = header.ReadInteger64();
    if (number < 1 || number > kMaxObjectNumber)
      continue;
    // With first = 20 and 100 bytes of data, offset 30 gives start 50. Offset 80 would lie
    // outside, so the member starts at 100 and has no text. The test is made in 64 bits, before
    // the offset is narrowed.
    const uint32_t start = offset >= 0 && offset < size - first ? first + static_cast<uint32_t>(offset) : size;
    // Offsets 0 and 30 give the first member the range 20 to 50. If the next start is not greater,
    // the end stays at the end of the data.
    if (!members_.empty() && members_.back().start < start)
      members_.back().end = start;
    members_.push_back({static_cast<uint32_t>(number), static_cast<uint32_t>(members_.size()), start, size});
  }
  // Sorting has to wait until the loop is done, since the ends are derived from neighbours in
  // header order.
  std::ranges::sort(members_, {}, SortKey);
}

const VUZE_ObjectStreamRecord::Member* VUZE_ObjectStreamRecord::Find(uint32_t number, uint32_t index) const {
  const auto exact = std::ranges::lower_bound(members_, std::tuple(number, index), {}, SortKey);
  if (exact != members_.end() && exact->number == number && exact->index == index)
    return &*exact;
  const auto after = std::ranges::upper_bound(members_, number, {}, &Member::number);
  // If number 7 is listed at indices 2 and 5, a request for index 9 gets the one at 5.
  return after != members_.begin() && after[-1].number == number ? &after[-1] : nullptr;
}

std::unique_ptr<VUZE_Object> VUZE_ObjectStreamRecord::ParseObject(VUZE_IndirectObjectStore* store, uint32_t number,
                                                                  uint32_t index,
                                                                  const VUZE_ObjectReadOptions& options) const {
  const Member* member = Find(number, index);
  // Objects in an object stream have generation 0. The text handed over runs on to the end of the
  // data, not just to the member's end.
  return member ? VUZE_SyntaxParser(data_.Span().subspan(member->start)).ReadObject(store, {number, 0}, options)
                : nullptr;
}

ObjectKind VUZE_ObjectStreamRecord::ParseObjectKind(uint32_t number, uint32_t index) const {
  const Member* member = Find(number, index);
  return member ? VUZE_SyntaxParser(data_.Span().subspan(member->start)).ReadObjectKind() : ObjectKind::None;
}

std::span<const uint8_t> VUZE_ObjectStreamRecord::GetObjectBytes(uint32_t number, uint32_t index) const {
  const Member* member = Find(number, index);
  if (!member)
    return {};
  // Limited to the member's end, so that a value which is cut short fails to parse instead of
  // running into its neighbour. The result points into data_ and lives no longer than the record.
  const std::span<const uint8_t> text = data_.Span().subspan(member->start, member->end - member->start);
  VUZE_SyntaxParser syntax(text);
  syntax.SkipSpacesAndComments();
  const int64_t start = syntax.GetPosition();
  if (syntax.ReadObjectKind() == ObjectKind::None)
    return {};
  // The kind was found by reading, so the value has to be skipped from its beginning.
  syntax.SetPosition(start);
  if (!syntax.SkipValue())
    return {};
  const int64_t end = syntax.GetPosition();
  // An object stream cannot contain a stream, so a member followed by that keyword is refused.
  return syntax.ReadKeyword() == "stream" ? std::span<const uint8_t>() : text.subspan(start, end - start);
}
