#include <gmock/gmock.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>

#include "content/font/font.h"
#include "content/page/generator/content_generator.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/generator/resource_naming.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/summed_position.h"
#include "content/page/objects/text_object.h"
#include "core/io/chunk_file_stream.h"
#include "core/io/memory_stream.h"
#include "core/platform/pause.h"
#include "tests/support/test_page.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::vector<std::string> NamesOf(const VUZE_ContentHolder& holder) {
  std::vector<std::string> names;
  for (const CQX_ByteString& name : holder.used_names())
    names.emplace_back(name.AsView());
  return names;
}

// Lines of words each placed by a move, in thousandths of a point: `lines` lines of the same moves, each ending with
// one back to its start and down by `leading`.
struct MovedWords {
  PreciseMatrix matrix;
  std::vector<int> words;
  int leading, lines;
};

// Each number, read again after thousands of others, reads as it did the first time, whatever the numbers kept
// in between; a sum of digits gives what a double's arithmetic gives; and a whole float is its own decimal.
TEST(ContentNumbers, ReadEachNumberByItsDigitsHoweverOftenAndAmongOthers) {
  std::vector<double> numbers, first;
  for (int i = 1; i < 5000; ++i)
    numbers.push_back(content::Decimal(i % 2 ? i * -0.137f : i * 0.0731f));
  for (const double number : numbers)
    first.push_back(content::ReadByDigits(number));
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t i = 0; i < numbers.size(); ++i)
      ASSERT_EQ(content::ReadByDigits(numbers[i]), first[i]) << numbers[i];
  }
  EXPECT_EQ(content::ReadByDigits(12.25), 12 + .2 + .1 * .1 * 5);
  EXPECT_EQ(content::ReadByDigits(-0.3), -(0.1 * 3));
  for (const float whole : {1.f, -3.f, 500.f, 9999999.f, 1e7f, 16777216.f, -2147483648.f})
    EXPECT_EQ(content::Decimal(whole), whole);
}

// A reader that adds up the digits of the shortest fixed notation one by one, which the library's reading matches for
// numbers of every length of digits, near powers of ten and two, and of every magnitude it reads so.
double ReadDigitsOfShortestNotation(double value) {
  std::array<char, 400> text;
  const char* end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ptr;
  double read = 0, weight = 1;
  for (const char* c = text.data(); c < end; ++c) {
    if (*c == '.') {
      weight = 0.1;
    } else if (*c != '-' && weight == 1) {
      read = read * 10 + (*c - '0');
    } else if (*c != '-') {
      read += weight * (*c - '0');
      weight *= 0.1;
    }
  }
  return value < 0 ? -read : read;
}

TEST(ContentNumbers, ReadByDigitsAsTheShortestNotationIsSummed) {
  std::vector<double> numbers = {
      0.1,  -0.3, 0.5,        0.25,      0.0009765625,      9.999999999999998, 0.09999999999999999,
      99.5, 1e-7, 123.456789, 1e14 + .5, 999999999999999.9, 0.3 - 1e-17,       2.675};
  std::mt19937_64 chance(29);
  for (int i = 0; i < 200000; ++i) {
    const int digits = static_cast<int>(chance() % 12) + 1;
    const double scale = std::pow(10.0, static_cast<int>(chance() % 10));
    const double decimal = static_cast<double>(chance() % 100000000000) / std::pow(10.0, digits);
    numbers.push_back((i % 2 ? -1 : 1) * decimal * (i % 3 ? 1 : scale));
    numbers.push_back(std::ldexp(static_cast<double>(chance() >> 11), -static_cast<int>(chance() % 60)));
    numbers.push_back(content::Decimal(std::bit_cast<float>(static_cast<uint32_t>(chance() % 0x5A000000))));
    numbers.push_back(std::nextafter(numbers[numbers.size() - 3], HUGE_VAL));
  }
  for (const double number : numbers) {
    if (number == std::trunc(number) || std::fabs(number) >= 1e15)
      continue;
    ASSERT_EQ(content::ReadByDigits(number), ReadDigitsOfShortestNotation(number)) << std::hexfloat << number;
  }
}

// A number of `digits` digits after the point, given as the integer of all its digits, as AppendFixed writes it: no
// zeros at the end of its fraction, and a point after a whole number too large for 32 bits.
std::string FixedNotation(uint64_t all_digits, int digits, bool negative) {
  std::string text = std::to_string(all_digits);
  if (all_digits == 0)
    return "0";
  text.insert(0, std::max(0, digits + 1 - static_cast<int>(text.size())), '0');
  text.insert(text.size() - digits, ".");
  while (text.back() == '0')
    text.pop_back();
  if (text.back() == '.' && std::stoull(text) <= uint64_t{std::numeric_limits<int32_t>::max()})
    text.pop_back();
  return negative && all_digits ? "-" + text : text;
}

