/*
 * Checks the XML parser, the element tree and the writer on short documents. Outline turns a tree
 * into one line of text by its own walk, so the parser tests can compare strings. The document
 * table serves two tests: a plain parse, and a parse and rewrite while allocations fail. The later
 * tests build or edit a tree, serialize it and hold the result against a literal, the parser or
 * xmllint.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/io/file_stream.h"
#include "core/io/memory_stream.h"
#include "core/xml/element_node.h"
#include "tests/support/failing_heap.h"
#include "tests/support/files.h"
#include "tests/support/tool.h"

namespace {

using namespace std::string_literals;

// AsView looks into a temporary string that lives until the statement ends, so the bytes are
// copied out before it goes.
std::string Utf8(CQX_WideStringView text) {
  return std::string(CQX_WideString(text).EncodeUTF8().AsView());
}

// name[attribute=value](child 'text' #'CDATA'), independent of the writer.
std::string Outline(const CXML_ElementNode* element) {
  // A failed parse leaves no root, and the table below expects this word for it.
  if (!element)
    return "null";
  CQX_ByteString name;
  element->GetName(name, true);
  std::string outline = name.c_str();
  // An element shows its prefix, an attribute only its local name: x:id='1' reads as [id=1].
  for (const XmlAttribute& attribute : element->Attributes())
    outline += "[" + std::string(attribute.name.local.AsView()) + "=" + Utf8(attribute.value) + "]";
  for (int i = 0; i < element->ChildCount(); ++i) {
    const CXML_ContentNode* content = element->ChildContentAt(i);
    outline += i == 0 ? "(" : " ";
    // A child without content is an element, and its own outline takes the same place one level
    // down.
    outline +=
        content ? (content->is_cdata ? "#'" : "'") + Utf8(content->text) + "'" : Outline(element->ChildElementAt(i));
  }
  return outline + (element->ChildCount() ? ")" : "");
}

XmlElementPtr Parse(const std::string& xml) {
  return CXML_ElementNode::Parse(xml.data(), xml.size());
}

std::string Serialized(const CXML_ElementNode& element, bool raw_text = false, bool compact = false) {
  CQX_ByteString text;
  EXPECT_TRUE(element.Serialize(text, raw_text, compact));
  return std::string(text.AsView());
}

// The s suffix keeps the zero bytes at which a plain literal would end. A repeated attribute keeps
// its place and takes the last value, so x is 2. &#X67; gives C, character 67 in decimal: a
// capital X does not mean hexadecimal. A closing tag's name is not compared, hence a(b c). An
// element with an unquoted value is dropped with its contents while later siblings stay, hence
// a(f); as the root it leaves no tree.
const std::pair<std::string, std::string> kDocuments[] = {
    {" \n<a/>", "a"},
    {"\xEF\xBB\xBF<w:a x = '1' y=\"'&quot;\" x='2'></w:a>", "w:a[x=2][y='\"]"},
    {"<?xml version=\"1.0\"?><!-- <x> ---><!DOCTYPE a><a/><b/>", "a"},
    {"<!DOCTYPE a [<!ENTITY e \"<b>x</b>\"><!-- ' -->]><a/>", "a"},
    {"<a>  he<!-- > -->llo  <b/> x <?p > ?></a>", "a('hello' b 'x')"},
    {"<a>&lt;&#65;&#x42;&#X67;&#x1F600;&#x110000;&#99999999999;&quotation;</a>", "a('<ABC\xF0\x9F\x98\x80\0')"s},
    {"<a>&#x20;x&#x20; </a>", "a(' x ')"},
    {"<r><a>AT&T</a><b/></r>", "r(a('AT&T') b)"},
    {"<a v='AT&T' w=\"&#x41 &lt;&\" x='&" + std::string(40, 'n') + ";'>a & b&#x4G;&;</a>",
     "a[v=AT&T][w=&#x41 <&][x=&" + std::string(40, 'n') + ";]('a & b&#x4G;\0')"s},
    {"<a>t<![CDATA[x<&]]]><![CDATA[]]></a>", "a('t' #'x<&]')"},
    {"<a><b></other><c/></a>", "a(b c)"},
    {"<a><b x=1><c/><d></d>t</b><e x=1/><f/></a>", "a(f)"},
    {"<p:q:a><b>cut", "q:a(b('cut'))"},
    {"<a><![CDATA[cut", "a(#'cut')"},
    {"", "null"},
    {"text<a/>", "null"},
    {"</a>", "null"},
    {"<a x=1/>", "null"},
    {"<!-- <a/>", "null"},
    {"\xFF\xFE<\0a\0/\0>\0"s, "null"},
};

TEST(XmlParser, ReadsWhatItUnderstands) {
  for (const auto& [xml, outline] : kDocuments)
    EXPECT_EQ(Outline(Parse(xml).get()), outline) << xml;
}

TEST(XmlParser, ReadsAcrossTheBlocksOfAFile) {
  const std::string tail = "--><w:a key='\xC3\xA9&amp;'>x&#x42;<![CDATA[c]]><?p?><b/></w:a>";
  for (size_t in_first_block = 0; in_first_block <= tail.size(); ++in_first_block) {
    // The comment opener and the dots fill 32768 - in_first_block bytes, so the boundary at 32768
    // cuts the tail after in_first_block bytes. With 1, only the first dash of --> lies before it;
    // with the full size, <Sign> starts right behind it.
    const std::string xml = "<!--" + std::string(32768 - 4 - in_first_block, '.') + tail + "<Sign>";
    test::CheckingAllocator allocator;
    size_t parsed = 0;
    const auto root =
        CXML_ElementNode::Parse(QxCreateMemoryReader(test::AsBytes(xml)).get(), false, &parsed, &allocator);
    ASSERT_EQ(Outline(root.get()), "w:a[key=\xC3\xA9&]('xB' #'c' b)");
    // The count stops at the end of the root, so a caller can go on from there with what follows.
    ASSERT_EQ(xml.substr(parsed), "<Sign>");
  }
}

TEST(XmlParser, FollowsItsOptions) {
  const std::string xml = "<a>\n\t <b> &lt; </b></a>";
  // Unless white_space is set, text loses its edge spaces. With references set, &lt; stays as it
  // is written. With formatting set, a blank run keeps its line break and tab but not its space;
  // with neither it gives no child.
  const auto outline = [&](bool white_space, bool references, bool formatting) {
    return Outline(
        CXML_ElementNode::Parse(xml.data(), xml.size(), white_space, nullptr, nullptr, references, formatting).get());
  };
  EXPECT_EQ(outline(true, false, false), "a('\n\t ' b(' < '))");
  EXPECT_EQ(outline(false, true, false), "a(b('&lt;'))");
  EXPECT_EQ(outline(false, false, true), "a('\n\t' b('<'))");
}

TEST(XmlParser, DropsWhatIsNestedTooDeeply) {
  std::string open, close;
  for (int i = 0; i < 100000; ++i) {
    open += "<n>";
    close += "</n>";
  }
  const XmlElementPtr root = Parse("<a>" + open + close + "<after/></a>");
  int depth = 0;
  for (const CXML_ElementNode* element = root.get(); element; element = element->ChildElementAt(0))
    ++depth;
  // The root counts too, so 511 of the 100000 nested elements stay.
  EXPECT_EQ(depth, 512);
  // The dropped tags still have to be read and paired, or their closing tags would end the root
  // early and this element would be lost.
  EXPECT_NE(root->FindChildElement("", "after"), nullptr);
}

TEST(Xml, GivesAllOrNothingWhenMemoryIsShort) {
  for (const auto& document : kDocuments) {
    const auto rewrite = [&]() -> std::optional<std::string> {
      const XmlElementPtr root = Parse(document.first);
      CQX_ByteString text;
      return root && root->Serialize(text) ? std::optional(std::string(text.AsView())) : std::nullopt;
    };
    // Documents that give no tree have no text to compare and are passed over. For the others a
    // shortened text is an error: a run may give nothing or the whole.
    if (const std::optional<std::string> whole = rewrite())
      test::SweepAllocationFailures(rewrite, [&](const std::string& text) { EXPECT_EQ(text, *whole); });
  }
}

TEST(XmlElement, MatchesAnyPrefixUnlessOneIsAskedFor) {
  const XmlElementPtr root = Parse("<a x:id='-7' f='1.5'>t<x:item n='0'/><y:item n='1'/></a>");
  // The index counts matches, not children: without a prefix y:item is match 1, while among those
  // prefixed y it is match 0.
  EXPECT_EQ(root->FindChildElement("", "item", 1), root->FindChildElement("y", "item"));
  EXPECT_EQ(root->FindChildElement("", "item")->GetParent(), root.get());
  EXPECT_EQ(root->FindChildElement("", "item", -1), nullptr);
  EXPECT_TRUE(root->ChildKind(0) == XmlChildKind::Content && root->ChildKind(3) == XmlChildKind::None);
  int number = 0;
  float real = 0;
  EXPECT_TRUE(root->GetAttributeInt("id", &number) && !root->GetAttributeInt("y:id", &number) && number == -7);
  EXPECT_TRUE(root->GetAttributeFloat("f", &real) && real == 1.5f);
  // A name without a prefix finds x:id and changes it in place, so prefix and position stay. No
  // attribute matches g, so it goes to the end.
  root->SetAttribute("id", 8);
  root->SetAttribute("g", 0.25f);
  root->DeleteChildren();
  EXPECT_EQ(Serialized(*root), "<a x:id=\"8\" f=\"1.5\" g=\"0.25\"\r\n/>");
}

TEST(XmlWriter, EscapesValuesAndText) {
  CXML_ElementNode element("w:p");
  element.SetAttribute("v", QX_WIDE("\"<&>'"));
  element.AppendContent(QX_WIDE(" a b\t\r\"<&>'\U0001F600 "));
  // Text is escaped more widely than values, where > and ' pass unchanged. A space becomes a
  // reference only at the edges, where the parser would trim it; the one between a and b stays.
  EXPECT_EQ(Serialized(element),
            "<w:p v=\"&quot;&lt;&amp;>'\"\r\n>&#x20;a "
            "b&#x09;&#x0D;&quot;&lt;&amp;&gt;&apos;\xF0\x9F\x98\x80&#x20;</w:p\r\n>");
  // Raw text goes out untouched while values are still escaped, and the compact form has no line
  // breaks inside the tags.
  EXPECT_EQ(Serialized(element, true, true), "<w:p v=\"&quot;&lt;&amp;>'\"> a b\t\r\"<&>'\xF0\x9F\x98\x80 </w:p>");
}

TEST(XmlWriter, WritesWhatXmllintAndTheParserReadBack) {
  const CQX_WideString awkward(QX_WIDE(" ]]> <\"\u00E9\U0001F600'&> "));
  CXML_ElementNode root("root");
  for (int i = 0; i < 1000; ++i) {
    CXML_ElementNode* child = root.AppendChildElement(CXML_ElementNode::Create("item"));
    child->SetAttribute("value", awkward);
    child->AppendContent(awkward + QX_WIDE("\n"));
  }
  EXPECT_EQ(Outline(Parse(Serialized(root)).get()), Outline(&root));

  // A CDATA section ends at the first ]]>, which this text holds twice, so it cannot stand in one
  // section unchanged. The string value that xmllint gives joins the sections again.
  root.AppendChildElement(CXML_ElementNode::Create("data"))->AppendContent(awkward + awkward, true);
  const test::ScratchFolder folder;
  // The writer is a temporary and is gone when this statement ends, before the file is read back.
  ASSERT_TRUE(root.Serialize(QxCreateFileWrite(folder.Path("a.xml").c_str()).get()));
  EXPECT_TRUE(folder.Read("a.xml") == Serialized(root));
  const std::string text = Utf8(awkward);
  // XPath counts from one, so this takes the last item: its value, then its text with the line
  // break, then the data. The final line break is xmllint's own.
  EXPECT_EQ(test::ToolOutput(
                {"xmllint", "--xpath", "concat(//item[1000]/@value, //item[1000], //data)", folder.Path("a.xml")}),
            text + text + "\n" + text + text + "\n");
}

TEST(XmlWriter, ReportsAFailedWrite) {
  uint8_t byte = 0;
  // One byte cannot hold even the start of the tag, so the write has to fail partway.
  EXPECT_FALSE(CXML_ElementNode("a").Serialize(QxCreateMemoryStream(&byte, 1).get()));
  EXPECT_FALSE(CXML_ElementNode("a").Serialize(nullptr));
}

}  // namespace
