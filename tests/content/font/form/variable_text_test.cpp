#include <gtest/gtest.h>

#include <random>

#include "core/text/wide_string.h"
#include "tests/content/font/form/fixed_pitch_provider.h"

namespace {

// The text in UTF-8, with "\n" between sections and `wrap` between the lines of one.
std::string ReadBack(VUZE_VariableText& text, const char* wrap = "|") {
  std::string result;
  VUZE_VariableText_Iterator& iterator = text.Iterator();
  for (iterator.MoveToIndex(0); iterator.NextWord();) {
    if (const std::optional<CPVT_WordRecord> word = iterator.ReadWord())
      result += CQX_WideString(word->character).EncodeUTF8().c_str();
    else
      result += iterator.Place().line == 0 ? "\n" : wrap;
  }
  return result;
}

PointF OriginAt(VUZE_VariableText& text, int index) {
  // Index 0 is the place before the first character, so character n is read at index n + 1. A
  // section break takes an index too: in "ab\ncdef", c is character 3. The index must not be that
  // of a break, for which value() throws.
  text.Iterator().MoveToIndex(index + 1);
  return text.Iterator().ReadWord().value().origin;
}

TEST(VariableText, BreaksLinesWhereTheScriptAllows) {
  // Four characters, 20 wide, fit in 21. In "abc$12" the $ stays with its number, and the
  // ideographic full stop may not begin a line, so it takes the character before it along. A
  // return and line feed make one break, and a tab turns into a space.
  const std::pair<const char*, const char*> kCases[] = {
      {"ab cde", "ab |cde"}, {"abcdefghi", "abcd|efgh|i"}, {"ab(cd)", "ab|(cd)"},
      {"a( bc", "a|( bc"},   {"abc$12", "abc|$12"},        {"a b-cd", "a |b-cd"},
      {"a!bcd", "a!|bcd"},   {"a日本語。", "a日本|語。"},  {"a\r\nb\n\nc\td", "a\nb\n\nc d"},
  };
  for (const auto& [value, lines] : kCases) {
    FixedPitchText text(21);
    text.Show(CQX_WideString::FromUTF8Text(value));
    EXPECT_EQ(ReadBack(text), lines);
  }
}

TEST(VariableText, PlacesWordsByAlignmentCombAndStyle) {
  FixedPitchText text(50);
  text.SetAlignment(TextAlignment::Right);
  text.Show(QX_WIDE("ab\ncdef"));
  // "ab" is 10 wide and ends at the right edge, 150, so it starts at 140; its baseline is 200 - 8
  // = 192. "cdef" is 20 wide and one line lower.
  EXPECT_EQ(OriginAt(text, 0), (PointF{140, 192}));
  EXPECT_EQ(OriginAt(text, 3), (PointF{130, 182}));
  EXPECT_EQ(text.ContentRect(), CQX_RectF(130, 150, 180, 200));

  text.SetMultiLine(false);
  text.SetCombCells(5);
  text.Show(QX_WIDE("a\nb"));
  // Five cells of 10 share the width of 50. The line break is dropped in single-line text, and
  // right alignment puts the two characters in the last two cells, from 130 and 140, each centred
  // with (10 - 5) / 2 = 2.5 to its left.
  EXPECT_EQ(OriginAt(text, 0), (PointF{132.5f, 192}));
  EXPECT_EQ(OriginAt(text, 1), (PointF{142.5f, 192}));
  text.Show(QX_WIDE("abcdefg"));
  EXPECT_EQ(ReadBack(text), "abcde");

  FixedPitchText rich(50);
  rich.SetRichText(true);
  const CPVT_SectionStyle indented = {.line_leading = 4, .line_indent = 3};
  CPVT_WordStyle style = {.font_size = 20, .char_space = 2, .horizontal_scale = 50};
  rich.LoadText(QX_WIDE("x"), 1, &indented, &style);
  style.script = ScriptType::Superscript;
  rich.InsertChar(rich.LastPlace(), '2', 1, &style);
  rich.LayoutAll();
  // x starts at 100 + 3 for the indent, and its baseline is 200 - 4 - 16 = 180, with 16 the ascent
  // at size 20. Its advance is half of 10 + 2, because the scale of 50 applies to the spacing too,
  // so the next character is at 103 + 6 = 109. The superscript stands 8 higher.
  EXPECT_EQ(OriginAt(rich, 0), (PointF{103, 180}));
  EXPECT_EQ(OriginAt(rich, 1), (PointF{109, 188}));
}

// Words of one style share it; writing one word's style leaves its neighbours' alone.
TEST(VariableText, AWordsStyleChangesAlone) {
  FixedPitchText rich(200);
  rich.SetRichText(true);
  const CPVT_WordStyle style = {.font_size = 10, .horizontal_scale = 100};
  rich.LoadText(QX_WIDE("abc"), 1, nullptr, &style);
  VUZE_VariableText_Iterator& iterator = rich.Iterator();
  iterator.MoveToIndex(2);
  // This is a copy; the text changes only when WriteWord puts it back, and the origins only after
  // the next layout.
  CPVT_WordRecord word = iterator.ReadWord().value();
  word.style.font_size = 20;
  ASSERT_TRUE(iterator.WriteWord(word));
  rich.LayoutAll();
  std::vector<float> sizes;
  for (iterator.MoveToIndex(0); iterator.NextWord();)
    sizes.push_back(iterator.ReadWord().value().style.font_size);
  EXPECT_EQ(sizes, (std::vector<float>{10, 20, 10}));
  EXPECT_EQ(OriginAt(rich, 2).x - OriginAt(rich, 1).x, 10);
}

TEST(VariableText, TheAutomaticSizeIsTheLargestThatFits) {
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    FixedPitchText text(40 + random() % 200, 20 + random() % 60);
    text.SetMultiLine(round % 2);
    text.SetWordWrap(round % 2);
    text.SetAutoFontSize(true);
    CQX_WideString value;
    for (size_t length = 1 + random() % (round % 2 ? 60 : 20); length > 0; --length)
      value += QX_WIDE("abc ")[random() % 4];
    text.Show(value);
    // The lambda holds a reference to the text, so the second call measures the enlarged layout.
    // The small margin absorbs float rounding.
    const auto fits = [&] {
      return text.ContentRect().Width() < text.Plate().Width() + 0.001f &&
             text.ContentRect().Height() < text.Plate().Height() + 0.001f;
    };
    ASSERT_TRUE(fits()) << round;
    // Multi-line text can stop at 12 with room to spare, so a larger size would prove nothing
    // here.
    if (text.IsMultiLine() && text.FontSize() == 12)
      continue;
    // With automatic sizing still on, the next layout would choose its own size again.
    text.SetAutoFontSize(false);
    text.SetFontSize(text.FontSize() + 0.05f);
    text.LayoutAll();
    ASSERT_FALSE(fits()) << round;
  }
}