TEST(ContentNumbers, AppendFixedWritesEachDigitOfTheRoundedNumber) {
  std::mt19937_64 chance(31);
  for (int i = 0; i < 100000; ++i) {
    const int digits = static_cast<int>(chance() % 10);
    const uint64_t all_digits = i < 1000 ? i : chance() % (uint64_t{1} << (chance() % 49 + 1));
    const bool negative = chance() % 2;
    const double value = (negative ? -1 : 1) * (static_cast<double>(all_digits) / std::pow(10.0, digits));
    CQX_ByteTextBuffer out;
    content::AppendFixed(out, value, digits);
    ASSERT_EQ(std::string(out.GetByteStringView()), FixedNotation(all_digits, digits, negative))
        << all_digits << " " << digits;
  }
}

TEST(MovesReachingLine, TakeBothKindsOfReaderWhereTheContentsMovesTookThem) {
  const MovedWords cases[] = {
      {{1, 0, 0, 1, 72.3, 760.15}, {53970, 28320, 65093, 43910, 56008, 57190}, 12700, 3},
      {{.9, 0, 0, .9, 10.3, 20.1}, {50000, 51328, 52656, 50249, 53071, 50415, 51494, 52573, 50664}, 8000, 2},
      {{.75, 0, 0, .75, 54.15, 700.07}, {31453, 31700, 31310, 35503, 54444}, 12350, 11},
      {{0, .75, -.75, 0, 600, 0}, {53970, 28320, 65093, 43910, 56008, 57190}, 12700, 7},
      // Only the doubles, which must move where the float lies at 0, as the start of a line does there.
      {{0, 1.1, -1.1, 0, 541.7, 0}, {39164, 43460, 63730, 41555, 51790, 25285}, 14300, 1},
      // Slanted: one coordinate of the floats takes both of the moves' numbers.
      {{1.1, 0, .297, 1.1, 0, 0}, {51350, 65244, 32109, 43630, 46771, 56989}, 12700, 11},
      {{1, .2, 0, 1, 300, 400}, {53970, 28320, 65093, 43910}, 12700, 9},
      {{.75, .0975, 0, .75, 54.15, 600.07}, {31453, 31700, 31310, 35503, 54444}, 12350, 6},
      // Turned: each coordinate takes both.
      {{.866025, .5, -.5, .866025, 150.7, 300.3}, {53970, 28320, 65093, 43910}, 12700, 9},
      {{.7, .2, -.15, .9, 40.25, 500}, {39164, 43460, 63730, 41555, 51790, 25285}, 14300, 5},
  };
  for (const MovedWords& words : cases) {
    const SummedLine from = SummedLine::At(words.matrix);
    SummedLine to = from;
    int down = 0;
    for (int line = 0; line < words.lines; ++line) {
      int back = 0;
      for (const int word : words.words) {
        to.Move(word / 1000.0, 0);
        back -= word;
      }
      to.Move(back / 1000.0, -words.leading / 1000.0);
      down -= words.leading;
    }
    // The way as one move, in exact decimals.
    const TextMove way{0, down / 1000.0, 3, 3};
    SummedLine in_one = from;
    in_one.Move(way.dx, way.dy);
    ASSERT_FALSE(in_one.single[4] == to.single[4] && in_one.single[5] == to.single[5] && in_one.moved_x == to.moved_x &&
                 in_one.moved_y == to.moved_y)
        << "one move reaches them";

    const std::optional<std::vector<TextMove>> moves = MovesReachingLine(from, to, way);
    ASSERT_TRUE(moves);
    // Four carry a float most of the way, three take it each unit further, and one takes the doubles there; under a
    // slant, for each coordinate in turn.
    const bool slanted = words.matrix.a != 0 && (words.matrix.b != 0 || words.matrix.c != 0);
    EXPECT_LE(moves->size(), 1 + (slanted ? 2 : 1) * (4 + 3 * 16 + 1u));
    EXPECT_EQ(moves->front().dx, way.dx);
    EXPECT_EQ(moves->front().dy, way.dy);
    SummedLine reached = from;
    for (const TextMove& move : *moves) {
      // Each is as it is written.
      EXPECT_EQ(content::RoundToDigits(move.dx, move.x_digits), move.dx);
      reached.Move(move.dx, move.dy);
    }
    EXPECT_EQ(reached.single[4], to.single[4]);
    EXPECT_EQ(reached.single[5], to.single[5]);
    // To the last bit, but where the sum is too small for a written number to reach it so.
    EXPECT_NEAR(reached.moved_x, to.moved_x, 1e-17);
    EXPECT_EQ(reached.moved_y, to.moved_y);
  }
  // A matrix that lays both coordinates on one line leaves no move that takes a float alone.
  const SummedLine flat = SummedLine::At({.5, .5, .5, .5, 150.7, 300.3});
  SummedLine to = flat;
  to.Move(53.97, 0);
  to.Move(-53.97, -12.7);
  EXPECT_FALSE(MovesReachingLine(flat, to, {0, -12.7, 3, 3}));
}

