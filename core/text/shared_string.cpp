/*
 * Holds the operations that change, search and format both kinds of string. A change is made in
 * place when the string is the only owner of a block with enough room; otherwise CreateData builds
 * a new block and Adopt swaps it in and lets go of the old one. The new block must be filled
 * before Adopt runs, since arguments may point into the old. A failed allocation gives a null
 * block, which Adopt turns into the empty string.
 */
#include "core/text/shared_string.h"

#include <algorithm>
#include <limits>

#include "core/text/formatter.h"
#include "core/text/wide_string.h"

namespace {

// One below the int32_t limit, so that a length plus its terminator still fits.
constexpr size_t kMaxLength = std::numeric_limits<int32_t>::max() - 1;

template <class Char>
constexpr bool kIsWide = std::same_as<Char, QxWChar>;

template <class Char>
Char* MoveText(Char* destination, BasicStringView<Char> text) {
  QxMemMove(destination, text.data(), text.size() * sizeof(Char));
  return destination + text.size();
}

// The part of a text in which another text is looked for.
template <class Char>
BasicStringView<Char> Searchable(BasicStringView<Char> text) {
  return kIsWide<Char> ? text.UpToTerminator() : text;
}

// Counts without overlap. The needle must not be empty, or the search would never move on; Replace
// sees to that.
template <class Char>
size_t CountOccurrences(BasicStringView<Char> text, BasicStringView<Char> needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != text.npos; at = text.find(needle, at + needle.size()))
    ++count;
  return count;
}

}  // namespace

template <class String, class Char>
SharedString<String, Char>::SharedString(View first, View second)
    : data_(CreateData(first.size() + second.size(), first, second)) {}

// Answers a block with one reference, or null for a capacity of 0, which is how the empty string
// is held, and for one that is too large. The capacity must cover both parts.
template <class String, class Char>
StringData<Char>* SharedString<String, Char>::CreateData(size_t capacity, View first, View second) {
  if (capacity == 0 || capacity > kMaxLength)
    return nullptr;
  void* block = QxMemAlloc(sizeof(Data) + (capacity + 1) * sizeof(Char));
  if (!block)
    return nullptr;
  Data* data = new (block) Data{1, first.GetLength() + second.GetLength(), static_cast<int32_t>(capacity)};
  *MoveText(MoveText(data->Text(), first), second) = 0;
  // Bounds the search for the end of a text that a GetBuffer caller left unterminated.
  data->Text()[capacity] = 0;
  return data;
}

template <class String, class Char>
void SharedString<String, Char>::AssignRaw(View text) {
  if (text.empty())
    return Empty();
  Keep(text);
}

template <class String, class Char>
void SharedString<String, Char>::Keep(View part) {
  if (!OwnsRoomFor(part.size()))
    return Adopt(CreateData(part.size(), part));
  // `part` may lie inside this same block, hence a move that allows overlap.
  MoveText(data_->Text(), part);
  SetLength(part.size());
}

template <class String, class Char>
void SharedString<String, Char>::AppendRaw(View text) {
  if (text.empty())
    return;
  const size_t length = size() + text.size();
  // The arguments of Adopt are evaluated first, so `text` may be part of this string: it is copied
  // before the old block can be freed. A length above the limit makes CreateData answer null and
  // leaves the string empty.
  if (!OwnsRoomFor(length))
    return Adopt(CreateData(std::max(length, GrowForAppend(text.size())), AsView(), text));
  MoveText(data_->Text() + size(), text);
  SetLength(length);
}

template <class String, class Char>
size_t SharedString<String, Char>::GrowForAppend(size_t added) const {
  size_t capacity = size() + std::max(size() / 2, added);
  if (kIsWide<Char> && data_) {
    capacity = data_->capacity;
    // Wide strings grow by half of their capacity until the text fits, for example from 10 to 15.
    // The lower bound of 2 matters because 1 * 3 / 2 is 1 again and the loop would not end.
    while (capacity < size() + added)
      capacity = std::max<size_t>(capacity, 2) * 3 / 2;
  }
  return std::min(capacity, kMaxLength);
}

template <class String, class Char>
int SharedString<String, Char>::Delete(int index, int count) {
  index = std::max(index, 0);
  if (count <= 0 || index >= GetLength())
    return GetLength();
  Char* text = Unshare();
  if (!text)
    return 0;
  // Taken after Unshare, which may have replaced the block. For "abcdef", Delete(1, 2) moves "def"
  // to index 1 and leaves "adef". Two calls of Mid avoid the sum of index and count, which could
  // overflow.
  const View tail = AsView().Mid(index).Mid(count);
  SetLength(MoveText(text + index, tail) - text);
  return GetLength();
}

