#include "content/page/parser/content_tokenizer.h"

#include <algorithm>
#include <limits>

#include "document/syntax/char_class.h"
#include "document/syntax/names.h"
#include "document/syntax/string_tokens.h"

namespace {

using Kind = Operand::Kind;

struct NumberRead {
  Operand number;
  const uint8_t* end;
};

// One number of a word that begins like one, as poppler reads it: a sign, digits, and after a point digits among which
// minus signs are passed over. A sign after its start, a second point or any other byte begins the next token.
NumberRead ParseNumber(const uint8_t* cursor, const uint8_t* end) {
  constexpr double kLargestExactInteger = 9007199254740992.0;
  constexpr double kFinestDivisor = 1e45;
  const bool negative = *cursor == '-';
  cursor += *cursor == '-' || *cursor == '+';
  double digits = 0;
  for (; cursor < end && IsAsciiDigit(*cursor); ++cursor)
    digits = digits * 10 + (*cursor - '0');

  const bool has_point = cursor < end && *cursor == '.';
  double divisor = 1;
  for (cursor += has_point; has_point && cursor < end && (IsAsciiDigit(*cursor) || *cursor == '-'); ++cursor) {
    if (*cursor == '-' || divisor >= kFinestDivisor)
      continue;
    digits = digits * 10 + (*cursor - '0');
    divisor *= 10;
  }
  const double magnitude = std::min<double>(digits / divisor, std::numeric_limits<float>::max());
  const Kind kind = has_point || magnitude > kLargestExactInteger ? Kind::Real : Kind::Integer;
  return {{kind, 0, 0, negative ? -magnitude : magnitude}, cursor};
}

// Where the word that goes on at `from` ends, read byte by byte in place; content is mostly such words.
const uint8_t* WordEnd(const uint8_t* from, const uint8_t* end) {
  while (from < end && IsPdfWordByte(*from))
    ++from;
  return from;
}

// Whether viewers read the word alike: a sign, digits and a point, each at most once and in this order. mutool takes
// any other word that begins like a number whole, as one number or as an unknown operator, where poppler splits it;
// and it cuts a longer word than this into several.
constexpr size_t kLongestWordReadWhole = 255;

bool IsPlainNumber(std::span<const uint8_t> word) {
  if (word.size() > kLongestWordReadWhole)
    return false;
  auto cursor = word.begin() + (word[0] == '-' || word[0] == '+');
  const auto is_digit = [](uint8_t byte) { return IsAsciiDigit(byte); };
  cursor = std::find_if_not(cursor, word.end(), is_digit);
  cursor += cursor != word.end() && *cursor == '.';
  return std::find_if_not(cursor, word.end(), is_digit) == word.end();
}

// The end of the word at `start` where it is plain, found in one pass as IsPlainNumber and WordEnd would find it;
// null where it is not.
const uint8_t* PlainNumberEnd(const uint8_t* start, const uint8_t* end) {
  const uint8_t* cursor = start + (*start == '-' || *start == '+');
  while (cursor < end && IsAsciiDigit(*cursor))
    ++cursor;
  if (cursor < end && *cursor == '.') {
    for (++cursor; cursor < end && IsAsciiDigit(*cursor);)
      ++cursor;
  }
  const bool ends = cursor == end || !IsPdfWordByte(*cursor);
  return ends && static_cast<size_t>(cursor - start) <= kLongestWordReadWhole ? cursor : nullptr;
}

// How mutool reads a word of signs, digits and points that is not plain, as measured: as an unknown operator where it
// holds a plus sign after its start or a second point, else as the number that its leading minus signs, or a plus sign,
// then digits and a point with digits after it begin. What follows that is passed over.
std::optional<Operand> MutoolNumber(std::span<const uint8_t> word) {
  if (std::ranges::any_of(
          word, [](uint8_t byte) { return !IsAsciiDigit(byte) && byte != '.' && byte != '-' && byte != '+'; }) ||
      std::find(word.begin() + 1, word.end(), '+') != word.end() || std::ranges::count(word, '.') > 1)
    return std::nullopt;
  auto cursor = word.begin();
  bool negative = false;
  if (*cursor == '+')
    ++cursor;
  else
    for (; cursor != word.end() && *cursor == '-'; ++cursor)
      negative = true;
  double digits = 0;
  double divisor = 1;
  for (; cursor != word.end() && IsAsciiDigit(*cursor); ++cursor)
    digits = digits * 10 + (*cursor - '0');
  const bool has_point = cursor != word.end() && *cursor == '.';
  for (cursor += has_point; has_point && cursor != word.end() && IsAsciiDigit(*cursor); ++cursor) {
    digits = digits * 10 + (*cursor - '0');
    divisor *= 10;
  }
  const double magnitude = std::min<double>(digits / divisor, std::numeric_limits<float>::max());
  return Operand{has_point ? Kind::Real : Kind::Integer, 0, 0, negative ? -magnitude : magnitude};
}

}  // namespace