TEST(ContentGenerator, WritesOnlyWhatChanges) {
  const std::string box = "0 0 1 1 re f ";
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"10 20 30.1 40 re f*", "10 20 30.1 40 re f* "},
      {"0 0 m 9 0 l 0 0 l h 1 1 m 1 1 2 3 4 5 c 6 7 8 9 8 9 c b", "0 0 m 9 0 l h 1 1 m 2 3 4 5 v 6 7 8 9 y h B "},
      {"1 J [3 2] 0 d 2.0000001 w 0.004 G " + box + box, "0.004 G 1 J [3 2 ] 0 d 2 w " + box + box},
      {"0.0000123457 0 0 3000000000 0 0 cm " + box, "q 0.0000123457 0 0 3000000000. 0 0 cm " + box + "Q "},
      {"/I cs 1 sc " + box, "/I cs 1 scn " + box},
      {"BT /F1 9 Tf 1.5 2 Td (a\\)) Tj [(b) -120 (c) 5] TJ 0 -2 Td (d) Tj 0 0 Td (e) Tj ET",
       "BT 1.5 2 Td /F1 9 Tf (a\\))Tj [(b)-120(c)]TJ 0 -2 Td (d)Tj 0 0 Td (e)Tj ET "},
      // A rise is written as it was, so the run continues its line and the next line is moved to as before.
      {"BT /F1 9 Tf 20.1 780 Td (a) Tj 3 Ts (b) Tj 0 Ts 0 -7.2 Td (c) Tj 0 -7.2 Td (d) Tj ET",
       "BT 20.1 780 Td /F1 9 Tf (a)Tj 3 Ts (b)Tj 0 -7.2 Td 0 Ts (c)Tj 0 -7.2 Td (d)Tj ET "},
      // Adjustments are written where they were, and the reader places the run after them by its own widths.
      {"BT /F1 9 Tf 20 780 Td [(a) 35] TJ (b) Tj 0 -8 Td [-50 (c)] TJ [15.5] TJ (d) Tj 0 -8 Td (e) Tj ET",
       "BT 20 780 Td /F1 9 Tf (a)Tj [35(b)]TJ 0 -8 Td [-50(c)]TJ [15.5(d)]TJ 0 -8 Td (e)Tj ET "},
      // Under a CTM the text keeps its own numbers, so that readers sum its advances and moves as they did.
      {"1 0 0 1 10.5 -20 cm BT /F1 9 Tf 20 780 Td (a) Tj 0 -8.5 Td (b) Tj ET",
       "q 1 0 0 1 10.5 -20 cm\nBT 20 780 Td /F1 9 Tf (a)Tj 0 -8.5 Td (b)Tj ET Q "},
      // Numbers in a row stay apart, as readers add them one by one; the empty string between two is no text.
      {"BT /F1 9 Tf 20 780 Td [(a) -100 -50 (b) 30 () 40 (c)] TJ ET",
       "BT 20 780 Td /F1 9 Tf [(a)-100 -50(b)30 40(c)]TJ ET "},
      // Positions and matrices of more digits than a float holds keep them.
      {"0.0480000004 0 0 -0.0480000004 0 792 cm BT /F1 9 Tf 0.9659258263 0.2588190451 -0.2588190451 0.9659258263 "
       "153.1210022 21.28700066 Tm (a) Tj 0 -11.9552002 Td (b) Tj ET",
       "q 0.0480000004 0 0 -0.0480000004 0 792 cm\nBT 0.9659258263 0.2588190451 -0.2588190451 0.9659258263 "
       "153.1210022 21.28700066 Tm /F1 9 Tf (a)Tj 0 -11.9552002 Td (b)Tj ET Q "},
      {"1 2 3 4 0 0 cm BT /Gone 9 Tf 1 Tr (a) Tj ET", "q 1 2 3 4 0 0 cm\nBT /Gone 9 Tf 1 Tr (a)Tj ET Q "},
      {"BT /F1 9 Tf 7 Tr (a) Tj ET", "q BT 7 Tr 0 0 Td /F1 9 Tf (a)Tj ET Q "},
      {"0 0 5 5 re W n " + box + "q 0 0 m W* n " + box + "Q " + box,
       "q 0 0 5 5 re W n " + box + "q 0 0 m W n " + box + "Q " + box + "Q "},
      // The clip began before the sequence but ends inside it; the sequence must stay in one piece.
      {"q 0 0 5 5 re W n " + box + "/P BMC " + box + "Q " + box + "EMC",
       "q 0 0 5 5 re W n " + box + "Q /P BMC q 0 0 5 5 re W n " + box + "Q " + box + "EMC "},
      {"0 0 5 5 re W n /OC /A#20B BDC " + box + "EMC " + box,
       "q 0 0 5 5 re W n /OC /A#20B BDC " + box + "EMC " + box + "Q "},
      {"/T#20 <</K#23 [/N#23]>> BDC EMC", "/T#20 <</K#23[/N#23]>> BDC EMC "},
      // An inline image is written as it was given, whatever keys it gives twice.
      {"BI /Width 1 /H 1 /BPC 8 /CS /I2 /F /AHx ID 00 EI",
       "q 1 0 0 1 0 0 cm \nBI /Width 1 /H 1 /BPC 8 /CS /I2 /F /AHx ID 00 EI Q\n"},
      {"BI /W 2 /Width 1 /H 1 /H 1 /BPC 8 /CS /G /F /AHx ID 00 EI",
       "q 1 0 0 1 0 0 cm \nBI /W 2 /Width 1 /H 1 /H 1 /BPC 8 /CS /G /F /AHx ID 00 EI Q\n"},
  };
  const std::string resources = "/ColorSpace <</I [/Indexed /G 1 (ab)] /I2 [/Lab <<>>]>> /Properties <</A#20B <<>> >>";
  for (const auto& [content, expected] : cases)
    EXPECT_EQ(TestPage(content, resources).Regenerate(), expected) << content;
}

