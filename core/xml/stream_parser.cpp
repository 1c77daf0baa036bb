#include "core/xml/stream_parser.h"

#include <algorithm>
#include <utility>

#include "core/xml/data_accessor.h"

namespace {

// 0xFE and 0xFF, which UTF-8 never holds, count as white space.
bool IsSpace(int byte) {
  return (byte >= 0 && byte <= ' ') || byte >= 0xFE;
}
bool IsLetter(int byte) {
  return IsAsciiLetter(byte) || byte == '_' || (byte >= 0x80 && !IsSpace(byte));
}
bool IsNameStart(int byte) {
  return IsLetter(byte) || byte == ':';
}
bool IsNamePart(int byte) {
  return IsNameStart(byte) || IsAsciiDigit(byte) || byte == '-' || byte == '.';
}
bool IsQuote(int byte) {
  return byte == '"' || byte == '\'';
}

// XML 1.0, 4.6; 0 for any other name.
uint32_t PredefinedEntity(CQX_ByteStringView name) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"gt", '>'}, {"lt", '<'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& [entity, character] : kEntities) {
    if (name == entity)
      return character;
  }
  return 0;
}

// The digits after "&#": "x" first means hexadecimal. Other bytes are skipped, so "&#X41;" reads 41 in decimal.
uint32_t NumericReference(std::string_view digits) {
  const int radix = digits.starts_with('x') ? 16 : 10;
  uint32_t code_point = 0;
  for (const char byte : digits.substr(radix == 16)) {
    const int digit = HexDigitValue(byte);
    if (digit >= 0 && digit < radix && code_point <= kMaxCodePoint)
      code_point = code_point * radix + digit;
  }
  return code_point;
}

XmlElementPtr ParseDocument(IQX_Allocator* allocator, const CXML_StreamParser::Options& options, size_t* parsed_size,
                            auto... source) {
  CXML_StreamParser parser(allocator);
  XmlElementPtr root = parser.Open(source...) ? parser.Parse(options) : nullptr;
  if (parsed_size)
    *parsed_size = parser.GetParsedSize();
  return root;
}

}  // namespace

XmlElementPtr CXML_ElementNode::Parse(const void* data, size_t size, bool keep_white_space, size_t* parsed_size,
                                      IQX_Allocator* allocator, bool keep_references, bool collect_formatting) {
  return ParseDocument(allocator, {keep_white_space, keep_references, collect_formatting}, parsed_size,
                       static_cast<const uint8_t*>(data), size);
}

XmlElementPtr CXML_ElementNode::Parse(IQX_FileRead* file, bool keep_white_space, size_t* parsed_size,
                                      IQX_Allocator* allocator, bool keep_references, bool collect_formatting) {
  return ParseDocument(allocator, {keep_white_space, keep_references, collect_formatting}, parsed_size, file);
}

bool CXML_StreamParser::LooksLikeXML(const uint8_t* data, size_t size) {
  CQX_ByteStringView text(data, size);
  while (IsAsciiSpace(text.GetAt(0)))
    text.remove_prefix(1);
  return text.starts_with('<') || text.starts_with("\xEF\xBB\xBF<") || text.starts_with("\xFE\xFF<") ||
         text.starts_with("\xFF\xFE<");
}

bool CXML_StreamParser::Open(const uint8_t* data, size_t size) {
  return data && OpenSource(QxNewWithAllocator<CXML_DataBufAcc>(allocator_, std::span(data, size), allocator_));
}

bool CXML_StreamParser::Open(IQX_FileRead* file) {
  return file && OpenSource(QxNewWithAllocator<CXML_DataStmAcc>(allocator_, *file, allocator_));
}

XmlElementPtr CXML_StreamParser::Parse(const Options& options) {
  options_ = options;
  XmlElementPtr root = ParseTagStart() ? ParseElement(1) : nullptr;
  return failed_ ? nullptr : std::move(root);
}

bool CXML_StreamParser::OpenSource(IQX_BufferRead* source) {
  source_.reset(source);
  return FetchBlock() && LooksLikeXML(block_.data(), block_.size());
}

bool CXML_StreamParser::FetchBlock() {
  if (!source_ || failed_ || source_->IsEOF())
    return false;
  if (!Check(source_->LoadNextBlock(false)))
    return false;
  block_ = {source_->GetBlockData(), source_->GetBlockLength()};
  block_start_ = source_->GetBlockStart();
  index_ = 0;
  return true;
}