bool ContentTokenizer::ParseData(std::span<const uint8_t> data) {
  if (pending_.empty()) {
    data = data.subspan(Scan(data, false));
    retry_size_ = 2 * data.size() + 1;
  }
  stopped_ = stopped_ || !pending_.Append(data);
  if (pending_.size() >= retry_size_)
    ScanPending(false);
  return !stopped_;
}

bool ContentTokenizer::FinishToken(bool more_streams) {
  more_streams_ = more_streams;
  ScanPending(true);
  return !stopped_;
}

void ContentTokenizer::ScanPending(bool at_end) {
  pending_.Delete(0, static_cast<int>(Scan(pending_.Span(), at_end)));
  retry_size_ = 2 * pending_.size();
}

size_t ContentTokenizer::Scan(std::span<const uint8_t> data, bool at_end) {
  end_ = data.data() + data.size();
  at_end_ = at_end;
  poppler_only_end_ = nullptr;
  Cursor cursor = data.data();
  while (cursor < end_ && !stopped_) {
    const PdfCharClass type = kPdfCharClasses[*cursor];
    const Cursor next = type == PdfCharClass::Whitespace ? cursor + 1
                        : type == PdfCharClass::Numeric  ? ReadNumber(cursor)
                        : type == PdfCharClass::Regular  ? ReadKeyword(cursor)
                                                         : ReadDelimited(cursor);
    if (!next)
      break;
    cursor = next;
  }
  return cursor - data.data();
}

ContentTokenizer::Cursor ContentTokenizer::ReadNumber(Cursor start) {
  // Most numbers are plain, which every viewer reads alike and which ParseNumber reads whole.
  if (start >= poppler_only_end_) {
    if (const Cursor plain_end = PlainNumberEnd(start, end_)) {
      if (!Complete(plain_end))
        return nullptr;
      operands_.Push(ParseNumber(start, plain_end).number);
      MirrorLastOperand();
      return plain_end;
    }
  }
  const Cursor word_end = Complete(WordEnd(start + 1, end_));
  if (!word_end)
    return nullptr;
  const bool is_piece = start < poppler_only_end_;
  if (!is_piece && !IsPlainNumber({start, word_end}))
    ReadAsMutool({start, word_end});
  const NumberRead read = ParseNumber(start, word_end);
  operands_.Push(read.number);
  if (!is_piece && start >= poppler_only_end_)
    MirrorLastOperand();
  if (read.end < word_end && poppler_only_end_ < word_end)
    poppler_only_end_ = word_end;
  return read.end;
}

// mutool's operands then differ from poppler's till the next operator, unless the word is inside an array or
// dictionary, or longer than mutool reads whole.
void ContentTokenizer::ReadAsMutool(std::span<const uint8_t> word) {
  if (word.size() > kLongestWordReadWhole || operands_.HasOpenContainer()) {
    listener_.OnDisputedWord();
    return;
  }
  if (!mutool_differs_) {
    mutool_operands_ = operands_;
    mutool_differs_ = true;
  }
  if (const std::optional<Operand> number = MutoolNumber(word))
    mutool_operands_.Push(*number);
  else
    mutool_operands_.ClearOperands();
  // The word is poppler's alone from here.
  poppler_only_end_ = word.data() + word.size();
}

// A delimiter that closes nothing, or a brace, makes mutool drop the operands before it. To poppler it is an operand,
// of another type where it is a brace, a parenthesis or a single angle bracket, and that stops the page at an operator
// that takes it where it is a bracket or a double angle bracket. Inside a container it is passed over.
void ContentTokenizer::ReadStrayDelimiter(bool stops_poppler) {
  if (operands_.HasOpenContainer())
    return;
  if (!mutool_differs_) {
    mutool_operands_ = operands_;
    mutool_differs_ = true;
  }
  mutool_operands_.ClearOperands();
  if (stops_poppler)
    stray_bracket_ = operands_.OperandCount();
  operands_.Push({Kind::Null});
}

bool ContentTokenizer::HasStrayBracketAmongLast(size_t count) const {
  return stray_bracket_ && operands_.OperandCount() - *stray_bracket_ <= count;
}