// mutool compares what goes on from a rectangle without a move with the path's last move, not with the rectangle's
// start: a lone move to the start before it makes each viewer draw what it read, also where they read it otherwise.
TEST(ContentGenerator, WritesWhatGoesOnFromARectangleAsEachViewerReadIt) {
  const struct {
    const char* content;
    const char* written;
  } kCases[] = {
      {"10 20 m 200 200 50 50 re 300 100 l 40 50 30 60 v b", "200 200 m 200 200 50 50 re 300 100 l 40 50 30 60 v h B "},
      {"10 20 m 200 200 50 50 re 300 20 l S", "200 200 200 200 m 200 200 50 50 200 200 50 50 re 300 200 300 20 l S "},
      {"10 20 m 200 200 50 50 re 10 20 30 30 40 40 c f",
       "200 200 200 200 m 200 200 50 50 200 200 50 50 re 200 200 30 30 40 40 10 20 30 30 40 40 c f "},
      {"10 20 m 200 200 50 50 re 0 0 10 10 re f", "200 200 50 50 re 0 0 10 10 re f "},
  };
  for (const auto& [content, written] : kCases)
    EXPECT_EQ(TestPage(content).Regenerate(), written) << content;
}

// Where its colour space gets a new name, an inline image is written again, with each key once and the value that
// viewers read: the last of a key given twice, and the full name's over the abbreviation's.
TEST(ContentGenerator, WritesAnInlineImageAgainWhereItsColorSpaceIsRenamed) {
  TestPage test("BI /W 1 /H 1 /BPC 8 /ColorSpace /P /CS /G /D [0 1] /D [1 0] /F /AHx ID 00 EI",
                "/ColorSpace <</P [/Indexed /G 1 (ab)]>>");
  test.page.SetResources(*test.Add("<<>>")->GetDict());
  EXPECT_EQ(test.Regenerate(), "q 1 0 0 1 0 0 cm \nBI /BPC 8 /CS/QXC1 /D[ 1 0] /F/AHx /H 1 /W 1 ID\n00>\nEI  Q\n");
}

