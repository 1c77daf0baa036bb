/*
 * Checks PDF syntax from single tokens up to whole stream objects, mostly through tables of input
 * and expected output. Names, words and text strings are tested on their functions directly.
 * Objects are instead parsed by TestPdf and written out again by Text, so a wrong result there may
 * come from either the reader or the serializer. No test depends on another.
 */
#include <gtest/gtest.h>

#include "document/syntax/names.h"
#include "document/syntax/simple_tokenizer.h"
#include "document/syntax/string_tokens.h"
#include "document/syntax/text_string.h"
#include "tests/document/pdf_files.h"

namespace {

using namespace test;
using namespace std::string_literals;

CQX_ByteString Bytes(std::string_view hex) {
  return CQX_ByteString(std::span<const uint8_t>(FromHex(hex)));
}

TEST(PdfSyntax, NamesAndStringTokens) {
  EXPECT_EQ(PDF_NameDecode("A#20B#2"), "A B#2");
  // An escape takes two characters even if they are not hex digits: #zz becomes one zero byte,
  // whereas the lone #2 above stays as it is.
  EXPECT_EQ(PDF_NameDecode("#zz1"), "\0"s + "1");
  // The zero byte is dropped and 01 is written raw, so encoding and then decoding does not restore
  // this name.
  EXPECT_EQ(PDF_NameEncode(CQX_ByteString("a #/\x01\0\xE9"s)), "a#20#23#2F\x01#E9");
  EXPECT_EQ(PDF_EncodeString("a(b\rc\\\n)"), R"((a\(b\rc\\\n\)))");
  EXPECT_EQ(PDF_EncodeString(Bytes("00FF1A"), /*hex=*/true), "<00FF1A>");
}

TEST(PdfSyntax, SimpleTokenizer) {
  // A closing > of a hex string must not be joined to the >> after it. Bytes 80 and FF separate
  // words and vanish, but a vertical tab stays inside its word.
  VUZE_SimpleTokenizer words("-12.5 12a%note\r/N[<<(a(b)\\)c)<4 1>>>\x80x\x0By\xFF/End");
  std::string seen;
  for (CQX_ByteStringView word = words.GetWord(); !word.empty(); word = words.GetWord())
    seen += std::string(word) + "|";
  EXPECT_EQ(seen, "-12.5|12a|/N|[|<<|(a(b)\\)c)|<4 1>|>>|x\x0By|/End|");

  VUZE_SimpleTokenizer appearance("Tf 0 g /F1 9 Tf/F2 12 Tf");
  ASSERT_TRUE(appearance.FindTagParam("Tf", 2));
  EXPECT_EQ(appearance.GetNextToken().text, "/F2");
  EXPECT_EQ(appearance.GetNextToken().type, VUZE_SimpleTokenizer::TokenType::Number);
  // The search goes on from the current position. Only Tf is left, and the 12 already read no
  // longer counts as its operand.
  EXPECT_FALSE(appearance.FindTagParam("Tf", 1));
}

TEST(PdfSyntax, TextStrings) {
  // FFFE does not settle the byte order alone, as 41004200 and 00410042 both give AB. The odd byte
  // 7A is ignored, and so is the language code between two 001B units. Without a mark each byte is
  // looked up in PDFDocEncoding, where AD has no character and gives U+FFFD.
  const std::pair<const char*, CQX_WideString> decoded[] = {
      {"FEFF004100427A", QX_WIDE("AB")}, {"FFFE41004200", QX_WIDE("AB")},
      {"FFFE00410042", QX_WIDE("AB")},   {"FEFF0041001B656E001B0042", QX_WIDE("AB")},
      {"EFBBBFC3A9", QX_WIDE("\u00E9")}, {"181F809EA0AD0A", QX_WIDE("\u02D8\u02DC\u2022\u017E\u20AC\uFFFF\n")}};
  for (const auto& [hex, text] : decoded)
    EXPECT_EQ(PDF_DecodeText(Bytes(hex)), text) << hex;
  EXPECT_EQ(PDF_DecodeText(Bytes("4E00"), nullptr, "utf-16"), QX_WIDE("\u4E00"));

  // One byte per character is used where PDFDocEncoding has them all. The last two texts would fit
  // as well, but their bytes FEFF and EFBBBF would be read back as marks, so they become UTF-16.
  const std::pair<const char*, CQX_WideString> encoded[] = {{"4180", QX_WIDE("A\u2022")},
                                                            {"FEFF00414E00", QX_WIDE("A\u4E00")},
                                                            {"FEFF00FE00FF", QX_WIDE("\u00FE\u00FF")},
                                                            {"FEFF00EF00BB00BF", QX_WIDE("\u00EF\u00BB\u00BF")}};
  for (const auto& [hex, text] : encoded)
    EXPECT_EQ(PDF_EncodeText(text), Bytes(hex)) << hex;
  EXPECT_EQ(PDF_EncodeTextUtf8("\x80"), Bytes("EFBBBFE280A2"));
}

TEST(PdfSyntax, SerializerConvertsStringsAndMapsNumbers) {
  const std::pair<StringCharset, const char*> charsets[] = {
      {StringCharset::Utf16BE, "<3042>"}, {StringCharset::Utf8, "<E38182>"}, {StringCharset::ShiftJis, "<82A0>"}};
  for (const auto& [charset, token] : charsets) {
    VUZE_String string(Bytes("FEFF3042"), /*hex=*/true);
    string.SetCharset(charset);
    EXPECT_EQ(Text(&string), token);
  }
  // Indexed by the old number: 1 becomes 9, while 2 maps to zero and 3 lies past the end, so both
  // of these references stay unchanged.
  const uint32_t new_numbers[] = {0, 9, 0};
  CQX_ByteTextBuffer text;
  PDF_SerializeObjectMapped(text, TestPdf().Parse("<< /A 1 0 R /B 2 0 R /C [2 0 R 3 2 R] >>").get(), new_numbers);
  EXPECT_EQ(text.GetByteStringView(), "<</A 9 0 R /C[ 2 0 R  3 2 R ]>>");
}

TEST(PdfSyntax, ObjectReader) {
  // Damaged input gives what can be kept: an unclosed string or array ends with the text, <4 1g4>
  // skips the g and pads the last digit to 4140, the later of two equal keys wins, and a key
  // without a value is dropped. An unclosed dictionary at the end of the text becomes null
  // instead.
  const std::pair<std::string, std::string> cases[] = {
      {"[1 2 R 3 4 5 %c\n 0 R +.5 true null]", "[ 1 2 R  3 4 5 0 R  0.5 true null]"},
      {"[12.0 0.00048828125 841.8898 9999999999]", "[ 12.0 0.00048828125 841.8898 9999999999]"},
      {"[100000000000000000000000000000]", "[ 100000001504746621987668885504.0]"},
      {"(a(b)\\\r\nc\\\nd\\101\\0x\\n\\q\\)", "(a\\(b\\)cdA\0x\\nq\\))"s},
      {"<4 1g4>", "<4140>"},
      {"<</A#20B/C/D 1/D 2 junk/E>>", "<</A#20B/C/D 2>>"},
      {"<</Rect [1 2]>>", "<</Rect[ 1 2 0 0]>>"},
      {"<</A [1 endobj 6 0 obj <</B 2>>", "<</A[ 1]>>"},
      {"<</A 1", " null"},
      {"[1 2", "[ 1 2]"},
      {"[1e3 800 e3 -1e-1 obj 5]", "[ 1e3 800 e3 -1e-1]"},
      {"[1 x) 2]", "[ 1 x]"},
      {"[/" + std::string(300, 'n') + " 1]", "[/" + std::string(300, 'n') + " 1]"},
  };
  TestPdf pdf;
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Text(pdf.Parse(text).get()), expected);
  // The first closing bracket comes after 65 characters, so nesting stops there however many
  // arrays are opened.
  EXPECT_EQ(Text(pdf.Parse(std::string(100000, '[')).get()).find(']'), 65u);
}