void CheckPlaces(VUZE_VariableText& text) {
  std::vector<CPVT_Place> places = {text.FirstPlace()};
  while (places.back() != text.LastPlace())
    places.push_back(text.NextPlace(places.back()));
  int index = 0;
  for (size_t i = 1; i < places.size(); ++i) {
    ASSERT_EQ(text.PrevPlace(places[i]), places[i - 1]);
    // The start of a wrapped line shares its index with the end of the line before. In "ab |cde"
    // the places after the space and before c both have index 3, and IndexToPlace returns the
    // earlier one.
    const bool starts_wrapped_line = places[i].word < 0 && places[i].line > 0;
    index += !starts_wrapped_line;
    ASSERT_EQ(text.PlaceToIndex(places[i]), index);
    ASSERT_EQ(text.IndexToPlace(index), places[i - starts_wrapped_line]);
    text.Iterator().MoveTo(places[i]);
    if (const std::optional<CPVT_WordRecord> word = text.Iterator().ReadWord()) {
      // A character is 5 wide, so 4 to the right of its origin is past its middle, and a hit there
      // means the place after it.
      const PointF right_half = {word->origin.x + 4, word->origin.y};
      ASSERT_EQ(text.PlaceAtPoint(right_half), places[i]);
      if (const CPVT_Place below = text.PlaceBelow(places[i], right_half); below != places[i]) {
        // The way back works even if the lower line is shorter, because the original point is
        // passed again and not the place reached.
        ASSERT_EQ(text.PlaceAbove(below, right_half), places[i]);
      }
    }
  }
  ASSERT_EQ(index, text.TotalWords());
}

TEST(VariableText, RandomEditsAgreeWithAString) {
  constexpr size_t kLimit = 40;
  std::mt19937 random(5);
  FixedPitchText text(31);
  text.SetMaxChars(kLimit);
  std::string model;
  for (int step = 0; step < 1500; ++step) {
    const size_t at = random() % (model.size() + 1);
    CPVT_Place place = text.IndexToPlace(at);
    // The start of a wrapped line is the same position as the end of the line before.
    if (const CPVT_Place next = text.NextPlace(place); next.word < 0 && next.line > 0)
      place = next;
    size_t caret = at;
    // Five cases in eight insert, so the text keeps growing to its limit and the limit gets
    // tested.
    switch (random() % 8) {
      case 0: {
        const size_t end = std::min<size_t>(at + random() % 9, model.size());
        place = text.DeleteRange({place, text.IndexToPlace(end)});
        model.erase(at, end - at);
        break;
      }
      case 1:
        place = text.DeleteChar(place);
        // At the end of the text both sides do nothing: erase accepts a position equal to the
        // size.
        model.erase(at, 1);
        break;
      case 2:
        place = text.DeleteCharBefore(place);
        if (at > 0)
          model.erase(--caret, 1);
        break;
      default:
        const std::string added = {"ab \n"[random() % 4], "cde "[random() % 4]};
        place = text.InsertText(place, CQX_WideString::FromUTF8Text(added), 1);
        // Only what fits goes in: with 39 characters present, one of the two is added and the
        // caret moves by one.
        caret += std::min(added.size(), kLimit - model.size());
        model.insert(at, added, 0, caret - at);
    }
    text.LayoutAll();
    ASSERT_EQ(ReadBack(text, ""), model) << step;
    ASSERT_EQ(text.PlaceToIndex(place), static_cast<int>(caret)) << step;
    // An ASSERT inside CheckPlaces leaves only that function; this wrapper makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(CheckPlaces(text)) << model;
  }
}

}  // namespace