TEST(ContentGenerator, ReusesOnlyExtGStatesThatChangeNothingElse) {
  TestPage test(
      "/Wide gs 1 w 0 0 1 1 re f /Both gs 0 0 1 1 re f /Knock gs 0 0 1 1 re f",
      "/ExtGState <</Wide <</ca 0.5 /LW 9>> /Dashed <</ca 0.5 /D [[1] 0]>> /Half <</Type /ExtGState /ca 0.5>> "
      "/Both <</CA 0.5 /ML 10>> /Knock <</TK false /FL 1>> /QXE1 1>>");
  EXPECT_EQ(test.Regenerate(), "/Half gs 0 0 1 1 re f /QXE2 gs 0 0 1 1 re f /QXE3 gs 0 0 1 1 re f ");
  const VUZE_Dictionary& made = *test.page.resources()->GetDict("ExtGState")->GetDict("QXE3");
  EXPECT_TRUE(made.IsIdentical(
      test.Parse("<</BM/Normal /CA 0.5 /ca 0.5 /AIS false /TR2/Default /TK false /OP false /op false /OPM 0>>").get()));
}

// Where no soft mask is in force, a dictionary made anew sets none, which would clear one that the content is drawn
// under; where one is, it sets None.
TEST(ContentGenerator, SetsASoftMaskToNoneOnlyWhereOneIsInForce) {
  TestPage test("q /Mask gs 0 0 1 1 re f Q /Half gs 0 0 1 1 re f",
                "/ExtGState <</Mask <</SMask <</S /Luminosity /G 5 0 R>> >> /Half <</ca 0.5>> >>",
                {StreamObject("/Subtype /Form /BBox [0 0 1 1] /Group <</S /Transparency>>", "1 g 0 0 1 1 re f")});
  EXPECT_EQ(test.Regenerate(), "/Mask gs 0 0 1 1 re f /QXE1 gs 0 0 1 1 re f ");
  EXPECT_EQ(test.page.resources()->GetDict("ExtGState")->GetDict("QXE1")->GetStringView("SMask"), "None");
}

TEST(ContentGenerator, EntersAndRecordsExactlyTheResourcesInUse) {
  TestPage test("/Unused gs /OC /L BDC /C cs /P scn BT /F1 1 Tf (a) Tj ET /S sh /Fm Do EMC",
                "/Properties <</L <<>> >> /ColorSpace <</C [/Pattern /G]>> /Pattern <</P <</PatternType 2>> >> "
                "/Shading <</S <</ShadingType 2 /ColorSpace /G>> >> /XObject <</Fm 5 0 R>>",
                {StreamObject("/Subtype /Form", "")});
  EXPECT_TRUE(test.page.used_names().contains("Unused"));
  test.page.SetResources(*test.Add("<</Font <</QXF1 null>> >>")->GetDict());
  test.Regenerate();
  EXPECT_THAT(NamesOf(test.page), ElementsAre("QXC1", "QXF2", "QXP1", "QXS1", "QXX1"));
  EXPECT_EQ(test.page.dict()->GetDict("Resources")->GetDict("XObject")->GetRefObjNum("QXX1"), 5u);
  test.page.ParseAll({}, true);
  EXPECT_FALSE(test.page.issues.missing_resource);
}

TEST(ContentGenerator, NamesTheResourcesOfALargeHolderByAFreePrefix) {
  TestPage test("", "/XObject <</Im0 1 /QXX0a 1>>");
  for (int i = 0; i < 5000; ++i)
    test.page.Append(std::make_unique<VUZE_EmptyObject>());
  VUZE_Object& first = *test.Add("<<>>");
  EXPECT_EQ(PDF_ResourceName(test.page, first, ResourceType::XObject), "QXX1");
  EXPECT_EQ(PDF_ResourceName(test.page, *test.Add("<<>>"), ResourceType::XObject), "QXX11");
  EXPECT_EQ(PDF_ResourceName(test.page, first, ResourceType::XObject), "QXX1");
}

