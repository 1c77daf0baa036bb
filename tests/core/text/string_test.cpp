/*
 * Checks the byte and wide strings, whose copies share buffers until one is edited. A random run
 * applies the same edits to strings and to standard strings and compares them after each step,
 * with allocations failing at several rates. The smaller tests then fix what that comparison
 * cannot show: buffer sharing and growth, embedded zeros, case folding, byte order and hash
 * values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/text_hash.h"
#include "core/text/wide_string.h"
#include "tests/support/failing_heap.h"

namespace {

using namespace std::string_view_literals;

// A few strings that share buffers, each beside a standard string that is edited the same way.
template <class String>
class StringModel {
 public:
  using Char = typename String::value_type;
  using Model = std::basic_string<Char>;

  void Run(test::FailingHeap& heap) {
    for (int step = 0; step < 20000; ++step) {
      const int target = dice_.Between(0, kCount - 1);
      const int source = dice_.Between(0, kCount - 1);
      // Target and source may be the same string, which tests edits that read from their own
      // buffer. The model of the source is copied first, so that its edit does not suffer from the
      // same overlap.
      Edit(strings_[target], models_[target], strings_[source], Model(models_[source]));
      if (heap.TakeFailure() || models_[target].size() > 200) {
        // After a failed allocation the string may be empty or fully edited, but nothing in
        // between. Both sides then start again from empty, which also keeps the texts short.
        ASSERT_TRUE(strings_[target].IsEmpty() || strings_[target] == models_[target]) << step;
        strings_[target].Empty();
        models_[target].clear();
      }
      // Looks at the bystanders too: an edit that wrote into a shared buffer would change a string
      // that was not the target.
      for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(strings_[i].c_str() == models_[i] && strings_[i].size() == models_[i].size()) << step;
        ASSERT_EQ(strings_[i] <=> strings_[target], models_[i] <=> models_[target]);
      }
      // For an empty needle a standard string reports a position but Find reports -1, so the
      // expectation is set to npos, which becomes -1 as an int.
      const size_t found = models_[source].empty() ? Model::npos : models_[target].find(models_[source], 1);
      ASSERT_EQ(strings_[target].Find(strings_[source], 1), static_cast<int>(found));
    }
  }

 private:
  static constexpr int kCount = 3;

  // Mirrors how out-of-range parts are treated: the start is pulled into the text and a negative
  // count means nothing. Part("abc", -2, 5) is "abc".
  static Model Part(const Model& text, int first, int count) {
    return text.substr(std::min<size_t>(std::max(first, 0), text.size()), std::max(count, 0));
  }

  // `other` may be `string` itself.
  void Edit(String& string, Model& model, const String& other, const Model& other_model) {
    const int length = static_cast<int>(model.size());
    // Reaches two past either end, so that out-of-range positions are tried as well.
    const int index = dice_.Between(-2, length + 2);
    const int count = dice_.Between(-1, 12);
    // So few different characters make hits common in the searches, removals and replacements.
    const Char unit = static_cast<Char>("abA\xE9"[dice_.Between(0, 3)]);
    const size_t place = std::clamp(index, 0, length);
    switch (dice_.Between(0, 11)) {
      case 0:
        string = other;
        model = other_model;
        break;
      case 1:
        string = other.AsView().Mid(index, count);
        model = Part(other_model, index, count);
        break;
      case 2:
        string = other.Right(count);
        model = Part(other_model, static_cast<int>(other_model.size()) - count, count);
        break;
      case 3:
        string += other;
        model += other_model;
        break;
      case 4:
        string += unit;
        model += unit;
        break;
      case 5:
        string.Insert(index, unit);
        model.insert(place, 1, unit);
        break;
      case 6:
        string.Delete(index, count);
        model.erase(place, std::max(count, 0));
        break;
      case 7:
        string.Remove(unit);
        std::erase(model, unit);
        break;
      case 8:
        string.SetAt(index, unit);
        if (index >= 0 && index < length)
          model[index] = unit;
        break;
      case 9:
        // Both arguments can be views into the string that is being changed.
        string.Replace(other.AsView().Left(2), other.AsView().Mid(1, count));
        ReplaceAll(model, Part(other_model, 0, 2), Part(other_model, 1, count));
        break;
      case 10:
        string = other + unit;
        model = other_model + unit;
        break;
      default:
        // Reserving, even with a negative count, must not change the text, so the model stays as
        // it is.
        string.Reserve(index);
    }
  }

  static void ReplaceAll(Model& text, const Model& from, const Model& to) {
    // Goes on after the inserted text, so replacing "a" by "ba" does not find its own result
    // again. An empty pattern changes nothing.
    for (size_t at = text.find(from); !from.empty() && at != Model::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }

  test::Dice dice_;
  String strings_[kCount];
  Model models_[kCount];
};

TEST(Strings, AgreeWithStandardStrings) {
  for (const unsigned rate : test::kFailureRates) {
    test::FailingHeap heap(rate);
    StringModel<CQX_ByteString>().Run(heap);
    StringModel<CQX_WideString>().Run(heap);
  }
}

TEST(Strings, ShareBuffersAndGrowByHalf) {
  CQX_ByteString bytes(std::string(100, 'x'));
  EXPECT_EQ(bytes.Mid(0, 100).c_str(), bytes.c_str());
  // Appending asks for half as much again as the old length, or the exact need if that is more:
  // 100 + 50 = 150 covers 103, but 103 + 51 = 154 falls short of 183.
  EXPECT_EQ((bytes += "abc").GetCapacity(), 150);
  EXPECT_EQ((bytes += std::string(80, 'y')).GetCapacity(), 183);

  CQX_WideString wide;
  std::vector<int> capacities;
  while (wide.GetLength() < 7)
    capacities.push_back((wide += QX_WIDE('a')).GetCapacity());
  EXPECT_EQ(capacities, (std::vector{1, 3, 3, 4, 6, 6, 9}));
}

TEST(Strings, TreatAnEmptiedBufferAsNoBuffer) {
  CQX_WideString emptied(QX_WIDE("a"));
  emptied.Delete(0);
  EXPECT_EQ(CQX_WideString().Compare(emptied), 0);
  EXPECT_EQ(emptied, static_cast<const QxWChar*>(nullptr));
  EXPECT_EQ(*CQX_WideString().c_str(), 0);
  // The zero is a character of the string here, not its end.
  EXPECT_EQ(CQX_WideString(QxWChar{0}).GetLength(), 1);
}

TEST(Strings, SomeSearchesEndAtAZeroUnit) {
  const CQX_ByteString bytes("A\0Bc"sv);
  // The search for a single byte stops at the zero unless it starts behind it, while the search
  // for byte text passes over it. On wide strings the text search stops there too.
  EXPECT_EQ(bytes.Find('c'), -1);
  EXPECT_EQ(bytes.Find('c', 2), 3);
  EXPECT_EQ(bytes.Find("Bc"), 2);
  EXPECT_EQ(bytes.Find("A", -1), -1);
  EXPECT_EQ(bytes.ReverseFind('B'), 2);
  // The terminator itself can be found, at the index equal to the length.
  EXPECT_EQ(CQX_ByteString("ab").Find('\0'), 2);
  EXPECT_EQ(CQX_WideString(QX_WIDE("A\0Bc"), 4).Find(QX_WIDE("Bc")), -1);
  EXPECT_EQ(QxMemSearch(bytes.Bytes().data(), 4, bytes.Bytes().data() + 1, 2), bytes.Bytes().data() + 1);
}

TEST(Strings, LendTheirBufferWithoutTouchingCopies) {
  const CQX_ByteString first("abc");
  CQX_ByteString second = first;
  // Asking for the buffer must first part it from `first`, which still shares it.
  std::memset(second.GetBuffer(5) + 1, 'x', 4);
  // A length beyond the room is cut to the five units asked for.
  second.ReleaseBuffer(1000);
  EXPECT_EQ(second, "axxxx");
  second.GetBuffer(0)[2] = '\0';
  // Without a length the text ends at the first zero, which was just put at index 2.
  second.ReleaseBuffer();
  EXPECT_EQ(second, "ax");
  EXPECT_EQ(first, "abc");
}

TEST(Strings, FoldOnlyAsciiLetters) {
  CQX_WideString text(QX_WIDE("aZ\u00C9["));
  EXPECT_EQ(text.CompareIgnoringCase(QX_WIDE("Az\u00C9[")), 0);
  EXPECT_EQ(text.CompareIgnoringCase(QX_WIDE("Az\u00E9[")), -1);
  // Folding goes to lower case: 'z' (7A) is above '_' (5F), whereas 'Z' (5A) would be below it.
  EXPECT_EQ(text.CompareIgnoringCase(QX_WIDE("A_")), 1);
  text.MakeLower();
  EXPECT_EQ(text, QX_WIDE("az\u00C9["));
  // The two differ by 0x20 just as a letter's two cases do, so a fold without a range check would
  // call them equal.
  EXPECT_FALSE(CQX_ByteString("[").EqualIgnoringCase("{"));
}

TEST(WideString, TrimsAndConvertsByteOrder) {
  const CQX_WideString padded(QX_WIDE("\t a b\0\r\n"), 8);
  CQX_WideString text = padded;
  // The zero unit counts as blank here, so the end is trimmed back to the "b".
  text.TrimRight();
  text.TrimLeft();
  EXPECT_EQ(text, QX_WIDE("a b"));
  EXPECT_EQ(padded.GetLength(), 8);

  const QxWChar unterminated[] = {0x4100, 0x4200};
  EXPECT_EQ(CQX_WideString::FromBigEndianUTF16(unterminated, 2), QX_WIDE("AB"));
  EXPECT_EQ(CQX_WideString::FromLittleEndianUTF16(unterminated, 2), QX_WIDE("\u4100\u4200"));
  // The reading stops at the terminator although nine units are allowed.
  EXPECT_EQ(CQX_WideString::FromLittleEndianUTF16(QX_WIDE("a"), 9), QX_WIDE("a"));
}

TEST(TextCodes, HaveTheirKnownValues) {
  // Takes up to four bytes from the index, highest first, and fills up with zeros: 42 43 00 00.
  EXPECT_EQ(CQX_ByteString("ABC").GetTag(1), 0x42430000u);
  EXPECT_EQ(CQX_ByteString("ABC").GetTag(3), 0u);
  // A length of -1 means up to the terminator. The byte is sign-extended, so FF enters the hash as
  // FFFFFFFF.
  EXPECT_EQ(QxHashByteText("\xFF", -1), 0xFFFFFFFFu);
  // The last argument folds to lower case before hashing.
  EXPECT_EQ(QxHashByteText("Ab", 2, true), 'a' * 31u + 'b');
  EXPECT_EQ(QxHashWideText(QX_WIDE("A\uFFFF"), -1), 'A' * 1313u + 0xFFFF);
}

}  // namespace
