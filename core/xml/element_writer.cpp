#include "core/xml/element_node.h"
#include "core/xml/escape.h"

namespace {

// Collects a tree's text, and passes it on in blocks when there is a file.
class ElementWriter {
 public:
  ElementWriter(IQX_Allocator* allocator, IQX_FileWrite* file, bool raw_text, bool compact)
      : out_(allocator), file_(file), raw_text_(raw_text), line_break_(compact ? "" : "\r\n") {}

  bool Write(const CXML_ElementNode& root) { return WriteElementText(root) && PassOn(); }
  CQX_ByteStringView GetText() const { return out_.GetByteStringView(); }

 private:
  static constexpr int kBlockSize = 32768;

  bool WriteElementText(const CXML_ElementNode& element) {
    if (out_.GetSize() >= kBlockSize && !PassOn())
      return false;
    Put("<");
    PutName(element.GetPrefix(), element.GetTagName());
    for (const XmlAttribute& attribute : element.Attributes())
      PutAttribute(attribute);
    if (element.ChildCount() == 0) {
      EndTag("/>");
      return true;
    }
    EndTag(">");
    for (int i = 0; i < element.ChildCount(); ++i) {
      if (const CXML_ContentNode* content = element.ChildContentAt(i))
        content->is_cdata ? PutCData(content->text) : QxXmlEscapeText(content->text, out_, raw_text_);
      else if (!WriteElementText(*element.ChildElementAt(i)))
        return false;
    }
    Put("</");
    PutName(element.GetPrefix(), element.GetTagName());
    EndTag(">");
    return true;
  }

  void PutAttribute(const XmlAttribute& attribute) {
    Put(" ");
    PutName(attribute.name.prefix, attribute.name.local);
    Put("=\"");
    QxXmlEscapeAttribute(attribute.value, out_);
    Put("\"");
  }

  // A "]]>" in the text would end the section, so a new one starts between its brackets and its ">".
  void PutCData(CQX_WideStringView text) {
    do {
      const size_t end_mark = text.find(QX_WIDE("]]>"));
      const size_t length = end_mark == text.npos ? text.size() : end_mark + 2;
      Put("<![CDATA[");
      out_.AppendText(text.substr(0, length));
      Put("]]>");
      text.remove_prefix(length);
    } while (!text.empty());
  }

  void PutName(CQX_ByteStringView prefix, CQX_ByteStringView local) {
    Put(prefix);
    Put(prefix.empty() ? "" : ":");
    Put(local);
  }

  void EndTag(CQX_ByteStringView bracket) {
    Put(line_break_);
    Put(bracket);
  }

  void Put(CQX_ByteStringView utf8) {
    out_.EndText();
    out_.Append(utf8.Bytes());
  }

  bool PassOn() {
    if (!out_.Ok() || !file_)
      return out_.Ok();
    const bool written = file_->WriteBlock(out_.data(), out_.size());
    out_.Clear();
    return written;
  }

  CQX_Utf8Builder out_;
  IQX_FileWrite* file_;
  bool raw_text_;
  CQX_ByteStringView line_break_;
};

}  // namespace

bool CXML_ElementNode::Serialize(CQX_ByteString& out, bool raw_text, bool compact) const {
  ElementWriter writer(GetAllocator(), nullptr, raw_text, compact);
  out = writer.Write(*this) ? writer.GetText() : CQX_ByteStringView();
  return !out.IsEmpty();
}

bool CXML_ElementNode::Serialize(IQX_FileWrite* writer, bool raw_text, bool compact) const {
  return writer && ElementWriter(GetAllocator(), writer, raw_text, compact).Write(*this);
}