TEST(ContentGenerator, WritesObjectsMadeByHand) {
  TestPage test("");
  test.page.dict()->SetAt("PieceInfo", PDF_NewDictionary());
  for (const float y : {10.0f, 20.0f}) {
    auto text = std::make_unique<VUZE_TextObject>();
    text->text_state.SetFont(VUZE_Font::StandardFont(&test.Document(), "Courier"));
    text->SetTextBytes("Hi");
    text->MoveTo(5, y);
    test.page.Append(std::move(text));
  }
  EXPECT_EQ(test.Regenerate(), "BT 5 10 Td /QXF1 1 Tf (Hi)Tj ET BT 5 20 Td /QXF1 1 Tf (Hi)Tj ET ");
  EXPECT_EQ(test.page.resources()->GetDict("Font")->GetDict("QXF1")->GetString("BaseFont"), "Courier");
  const CQX_ByteString date = test.page.dict()->GetString("LastModified");
  EXPECT_TRUE(date.size() == 23 && date.StartsWith("D:20") && date.EndsWith("+00'00'")) << date.c_str();
}

TEST(ContentGenerator, SpoolsADetachedFormWithPauses) {
  std::string content;
  for (int i = 0; i < 6000; ++i)
    content += "0 0 1 1 re f ";
  TestPage test("/Fm Do", "/XObject <</Fm 5 0 R>>", {StreamObject("/Subtype /Form /Matrix [2 0 0 2 0 0]", content)});
  test.Document().ChunkStore() = std::make_shared<CQX_ChunkStore>(QxCreateMemoryStream(false), 4096);
  VUZE_FormXObject& form = *test.At<VUZE_FormObject>(0).form;
  ASSERT_TRUE(form.DetachStream());
  VUZE_ContentGenerator generator(&form);
  EXPECT_EQ(generator.Continue(), GeneratorStatus::Failed);
  ASSERT_TRUE(generator.Start());
  CQX_Pause always;
  int calls = 1;
  while (generator.Continue(&always) == GeneratorStatus::ToBeContinued)
    ++calls;
  EXPECT_EQ(calls, 6000);
  EXPECT_EQ(generator.Continue(), GeneratorStatus::Done);

  EXPECT_FALSE(form.form_stream()->IsInMemory());
  const std::string written = StreamText(form.form_stream());
  EXPECT_TRUE(written.starts_with("0.5 0 0 0.5 0 0 cm q 0 g 0 G 0 J [] 0 d 0 j 1 w 10 M ") &&
              written.ends_with("f Q  Q"));
  EXPECT_EQ(StreamText(test.Stream(5)), content);
  EXPECT_THAT(test.Regenerate(), HasSubstr("/QXX1 Do"));
}

// Long content is deflated as it is written rather than held whole, and the file is the same as when the writer
// deflates it; short content is left for the writer.
TEST(ContentGenerator, DeflatesLongContentAsItIsWritten) {
  std::string content;
  for (int i = 0; i < 8000; ++i)
    content += "0 0 1 " + std::to_string(i % 97) + " re f ";
  TestPage test(content);
  const std::string written = test.Regenerate();
  VUZE_Stream& stream = *test.page.dict()->GetStream("Contents");
  EXPECT_EQ(stream.GetDict()->GetStringView("Filter"), "FlateDecode");
  EXPECT_LT(stream.GetRawSize(), std::ssize(written) / 4);
  const std::string saved = test.Save();
  ASSERT_TRUE(stream.SetData(std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size())));
  EXPECT_FALSE(stream.GetDict()->KeyExist("Filter"));
  const auto without_id = [](std::string file) { return file.erase(file.rfind("/ID")); };
  EXPECT_EQ(without_id(saved), without_id(test.Save()));

  TestPage short_page("0 0 1 1 re f");
  EXPECT_EQ(short_page.Regenerate(), "0 0 1 1 re f ");
  EXPECT_FALSE(short_page.page.dict()->GetStream("Contents")->GetDict()->KeyExist("Filter"));
}

TEST(ContentGenerator, FailsWithoutAPlaceForTheContent) {
  TestPage test("0 0 1 1 re f");
  test.page.dict()->SetAtInteger("Contents", 1);
  EXPECT_FALSE(VUZE_ContentGenerator(&test.page).GenerateAll());
  EXPECT_FALSE(VUZE_ContentGenerator(static_cast<VUZE_Page*>(nullptr)).Start());
}

TEST(ContentGenerator, KeepsEndlessClipsShallowAndLinear) {
  constexpr size_t kClips = 20000;
  std::string content;
  for (size_t i = 0; i < kClips; ++i)
    content += "0 0 9 9 re W n ";
  for (size_t i = 0; i < 100; ++i)
    content += "q 0 0 5 5 re W n 0 0 1 1 re f Q ";
  const std::string written = TestPage(content).Regenerate();
  EXPECT_LT(written.size(), 3 * content.size());
  EXPECT_LT(std::ranges::count(written, 'q'), 150);
}

}  // namespace
