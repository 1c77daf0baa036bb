#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/text/utf8.h"
#include "core/xml/element_node.h"

// The forgiving parser behind CXML_ElementNode::Parse, for one UTF-8 document. It does not validate: any end tag
// closes the current element, a document cut short yields what was read, and a child that is malformed or nested too
// deeply is dropped with its content.
class CXML_StreamParser {
 public:
  static constexpr int kMaxDepth = 512;

  struct Options {
    // Do not trim text.
    bool keep_white_space = false;
    // Take "&" in text literally.
    bool keep_references = false;
    // Keep the tabs and line breaks before a child element as content.
    bool collect_formatting = false;
  };

  // Whether the first thing after white space and a byte-order mark is a "<".
  static bool LooksLikeXML(const uint8_t* data, size_t size);

  explicit CXML_StreamParser(IQX_Allocator* allocator = nullptr)
      : allocator_(allocator), text_(allocator), formatting_(allocator), token_(allocator) {}

  // False when the data does not look like XML. The data must outlive the parser.
  [[nodiscard]] bool Open(const uint8_t* data, size_t size);
  [[nodiscard]] bool Open(IQX_FileRead* file);
  // Null also when the file could not be read or memory ran short, since the tree would pass for the whole document.
  XmlElementPtr Parse(const Options& options);
  size_t GetParsedSize() const { return static_cast<size_t>(block_start_) + index_; }

 private:
  static constexpr int kEnd = -1;
  // Longer than "#x10FFFF" with leading zeros to spare, and than any name that a document is likely to use.
  static constexpr size_t kMaxReferenceLength = 32;

  // Passes the result of a read or an allocation on, and remembers a failure.
  bool Check(bool succeeded) {
    failed_ |= !succeeded;
    return succeeded;
  }

  bool OpenSource(IQX_BufferRead* source);
  bool FetchBlock();
  int Peek() { return index_ < block_.size() || FetchBlock() ? block_[index_] : kEnd; }
  int Next() { return Peek() == kEnd ? kEnd : block_[index_++]; }
  bool Take(char wanted) { return Peek() == wanted && Next() != kEnd; }

  void SkipSpaces(bool collect = false);
  bool SkipPast(std::string_view terminator, CQX_ByteBuffer* skipped = nullptr);
  void SkipDeclaration();
  bool SkipCommentOrInstruction();
  void SkipElement();
  bool SkipRestOfStartTag();

  bool ParseTagStart();
  CQX_ByteStringView ReadQualifiedName(CQX_ByteStringView& prefix);
  CQX_WideStringView ReadAttributeValue();
  void ReadCharReference();

  XmlElementPtr ParseElement(int depth);
  void ParseAttributes(CXML_ElementNode& element);
  void ParseContent(CXML_ElementNode& element, int depth);
  void ParseChild(CXML_ElementNode& element, int depth);
  void ParseCData(CXML_ElementNode& element);
  void FlushText(CXML_ElementNode& element);
  void ClearText();

  IQX_Allocator* allocator_;
  Options options_;
  ReleasePtr<IQX_BufferRead> source_;
  bool failed_ = false;
  std::span<const uint8_t> block_;
  int64_t block_start_ = 0;
  size_t index_ = 0;
  CQX_Utf8Decoder text_;
  // The length of the text up to its last reference: white space that was escaped is meant to stay.
  size_t untrimmable_ = 0;
  CQX_WideTextBuffer formatting_;
  // The bytes of the last name or CDATA section.
  CQX_ByteBuffer token_;
};
