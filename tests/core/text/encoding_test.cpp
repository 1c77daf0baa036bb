/*
 * Checks the conversions between UTF-8, UTF-16, Base64 and the legacy code pages. Well-formed text
 * is compared in bulk with the iconv tool, while broken input is pinned down in small tables of
 * the exact results. The code page tests run once per page in both directions and gather their
 * differences into one string, so a single failure shows many of them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/text/base64.h"
#include "core/text/char_map.h"
#include "core/text/code_page.h"
#include "core/text/utf8.h"
#include "tests/support/files.h"
#include "tests/support/tool.h"

namespace {

using WideText = std::basic_string<QxWChar>;

// Gives the units in the machine's own byte order, which the caller names as UTF-16LE, so this
// needs a little-endian host.
std::string RawBytes(CQX_WideStringView text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * 2};
}

TEST(Utf8, AgreesWithIconvOnEveryPlane) {
  WideText text;
  // Takes each code point up to 0x10FFF, then one in 255, which still lands in each higher plane
  // and varies the low surrogate. Surrogates on their own are left out, as they are no valid text
  // for iconv.
  for (char32_t c = 0; c <= kMaxCodePoint; c += c < 0x11000 ? 1 : 255) {
    if (c >= kFirstSupplementaryCodePoint)
      text += {HighSurrogateOf(c), LowSurrogateOf(c)};
    else if (!IsHighSurrogate(c) && !IsLowSurrogate(c))
      text += static_cast<QxWChar>(c);
  }
  const std::string utf8 = test::ToolOutput({"iconv", "-f", "UTF-16LE", "-t", "UTF-8"}, RawBytes(text));
  EXPECT_TRUE(CQX_WideString(text).EncodeUTF8() == utf8);
  EXPECT_TRUE(CQX_ByteString(utf8).DecodeUTF8() == text);
}

TEST(Utf8, GetsPastBrokenText) {
  // A high surrogate without its partner becomes U+FFFD (efbfbd) and what follows is kept, but at
  // the end of the text it is dropped. A lone low surrogate is written as three bytes like any
  // other unit.
  const std::pair<WideText, const char*> encoded[] = {{{0xD83D, 'a'}, "efbfbd61"},
                                                      {{0xD83D, 0xD83D, 0xDE00}, "efbfbdf09f9880"},
                                                      {{0xDC00}, "edb080"},
                                                      {{'a', 0xD83D}, "61"}};
  for (const auto& [units, hex] : encoded)
    EXPECT_EQ(test::ToHex(CQX_WideString(units).EncodeUTF8().Bytes()), hex);

  // The overlong zero gives U+FFFD, while stray and cut-off bytes vanish. A new lead byte abandons
  // the sequence before it, as in e2 c3 a9, but ff within a sequence is skipped and c3 a9 still
  // gives U+00E9. The old six-byte form yields nothing.
  const std::pair<const char*, WideText> decoded[] = {{"c080", {0xFFFD}}, {"8061", {'a'}},    {"e28261", {'a'}},
                                                      {"e2c3a9", {0xE9}}, {"c3ffa9", {0xE9}}, {"fdbfbfbfbfbf", {}}};
  for (const auto& [hex, units] : decoded)
    EXPECT_EQ(CQX_ByteString(test::FromHex(hex)).DecodeUTF8(), units) << hex;
}

TEST(Base64, MatchesRfc4648) {
  const char* const kTexts[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
  for (int length = 0; length <= 6; ++length) {
    CQX_ByteString text("foobar", length);
    // Source and target are the same string, so the input must survive until the output is
    // complete. Four bytes give (4 + 2) / 3 * 4 = 8 characters, padding included.
    EXPECT_EQ(CQX_Base64Encoder().Encode(text, text), (length + 2) / 3 * 4);
    EXPECT_STREQ(text.c_str(), kTexts[length]);
    EXPECT_EQ(CQX_Base64Decoder().Decode(text, text), length);
    EXPECT_EQ(text, CQX_ByteStringView("foobar", length));
  }
  CQX_WideString wide;
  // The bits of FB FF split into 62, 63 and 60, so this covers the last two characters of the
  // alphabet and the custom padding.
  CQX_Base64Encoder('*').Encode("\xFB\xFF", wide);
  EXPECT_EQ(wide, QX_WIDE("+/8*"));
}

TEST(Base64, DecodesLeniently) {
  // Missing or surplus padding is tolerated, and a leftover 'T' (19) gives 19 << 2 = 4c. A blank
  // is not skipped but acts as 255: the second byte of "TW u" becomes 60 | 3f = 7f. Padding alone
  // leaves the target as it was, here "old".
  const std::pair<const char*, const char*> cases[] = {
      {"TQ", "4d"}, {"TWFu==", "4d616e"}, {"TWFuT", "4d616e4c"}, {"TW u", "4d7fee"}, {"====", "6f6c64"}};
  for (const auto& [text, hex] : cases) {
    CQX_ByteString out("old");
    CQX_Base64Decoder().Decode(text, out);
    EXPECT_EQ(test::ToHex(out.Bytes()), hex) << text;
  }
}

TEST(Base64, TellsStrictText) {
  // Strict text comes in whole groups of four, with padding at the very end only and no blanks or
  // URL-style characters.
  const std::pair<const char*, bool> cases[] = {{"", true},          {"Zm9v", true},  {"Zg==", true},  {"Zm8=", true},
                                                {"Zm9", false},      {"Z===", false}, {"Zg=a", false}, {"Zm 9", false},
                                                {"Zg==Zg==", false}, {"+/8A", true},  {"-_8A", false}};
  for (const auto& [text, strict] : cases)
    EXPECT_EQ(CQX_Base64Decoder::IsStrict(text), strict) << text;
}

// Converts each item on a line of its own; an item that iconv refuses comes back empty or as ASCII.
std::vector<std::string> Iconv(const std::string& from, const std::string& to, const std::vector<std::string>& items) {
  std::string input;
  // A lead byte without its partner may swallow one blank; the second still ends the item and
  // protects the line break.
  for (const std::string& item : items)
    input += item + "  \n";
  std::istringstream output(test::RunTool({"iconv", "-c", "-f", from, "-t", to}, input).out);
  std::vector<std::string> results;
  for (std::string line; std::getline(output, line);)
    results.push_back(line.substr(0, line.find(' ')));
  return results;
}

class CodePages : public testing::TestWithParam<int> {};

TEST_P(CodePages, AgreeWithIconv) {
  const int page = GetParam();
  const CQX_CharMap& map = *QxGetCharMapForCodePage(page);
  const std::string name = "CP" + std::to_string(page);
  std::vector<std::string> codes;
  for (int first = 0x80; first <= 0xFF; ++first) {
    const std::string lead(1, static_cast<char>(first));
    // A byte that converts to nothing on its own is a lead byte, so it is tried with the trail
    // bytes instead. Any other byte is a code by itself.
    if (!map.BytesToWide(lead).IsEmpty())
      codes.push_back(lead);
    for (int trail = 0x40; map.BytesToWide(lead).IsEmpty() && trail <= 0xFE; ++trail)
      codes.push_back(lead + static_cast<char>(trail));
  }
  const std::vector<std::string> characters = Iconv(name, "UTF-8", codes);
  const std::vector<std::string> written = Iconv("UTF-8", name, characters);
  // Results are matched to codes by position, so one lost line would shift all that follow.
  ASSERT_EQ(written.size(), codes.size());

  std::string differences;
  for (size_t i = 0; i < codes.size(); ++i) {
    const CQX_WideString ours = map.BytesToWide(codes[i]);
    const CQX_WideString theirs = CQX_WideString::FromUTF8Text(characters[i]);
    // Of a pair that it refuses, iconv reads the second byte on its own.
    const bool refused = theirs.IsEmpty() || (codes[i].size() == 2 && written[i].size() == 1 && ours == QX_WIDE("?"));
    // The way back is compared with iconv's answer and not with the original code, because a page
    // can hold the same character under two codes.
    const bool agree = refused ? ours == QX_WIDE("?") : ours == theirs && map.WideToBytes(ours) == written[i];
    const std::string hex = test::ToHex(test::AsBytes(codes[i]));
    if (!agree)
      differences += hex + " ";
  }
  EXPECT_EQ(differences.substr(0, 300), "");
}

// iconv also writes some characters that the page lacks, by their look or their parts, but never differently.
TEST_P(CodePages, WriteEachCharacterAsIconvDoes) {
  const int page = GetParam();
  const CQX_CharMap& map = *QxGetCharMapForCodePage(page);
  std::vector<QxWChar> units;
  std::vector<std::string> characters;
  for (char32_t unit = 0x80; unit <= 0xFFFF; ++unit) {
    const QxWChar text[] = {static_cast<QxWChar>(unit), 0};
    // "?" stands for a character that the page lacks. The real question mark lies below 0x80,
    // where the loop starts, so the two cannot be confused.
    if ((unit < 0xD800 || unit > 0xDFFF) && map.WideToBytes(text) != "?") {
      units.push_back(text[0]);
      characters.push_back(std::string(CQX_WideString(text).EncodeUTF8().AsView()));
    }
  }
  const std::vector<std::string> written = Iconv("UTF-8", "CP" + std::to_string(page), characters);
  ASSERT_EQ(written.size(), units.size());
  std::string differences;
  for (size_t i = 0; i < units.size(); ++i) {
    const QxWChar text[] = {units[i], 0};
    if (map.WideToBytes(text) != written[i])
      differences += test::ToHex(test::AsBytes(characters[i])) + " ";
  }
  EXPECT_EQ(differences.substr(0, 300), "");
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, CodePages,
                         testing::Values(874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257,
                                         1258));

TEST(CodePage, StopsAtTheEndOfTheRoomOrAnUnmappableCharacter) {
  const QxWChar text[] = {'a', 0x3042, 0xE9};
  const struct {
    uint32_t room;
    bool strict;
    CodePageResult result;
    int32_t consumed;
    const char* hex;
  } cases[] = {{2, false, CodePageResult::Done, 1, "61"},
               {8, true, CodePageResult::Unmappable, 2, "6182a0"},
               {8, false, CodePageResult::Done, 3, "6182a03f"}};
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.room);
    // Both counters go in as limits and come back as the units consumed and the bytes written.
    int32_t length = 3;
    uint32_t room = c.room;
    EXPECT_EQ(QxUtf16ToMultiByte(932, text, &length, out.data(), &room, c.strict), c.result);
    EXPECT_EQ(length, c.consumed);
    EXPECT_EQ(test::ToHex(std::span(out).first(room)), c.hex);
  }
  int32_t length = 1;
  uint32_t room = 0;
  EXPECT_EQ(QxUtf16ToMultiByte(437, text, &length, nullptr, &room, false), CodePageResult::Unsupported);
  EXPECT_EQ(QxGetCharMapForCodePage(65001), nullptr);
  // Bytes without a meaning become "?", but a lead byte at the very end is dropped.
  EXPECT_EQ(QxGetCharMapForCodePage(932)->BytesToWide("\x80\xFD\xA1\x82"), QX_WIDE("??\uFF61"));
}

// Relies on a default of Windows-1252, where byte 80 is the euro sign.
TEST(CodePage, DefaultIsWesternEuropeanHere) {
  EXPECT_EQ(CQX_WideString::FromCodePageText("\x80z"), QX_WIDE("\u20ACz"));
  EXPECT_EQ(CQX_ByteString::FromWideText(QX_WIDE("\u20AC\u4E00")), "\x80?");
}

}  // namespace