void CXML_StreamParser::SkipSpaces(bool collect) {
  while (IsSpace(Peek())) {
    const int byte = Next();
    if (collect && options_.collect_formatting && (byte == '\t' || byte == '\n' || byte == '\r'))
      Check(formatting_.AppendChar(static_cast<QxWChar>(byte)));
  }
}

// The terminator has at most four bytes. False when the data ends first.
bool CXML_StreamParser::SkipPast(std::string_view terminator, CQX_ByteBuffer* skipped) {
  const uint32_t wanted = CQX_ByteStringView(terminator).GetTag();
  const size_t unused_bits = 32 - 8 * terminator.size();
  for (uint32_t recent = 0; recent << unused_bits != wanted;) {
    const int byte = Next();
    if (byte == kEnd)
      return false;
    if (skipped)
      Check(skipped->AppendByte(static_cast<uint8_t>(byte)));
    recent = recent << 8 | byte;
  }
  return true;
}

// Stops at the "[" of a DOCTYPE too: what its brackets hold are more declarations.
void CXML_StreamParser::SkipDeclaration() {
  for (int byte = Next(); byte != kEnd && byte != '>' && byte != '['; byte = Next()) {
    if (IsQuote(byte))
      SkipPast(byte == '"' ? "\"" : "'");
  }
}

// After a "<". False, with nothing read, when a tag follows.
bool CXML_StreamParser::SkipCommentOrInstruction() {
  if (Take('?'))
    SkipPast("?>");
  else if (!Take('!'))
    return false;
  else if (Take('-'))
    SkipPast("-->");
  else if (Take('['))
    SkipPast("]]>");
  else
    SkipDeclaration();
  return true;
}

// From within a start tag to past the matching end tag, without recursion.
void CXML_StreamParser::SkipElement() {
  size_t open = SkipRestOfStartTag() ? 1 : 0;
  while (open > 0 && ParseTagStart()) {
    if (Take('/')) {
      SkipPast(">");
      --open;
    } else if (SkipRestOfStartTag()) {
      ++open;
    }
  }
}

// True when content follows the tag.
bool CXML_StreamParser::SkipRestOfStartTag() {
  int last = 0;
  for (int byte = Next(); byte != kEnd && byte != '>'; byte = Next())
    last = byte;
  return last != '/';
}

// Moves past the "<" of the next start or end tag; false when there is none.
bool CXML_StreamParser::ParseTagStart() {
  while (SkipPast("<")) {
    if (!SkipCommentOrInstruction())
      return true;
  }
  return false;
}

// Both views last until the next name is read. Of several colons the last one separates the prefix.
CQX_ByteStringView CXML_StreamParser::ReadQualifiedName(CQX_ByteStringView& prefix) {
  token_.Clear();
  while (IsNamePart(Peek()))
    token_.AppendByte(static_cast<uint8_t>(Next()));
  Check(token_.Ok());
  const CQX_ByteStringView qualified = token_.GetByteStringView();
  const size_t colon = qualified.rfind(':');
  prefix = qualified.substr(0, colon == qualified.npos ? 0 : colon);
  prefix.remove_prefix(prefix.rfind(':') + 1);
  return qualified.substr(colon + 1);
}

CQX_WideStringView CXML_StreamParser::ReadAttributeValue() {
  if (!IsQuote(Peek()))
    return {};
  const int quote = Next();
  for (int byte = Next(); byte != quote && byte != kEnd; byte = Next())
    byte == '&' ? ReadCharReference() : text_.Input(static_cast<uint8_t>(byte));
  return text_.GetResult();
}

// After the "&". A reference ends at the first ";" within kMaxReferenceLength bytes; any byte that no reference can
// hold, or no ";" in time, makes the "&" and the bytes read so far plain text, so that nothing after them is lost.
void CXML_StreamParser::ReadCharReference() {
  char body[kMaxReferenceLength];
  size_t length = 0;
  const bool numeric = Peek() == '#';
  while (length < kMaxReferenceLength) {
    const int byte = Peek();
    if (byte == ';') {
      Next();
      const CQX_ByteStringView read(body, length);
      text_.AppendCodePoint(numeric ? NumericReference(read.substr(1)) : PredefinedEntity(read));
      return;
    }
    if (!(numeric ? length == 0 || IsHexDigit(byte) || byte == 'x' || byte == 'X' : IsNamePart(byte)))
      break;
    body[length++] = static_cast<char>(Next());
  }
  text_.Input('&');
  for (const char byte : CQX_ByteStringView(body, length))
    text_.Input(static_cast<uint8_t>(byte));
}