TEST(PdfSyntax, StreamLengthsAreCheckedAndRepaired) {
  // The first Length is right, 9 + 1 + 2 = 12, and must win over the endstream inside the data.
  // Object 6 holds the 3 of the second case, and 5 0 R is the stream itself. Wrong lengths are
  // replaced by searching for endstream.
  const std::pair<const char*, const char*> cases[] = {
      {"<</Length 12>>stream\r\nendstream\nab\r\nendstream", "endstream\nab"},
      {"<</Length 6 0 R>>stream\nab\n\nendstream", "ab\n"},
      {"<</Length 1>>stream\rabcd\r\nendstream", "abcd"},
      {"<</Length 9223372036854775807>>stream\nabcd\nendstream", "abcd"},
      {"<</Length 5 0 R>>stream\nabcd\nendstream", "abcd"},
      {"<</Length -1>>stream\nendstream", ""},
      {"<</Length 2>>stream\nabcd", "ab"},
  };
  for (const auto& [text, data] : cases) {
    for (const VUZE_ParserLoadSettings& settings : {VUZE_ParserLoadSettings(), kStreamsStayInFile}) {
      TestPdf pdf(BuildPdf(OnePageObjects("", "", {text, "3"})), {}, settings);
      EXPECT_EQ(StreamText(pdf.Stream(5)), data) << text;
      EXPECT_EQ(pdf.Dict(5)->GetInteger64("Length"), pdf.Stream(5)->GetRawSize()) << text;
    }
  }
}

TEST(PdfSyntax, TokensSurviveEveryPlaceOfTheReadWindowsEdge) {
  const std::string value = "<</Name 123 0 R/S(text)/H<4142>>>";
  for (size_t padding = 700; padding < 1100; ++padding) {
    TestPdf pdf(BuildPdf(OnePageObjects(
        "", "",
        {"[%" + std::string(padding, 'c') + "\n" + value + "]",
         "<<>>stream\n" + std::string(padding, 'd') + "\nendstream", "(" + std::string(5000, 'e') + ")"})));
    ASSERT_EQ(Text(pdf.Object(5)), "[<</Name 123 0 R /S(text)/H<4142>>>]");
    // The stream starts one byte later in each round and is one byte longer, so its endstream
    // moves by two.
    ASSERT_EQ(StreamText(pdf.Stream(6)).size(), padding);
  }
}

}  // namespace