template <class String, class Char>
int SharedString<String, Char>::Insert(int index, Char unit) {
  index = std::clamp(index, 0, GetLength());
  Char* text = GetBuffer(GetLength() + 1);
  if (!text)
    return 0;
  // The length is still the old one here, so Mid yields just the units that have to make way.
  MoveText(text + index + 1, AsView().Mid(index));
  text[index] = unit;
  SetLength(size() + 1);
  return GetLength();
}

template <class String, class Char>
int SharedString<String, Char>::Remove(Char unit) {
  const int old_length = GetLength();
  // Searching first spares a shared string the copy when there is nothing to remove.
  Char* text = AsView().find(unit) == View::npos ? nullptr : Unshare();
  if (!text)
    return 0;
  SetLength(std::remove(text, text + old_length, unit) - text);
  return old_length - GetLength();
}

template <class String, class Char>
int SharedString<String, Char>::Replace(View old_text, View new_text) {
  const size_t count = old_text.empty() ? 0 : CountOccurrences(Searchable(AsView()), old_text);
  if (count == 0)
    return 0;
  // The exact size is known from the count: replacing both "-" in "a-b-c" by "<->" needs 5 - 2 + 6
  // = 9 units. If nothing remains, the capacity is 0 and the null result empties the string,
  // though the count is still answered.
  Data* result = CreateData(size() - count * old_text.size() + count * new_text.size(), {});
  if (result) {
    Char* out = result->Text();
    View rest = AsView();
    for (size_t i = 0; i < count; ++i) {
      const size_t at = rest.find(old_text);
      out = MoveText(MoveText(out, View(rest.substr(0, at))), new_text);
      rest.remove_prefix(at + old_text.size());
    }
    MoveText(out, rest);
    result->length = result->capacity;
  }
  Adopt(result);
  return static_cast<int>(count);
}

template <class String, class Char>
void SharedString<String, Char>::SetAt(int index, Char unit) {
  if (Char* text = index >= 0 && index < GetLength() ? Unshare() : nullptr)
    text[index] = unit;
}

template <class String, class Char>
void SharedString<String, Char>::MakeLower() {
  for (Char* text = Unshare(); text && *text; ++text)
    *text = ToAsciiLower(*text);
}

template <class String, class Char>
int SharedString<String, Char>::Find(View needle, int start) const {
  if (start < 0 || needle.empty())
    return -1;
  const size_t at = Searchable(AsView().Mid(start)).find(needle);
  return at == View::npos ? -1 : start + static_cast<int>(at);
}

template <class String, class Char>
int SharedString<String, Char>::Find(Char unit, int start) const {
  if (start < 0 || start >= GetLength())
    return -1;
  // The terminator bounds the loop without a length test. It can also be found itself: a search
  // for the zero unit in "ab" answers 2.
  const Char* at = c_str() + start;
  while (*at && *at != unit)
    ++at;
  return *at == unit ? static_cast<int>(at - c_str()) : -1;
}

template <class String, class Char>
int SharedString<String, Char>::ReverseFind(Char unit) const {
  const size_t at = AsView().rfind(unit);
  return at == View::npos ? -1 : static_cast<int>(at);
}

template <class String, class Char>
Char* SharedString<String, Char>::GetBuffer(int min_length) {
  // The current length is the least, so the text survives the move to a new block. With a request
  // of 0 this only makes a shared block the string's own, which is how Unshare works.
  const size_t capacity = std::max(min_length, GetLength());
  if (!OwnsRoomFor(capacity))
    Adopt(CreateData(capacity, AsView()));
  return data_ ? data_->Text() : nullptr;
}

template <class String, class Char>
void SharedString<String, Char>::ReleaseBuffer(int new_length) {
  const Char* text = Unshare();
  if (!text)
    return;
  // Spans the whole capacity, because the caller may have written past the old length. A given
  // length is clamped to it, and a result of 0 gives the block up.
  const View room(text, GetCapacity());
  const size_t length = (new_length < 0 ? room.UpToTerminator() : room.Left(new_length)).size();
  length ? SetLength(length) : Empty();
}

template <class String, class Char>
void SharedString<String, Char>::Format(const Char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatV(format, arguments);
  va_end(arguments);
}

template <class String, class Char>
void SharedString<String, Char>::FormatV(const Char* format, va_list arguments) {
  // An empty wide format leaves the text as it was, while an empty byte format empties the string.
  if (kIsWide<Char> && View(format).empty())
    return;
  Self() = FormatText(format, arguments);
}

template class SharedString<CQX_ByteString, char>;
template class SharedString<CQX_WideString, QxWChar>;