// After the "<".
XmlElementPtr CXML_StreamParser::ParseElement(int depth) {
  CQX_ByteStringView prefix;
  const CQX_ByteStringView name = ReadQualifiedName(prefix);
  if (name.empty())
    return nullptr;
  XmlElementPtr element = CXML_ElementNode::Create({}, allocator_);
  if (depth <= kMaxDepth && Check(element && element->SetName(prefix, name))) {
    ParseAttributes(*element);
    if (Take('>')) {
      ParseContent(*element, depth);
      return element;
    }
    if (Take('/')) {
      SkipPast(">");
      return element;
    }
  }
  if (depth > 1)
    SkipElement();
  return nullptr;
}

void CXML_StreamParser::ParseAttributes(CXML_ElementNode& element) {
  for (SkipSpaces(); IsNameStart(Peek()); SkipSpaces()) {
    CQX_ByteStringView prefix;
    const CQX_ByteStringView name = ReadQualifiedName(prefix);
    SkipSpaces();
    if (!Take('='))
      return;
    SkipSpaces();
    const CQX_WideStringView value = ReadAttributeValue();
    // Stray colons can leave a name that could not be read again once it is written.
    if (!name.empty() && IsNameStart((prefix.empty() ? name : prefix).Bytes()[0]))
      Check(element.Attributes().SetAt(prefix, name, value));
    ClearText();
  }
}

void CXML_StreamParser::ParseContent(CXML_ElementNode& element, int depth) {
  if (!options_.keep_white_space)
    SkipSpaces(true);
  for (int byte = Next(); byte != kEnd; byte = Next()) {
    if (byte == '&' && !options_.keep_references) {
      ReadCharReference();
      untrimmable_ = text_.GetResult().size();
    } else if (byte != '<') {
      text_.Input(static_cast<uint8_t>(byte));
    } else if (Take('/')) {
      SkipPast(">");
      break;
    } else if (Take('?')) {
      SkipPast("?>");
      SkipSpaces();
    } else if (Take('!')) {
      if (Take('['))
        ParseCData(element);
      else
        SkipPast(Take('-') ? "-->" : ">");
      SkipSpaces();
    } else {
      ParseChild(element, depth);
    }
  }
  FlushText(element);
}

void CXML_StreamParser::ParseChild(CXML_ElementNode& element, int depth) {
  if (!formatting_.IsEmpty()) {
    Check(element.AppendContent((formatting_ << text_.GetResult()).GetWideStringView()) && formatting_.Ok());
    formatting_.Clear();
    ClearText();
  }
  FlushText(element);
  if (XmlElementPtr child = ParseElement(depth + 1))
    Check(element.AppendChildElement(std::move(child)) != nullptr);
  SkipSpaces(true);
}

// After the "<![".
void CXML_StreamParser::ParseCData(CXML_ElementNode& element) {
  constexpr CQX_ByteStringView kKeyword = "CDATA[";
  constexpr CQX_ByteStringView kTerminator = "]]>";
  FlushText(element);
  token_.Clear();
  const int tail = SkipPast(kTerminator, &token_) ? kTerminator.GetLength() : 0;
  text_.Input(token_.GetByteStringView().Left(token_.GetSize() - tail).Mid(kKeyword.GetLength()));
  if (!text_.GetResult().empty())
    Check(element.AppendContent(text_.GetResult(), true));
  ClearText();
}

void CXML_StreamParser::FlushText(CXML_ElementNode& element) {
  CQX_WideStringView text = text_.GetResult();
  if (!options_.keep_white_space)
    text = text.substr(0, std::max(untrimmable_, text.find_last_not_of(QX_WIDE(" \t\r\n")) + 1));
  if (!text.empty())
    Check(element.AppendContent(text));
  ClearText();
}

void CXML_StreamParser::ClearText() {
  Check(text_.Ok());
  text_.Clear();
  untrimmable_ = 0;
}