void ContentTokenizer::MirrorLastOperand() {
  if (!mutool_differs_)
    return;
  if (operands_.HasOpenContainer()) {
    listener_.OnDisputedWord();
    mutool_differs_ = false;
    return;
  }
  const Operand& last = operands_.Get(0);
  if (last.kind == Kind::Name || last.IsString()) {
    std::string& bytes = mutool_operands_.bytes();
    const size_t begin = bytes.size();
    bytes += operands_.BytesOf(last);
    mutool_operands_.PushBytes(last.kind, begin);
  } else {
    mutool_operands_.Push(last);
  }
}

void ContentTokenizer::RunOperator(CQX_ByteStringView keyword) {
  poppler_only_ = mutool_differs_ && reinterpret_cast<Cursor>(keyword.data()) < poppler_only_end_;
  stopped_ = !listener_.RunOperator(keyword);
  poppler_only_ = false;
  stray_bracket_.reset();
  operands_.ClearOperands();
  // mutool ran an unknown operator for the word that this was split off, and cleared its operands too.
  mutool_differs_ = false;
  mutool_operands_.ClearOperands();
}

ContentTokenizer::Cursor ContentTokenizer::ReadKeyword(Cursor start) {
  Cursor end = WordEnd(start + 1, end_);
  if (!Complete(end))
    return nullptr;
  const CQX_ByteStringView word(start, end - start);
  if (word == "true" || word == "false" || word == "null") {
    operands_.Push({word == "null" ? Kind::Null : Kind::Boolean, 0, 0, word == "true" ? 1.0 : 0.0});
    if (start >= poppler_only_end_)
      MirrorLastOperand();
    return end;
  }
  if (word == "BI") {
    const std::optional<size_t> length = listener_.ReadInlineImage({end, end_}, at_end_);
    if (!length)
      return nullptr;
    end += *length;
  }
  RunOperator(word);
  return end;
}

ContentTokenizer::Cursor ContentTokenizer::ReadDelimited(Cursor start) {
  const Cursor next = start + 1;
  switch (*start) {
    case '%': {
      // Viewers read a comment that ends a content stream on into the next one, to its first line end.
      const Cursor line_end = std::find_if(next, end_, IsPdfLineEnd);
      return line_end == end_ && more_streams_ ? nullptr : Complete(line_end);
    }
    case '/':
      return ReadName(next);
    case '(':
      return ReadString(next, Kind::String);
    case '[':
      operands_.Open(Kind::Array);
      MirrorLastOperand();
      return next;
    case ']':
      if (operands_.HasOpenContainer())
        operands_.Close(Kind::Array);
      else
        ReadStrayDelimiter(true);
      return next;
    case '<':
      if (next == end_ || *next != '<')
        return ReadString(next, Kind::HexString);
      operands_.Open(Kind::Dictionary);
      MirrorLastOperand();
      return next + 1;
    case '>':
      if (next == end_ || *next != '>') {
        if (next != end_ || at_end_)
          ReadStrayDelimiter(false);
        return Complete(next);
      }
      if (operands_.HasOpenContainer())
        operands_.Close(Kind::Dictionary);
      else
        ReadStrayDelimiter(true);
      return next + 1;
    default:
      ReadStrayDelimiter(false);
      return next;
  }
}

ContentTokenizer::Cursor ContentTokenizer::ReadName(Cursor start) {
  const Cursor end = Complete(WordEnd(start, end_));
  if (!end)
    return nullptr;
  // Whole, however long, as poppler reads names both here and in the resources that they name.
  const CQX_ByteStringView text(start, static_cast<size_t>(end - start));
  std::string& bytes = operands_.bytes();
  const size_t begin = bytes.size();
  if (text.find('#') == text.npos)
    bytes += text;
  else
    bytes += PDF_NameDecode(text).AsView();
  operands_.PushBytes(Kind::Name, begin);
  MirrorLastOperand();
  listener_.OnName(operands_.GetString(0));
  return end;
}

ContentTokenizer::Cursor ContentTokenizer::ReadString(Cursor cursor, Kind kind) {
  std::string& bytes = operands_.bytes();
  const size_t begin = bytes.size();
  bool is_cut_off = false;
  const auto next = [&]() -> int {
    is_cut_off = cursor == end_;
    return is_cut_off ? -1 : *cursor++;
  };
  const auto emit = [&bytes](char byte) { bytes.push_back(byte); };
  if (kind == Kind::String)
    PDF_ReadLiteralString(next, emit);
  else
    PDF_ReadHexString(next, emit, OtherHexBytes::AreZero);
  if (is_cut_off && (!at_end_ || more_streams_)) {
    bytes.resize(begin);
    return nullptr;
  }
  operands_.PushBytes(kind, begin);
  MirrorLastOperand();
  return cursor;
}
