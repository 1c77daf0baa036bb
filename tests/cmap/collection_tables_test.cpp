#include "cmap/tables/collection_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>

namespace {

std::u16string_view TextOf(const CollectionTables& tables, uint32_t cid) {
  const auto entry = std::ranges::find(tables.unicodeSupplements, cid, &PDF_CIDUnicodeSupplementEntry::cid);
  return entry != tables.unicodeSupplements.end() ? entry->units : u"";
}

bool IsSurrogatePair(std::u16string_view text) {
  return text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000;
}

TEST(CollectionTables, EachCidHasItsTextInOneTable) {
  struct Case {
    const CollectionTables& tables;
    size_t cmaps, cids, pairs, distinct_pairs, without_text;
    uint16_t mark;
    std::map<size_t, int> lengths;
  };
  const Case cases[] = {
      {kGB1Tables, 17, 30284, 6, 6, 0, 0xFFFF, {{2, 6}}},
      {kCNS1Tables, 27, 19179, 1732, 1732, 0, 0, {{2, 1732}}},
      {kJapan1Tables, 35, 23060, 388, 378, 0, 0, {{2, 1407}, {3, 244}, {4, 80}, {5, 12}, {6, 2}, {7, 2}, {8, 2}}},
      {kKorea1Tables, 13, 18352, 0, 0, 276, 0, {{1, 1}, {2, 404}, {3, 27}, {4, 105}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.cids);
    const auto supplements = row.tables.unicodeSupplements;
    EXPECT_EQ(row.tables.predefinedCMaps.size(), row.cmaps);
    ASSERT_EQ(row.tables.cidToUnicode.size(), row.cids);
    EXPECT_TRUE(std::ranges::is_sorted(supplements, {}, &PDF_CIDUnicodeSupplementEntry::cid));
    EXPECT_TRUE(std::ranges::is_sorted(row.tables.unicodeAlternates, {}, &PDF_CIDUnicodeAlternateEntry::cid));

    std::map<size_t, int> lengths;
    std::multiset<std::u16string_view> pairs;
    for (const auto& [cid, units] : supplements) {
      EXPECT_EQ(row.tables.cidToUnicode[cid], row.mark) << cid;
      ++lengths[units.size()];
      if (IsSurrogatePair(units))
        pairs.insert(units);
    }
    EXPECT_EQ(lengths, row.lengths);
    EXPECT_EQ(pairs.size(), row.pairs);
    EXPECT_EQ(std::set(pairs.begin(), pairs.end()).size(), row.distinct_pairs);
    EXPECT_EQ(size_t(std::ranges::count(row.tables.cidToUnicode, row.mark)), supplements.size() + row.without_text);
  }
}

TEST(CollectionTables, KnownTexts) {
  const std::pair<const CollectionTables*, std::map<uint32_t, std::u16string_view>> cases[] = {
      {&kGB1Tables, {{22047, u""}, {22048, u"\U00020087"}, {22075, u"\U000215D7"}, {22111, u"\U000241FE"}}},
      {&kCNS1Tables,
       {{14000, u"\U000200CC"},
        {14001, u""},
        {14270, u"\U0002F994"},
        {14662, u"\U0002FA1B"},
        {14898, u"\U00021903"},
        {15861, u"\U00020021"},
        {16303, u"\U0002DF3C"},
        {16820, u""},
        {18727, u"\U0002F840"},
        {19152, u"\U0002ADFF"}}},
      {&kJapan1Tables,
       {{7641, u"\U00028CDD"},
        {7665, u"\U0002F8ED"},
        {8061, u"0."},
        {8312, u"↓↑"},
        {8542, u"\U00020611"},
        {9806, u"1/10"},
        {10244, u"32"},
        {10765, u"00"},
        {10766, u""},
        {11883, u"オングストローム"},
        {11979, u"キロリツトル"},
        {12117, u"\\\\"},
        {13724, u"\U0002363A"},
        {15269, u"\U0002F9F4"},
        {20316, u"\U0002A61A"},
        {20960, u"。』"}}},
      {&kKorea1Tables,
       {{8207, u"(("},
        {8211, u""},
        {8282, u"\uFFFD"},
        {8297, u"1\u20DE"},
        {8306, u"[10]"},
        {8592, u"†††"},
        {8743, u"⊥\u0338"},
        {9272, u"[二十]"},
        {9313, u"土\u20DE"}}},
  };
  for (const auto& [tables, texts] : cases) {
    for (const auto& [cid, text] : texts)
      EXPECT_TRUE(TextOf(*tables, cid) == text) << cid;
  }
}

TEST(CollectionTables, CharactersOutsideTheBmpAreSpreadAsExpected) {
  std::array<int, 11> per_500_cids = {};
  for (const auto& entry : PDF_CNS1UnicodeSupplement)
    ++per_500_cids.at((entry.cid - 14000) / 500);
  EXPECT_EQ(per_500_cids, (std::array{143, 225, 194, 195, 99, 183, 141, 110, 134, 261, 47}));
  EXPECT_EQ(std::ranges::count(kCNS1Tables.cidToUnicode, 0xFFFD), 199);

  const auto in_japan1 = [](uint32_t first, uint32_t last) {
    return std::ranges::count_if(PDF_Japan1UnicodeSupplement, [&](auto& e) { return e.cid >= first && e.cid <= last; });
  };
  EXPECT_EQ(in_japan1(7641, 7839), 13);
  EXPECT_EQ(in_japan1(13357, 15443), 61);
  EXPECT_EQ(in_japan1(16816, 20316), 313);
}

TEST(CollectionTables, KoreanAlternatesAreTheLastUnitOfTheText) {
  EXPECT_EQ(kKorea1Tables.unicodeAlternates.size(), 529u);
  for (const auto& [cid, alternate] : kKorea1Tables.unicodeAlternates)
    EXPECT_EQ(alternate, TextOf(kKorea1Tables, cid).back()) << cid;
}

}  // namespace
