/*
 * Checks how the character maps of PDF fonts cut byte strings into codes, how they turn codes into
 * CIDs and Unicode text, and how a data package supplies tables that a cache lacks. Maps come from
 * the registry's shared cache by name, from text wrapped in a PDF stream, or from a package
 * written by the test itself. Expected values come from the installed Adobe files, from a painted
 * array or from cases worked by hand. The package test has a cache of its own, because its result
 * depends on what that cache has already requested and when it is flushed.
 */
#include "content/font/cmap/cmap.h"

#include <zlib.h>

#include <cstdlib>
#include <random>

#include "content/font/cmap/cid_to_unicode_map.h"
#include "content/font/cmap/to_unicode_map.h"
#include "content/font/font_registry.h"
#include "document/module_manager.h"
#include "tests/content/font/font_fixture.h"

namespace {

class CMapTest : public FontTest {
 protected:
  static VUZE_CMapCache& Cache() { return VUZE_FontRegistry::Get().GetCMapCache(); }

  // The text becomes the stream's data and the entries join its dictionary, so a test can put a
  // key such as /WMode in either place.
  VUZE_CMap Embedded(const std::string& text, const std::string& entries = "") {
    VUZE_CMap cmap;
    cmap.LoadEmbedded(*Open({StreamObject(entries, text)}).Stream(5));
    return cmap;
  }

  static VUZE_ToUnicodeMap ToUnicode(const std::string& text, bool one_byte = false) {
    using CodeSize = VUZE_ToUnicodeMap::CodeSize;
    return VUZE_ToUnicodeMap::Load(text, one_byte ? CodeSize::OneByte : CodeSize::Any, Cache());
  }
};

// GetNextCode moves the offset past the bytes it took, so the loop ends only if a damaged byte is
// consumed too. CountCodes must reach the same number for the same bytes.
std::vector<uint32_t> Split(const VUZE_CMap& cmap, const char* hex) {
  const std::string bytes = test::AsText(test::FromHex(hex));
  std::vector<uint32_t> codes;
  for (size_t offset = 0; offset < bytes.size();)
    codes.push_back(cmap.GetCodespace().GetNextCode(bytes, offset));
  EXPECT_EQ(cmap.GetCodespace().CountCodes(bytes), codes.size());
  return codes;
}

// Lays the code out high byte first and leaves the rest of the buffer zero, so the map must find
// the length itself: 0x8140 becomes 81 40 00 and so on, and the offset must stop at 2. A length
// above 4 would shift the 32-bit code too far.
bool Handles(const VUZE_CMap& cmap, uint32_t code, size_t length, uint32_t cid) {
  char bytes[8] = {};
  for (size_t index = 0; index < length; ++index)
    bytes[index] = static_cast<char>(code >> 8 * (length - 1 - index));
  size_t offset = 0;
  return cmap.GetCodespace().GetNextCode({bytes, sizeof bytes}, offset) == code && offset == length &&
         cmap.GetCodespace().CodeLength(code) == length && cmap.CIDFromCode(code) == cid;
}

// Checks both ends of each line "<first> [<last>] cid" in the CID sections of one of Adobe's files.
int CheckAgainstFile(const VUZE_CMap& cmap, const std::string& text) {
  int lines = 0;
  // The search matches begincidchar and begincidrange alike; the line shape tells them apart
  // further down.
  for (size_t section = text.find(" begincid"); section != text.npos; section = text.find(" begincid", section + 1)) {
    for (const char* line = text.c_str() + text.find('\n', section) + 1; *line == '<'; ++lines) {
      char* end = nullptr;
      const uint32_t first = std::strtoul(line + 1, &end, 16);
      // strtoul stops at the closing bracket, so the distance counts hex digits: the four of
      // <8140> make two bytes. Leading zeros count, which the value alone would lose.
      const size_t length = (end - line - 1) / 2;
      // For a range, end moves on to the second closing bracket; for a single code it stays at the
      // first. Either way the CID starts right after it.
      const uint32_t last = end[2] == '<' ? std::strtoul(end + 3, &end, 16) : first;
      const uint32_t cid = std::strtoul(end + 1, &end, 10);
      // A range counts up from its CID, so <20> <7e> 1 must give 0x7E the CID 1 + 94 = 95.
      if (!Handles(cmap, first, length, cid) || !Handles(cmap, last, length, cid + last - first)) {
        ADD_FAILURE() << std::string(line, end - line);
        return lines;
      }
      line = end + 1;
    }
  }
  return lines;
}

TEST_F(CMapTest, PredefinedCMapsAgreeWithAdobesFiles) {
  using enum CharacterCollection;
  int cmaps = 0, lines = 0;
  for (const CharacterCollection collection : {GB1, CNS1, Japan1, Korea1}) {
    for (const BuiltinCMap& builtin : Cache().GetTables(collection).predefinedCMaps) {
      const std::string name(builtin.name);
      SCOPED_TRACE(name);
      const std::string text = test::ReadWholeFile("/usr/share/poppler/cMap/Adobe-" +
                                                   std::string(kCollectionOrderings[IndexOf(collection)]) + "/" + name);
      const auto cmap = Cache().GetPredefinedCMap(name, DataPrompt::Forbidden);
      EXPECT_EQ(cmap->GetCollection(), collection);
      EXPECT_EQ(cmap->IsVertical(), text.find("/WMode 1") != text.npos);
      // Without a parent the search below is for " usecmap" alone, which must then be absent; with
      // one, the file must name that very parent.
      const std::string parent = builtin.Parent() ? "/" + std::string(builtin.Parent()->name) : "";
      EXPECT_EQ(text.find(parent + " usecmap") != text.npos, !parent.empty());
      lines += CheckAgainstFile(*cmap, text);
      ++cmaps;
    }
  }
  // These totals keep the test from passing on empty tables or on files in which no section was
  // recognised.
  EXPECT_EQ(cmaps, 92);
  EXPECT_GT(lines, 200000);
}

TEST_F(CMapTest, DamagedStringsStayInStep) {
  // A code cut off by the end of the string is filled up with a zero byte, so a last 82 reads as
  // 0x8200. The FF that starts no code gives code 0 and uses up one byte, so the 42 after it is
  // still read. An unknown name cuts two bytes at a time.
  const std::tuple<const char*, const char*, std::vector<uint32_t>> cases[] = {
      {"90ms-RKSJ-H", "82A0 41 82", {0x82A0, 0x41, 0x8200}},
      {"GBK2K-H", "81308130 8120 41 FF 42", {0x81308130, 0x8120, 0x41, 0, 0x42}},
      {"UniJIS-UTF16-H", "D8000041 3042 30", {0xD8000041, 0x3042, 0x3000}},
      {"Unknown-H", "0102 03", {0x0102, 0x0300}},
  };
  for (const auto& [name, bytes, codes] : cases)
    EXPECT_EQ(Split(*Cache().GetPredefinedCMap(name, DataPrompt::Forbidden), bytes), codes) << name;

  // An unknown name acts as an identity map, and a name may keep its leading slash.
  EXPECT_EQ(Cache().GetPredefinedCMap("Unknown-H", DataPrompt::Forbidden)->CIDFromCode(0x102), 0x102);
  EXPECT_EQ(Cache().GetPredefinedCMap("/UniJIS-UCS2-HW-V", DataPrompt::Forbidden)->CIDFromCode(0x3042), 843);
  EXPECT_TRUE(Cache().GetPredefinedCMap("Identity-V", DataPrompt::Forbidden)->IsVertical());
}

TEST_F(CMapTest, EmbeddedCMaps) {
  // The stray word and the five-byte code must not disturb the ranges around them. 0x8180 lies 64
  // past 0x8140 and gets 500 + 64 = 564, while the later single entry for 0x8150 wins over the 516
  // of the range.
  const VUZE_CMap mixed = Embedded(R"(/Ordering (Japan1) def /WMode 1 def
      3 begincodespacerange <00> <80> junk <8140> <FEFE> <0102030405> <FF> endcodespacerange
      2 begincidrange <8140> <81FF> 500 <20> <10> 7 endcidrange 1 begincidchar <8150> 9 endcidchar)");
  EXPECT_EQ(Split(mixed, "41 8180"), (std::vector<uint32_t>{0x41, 0x8180}));
  EXPECT_EQ(mixed.CIDFromCode(0x8180), 564);
  EXPECT_EQ(mixed.CIDFromCode(0x8150), 9);
  // The range from <20> down to <10> is reversed and maps nothing, not even a code between its
  // ends.
  EXPECT_EQ(mixed.CIDFromCode(0x18), 0);
  EXPECT_FALSE(mixed.MapsCode(0x18));
  EXPECT_TRUE(mixed.MapsCode(0x8150) && mixed.MapsCode(0x8180) && !mixed.MapsEveryCode());
  EXPECT_EQ(mixed.GetCollection(), CharacterCollection::Japan1);
  EXPECT_TRUE(mixed.IsVertical());

  // This range crosses from 00FFFF to 010000, so it must be counted as one number: 0x10001 is two
  // past the start and gets 5 + 2 = 7. The writing mode comes from the dictionary here.
  const VUZE_CMap wide =
      Embedded("begincodespacerange <000000> <FFFFFF> endcodespacerange begincidrange <00FFFF> <010001> 5 endcidrange",
               "/WMode 1");
  EXPECT_TRUE(Handles(wide, 0xFFFF, 3, 5) && Handles(wide, 0x10001, 3, 7) && wide.IsVertical());
  // A code inside the code space but without a mapping keeps its length and gets CID 0.
  EXPECT_TRUE(Handles(Embedded("begincodespacerange <00> <FF> endcodespacerange"), 0x90, 1, 0));
}

// The lengths and CIDs of the codes as a reader that follows the mappings' bytes cuts the string.
std::vector<std::pair<size_t, uint16_t>> CutByMappings(const VUZE_CMap& cmap, const char* hex) {
  const std::string bytes = test::AsText(test::FromHex(hex));
  std::vector<std::pair<size_t, uint16_t>> codes;
  for (size_t offset = 0; offset < bytes.size();) {
    const VUZE_CMap::MappedCode code = cmap.NextMappedCode(bytes, offset);
    codes.emplace_back(code.length, code.cid);
    offset += code.length;
  }
  return codes;
}

TEST_F(CMapTest, ReaderThatFollowsTheMappingsCutsByTheirBytes) {
  const std::string two_bytes =
      "begincodespacerange <0000> <FFFF> endcodespacerange begincidrange <0020> <007E> 1 "
      "endcidrange";
  const std::string one_byte =
      "begincodespacerange <00> <FF> endcodespacerange begincidrange <20> <7E> 1 "
      "<8140> <81FF> 633 endcidrange";
  const std::string three_bytes =
      "begincodespacerange <000000> <FFFFFF> endcodespacerange begincidrange "
      "<000020> <00007E> 1 endcidrange";
  using Cut = std::vector<std::pair<size_t, uint16_t>>;
  // In the embedded maps 0x41 is 33 past 0x20 and gets 1 + 33 = 34. In the last row 00 41 starts
  // like a mapping but matches none and goes as two bytes, while the 00 00 left at the end is too
  // short and goes one byte at a time.
  const std::tuple<const char*, std::string, const char*, Cut> cases[] = {
      // A byte that begins no mapping is a code of its own, of CID 0, and the next byte begins the next code.
      {"UniJIS-UCS2-H", "", "0041 E000 0042", {{2, 34}, {1, 0}, {2, 0}, {1, 0}}},
      {"UniJIS-UCS2-H", "", "0041 00", {{2, 34}, {1, 0}}},
      {"UniGB-UCS2-H", "", "E000 41", {{1, 0}, {2, 34}}},
      {"90ms-RKSJ-H", "", "41 8540 82A0", {{1, 264}, {1, 0}, {1, 263}, {2, 843}}},
      {"", two_bytes, "0041 4100 0042", {{2, 34}, {1, 0}, {2, 0}, {1, 0}}},
      // Two bytes that begin a mapping make a code also where the code-space ranges have codes of one byte.
      {"", one_byte, "41 8141 42", {{1, 34}, {2, 634}, {1, 35}}},
      {"", three_bytes, "000041 0041 20 0000", {{3, 34}, {2, 0}, {1, 0}, {1, 0}, {1, 0}}},
  };
  for (const auto& [name, text, bytes, cut] : cases) {
    // An empty text selects the predefined map by name. The embedded map is a local so that the
    // reference stays valid through the checks.
    const VUZE_CMap embedded = text.empty() ? VUZE_CMap() : Embedded(text);
    const VUZE_CMap& cmap = text.empty() ? *Cache().GetPredefinedCMap(name, DataPrompt::Forbidden) : embedded;
    EXPECT_EQ(CutByMappings(cmap, bytes), cut) << name << text << " " << bytes;
    EXPECT_FALSE(cmap.CutsByRanges());
  }
  EXPECT_TRUE(Cache().GetPredefinedCMap("Identity-H", DataPrompt::Forbidden)->CutsByRanges());
}

TEST_F(CMapTest, OverlappingRangesAgreeWithAPaintedTable) {
  using Map = font::RangeMap<int>;
  // The fixed seed repeats the same ranges on each run, so a failure can be reproduced.
  std::mt19937 random(1);
  for (int round = 0; round < 200; ++round) {
    const Map::Winner winner = round % 2 ? Map::Winner::First : Map::Winner::Last;
    // The last of the 64 codes is UINT32_MAX itself, where computing the end of a range plus one
    // would wrap to zero.
    constexpr uint32_t kBase = UINT32_MAX - 63;
    Map map;
    std::array<int, 64> painted = {};
    for (int value = 1; value <= 12; ++value) {
      const uint32_t first = random() % 64, last = std::min<uint32_t>(first + random() % 12, 63);
      map.Add(kBase + first, kBase + last, value);
      // Zero marks an unpainted code, which is why the values start at 1. With First a painted
      // code keeps its value; with Last it is overwritten.
      for (uint32_t code = first; code <= last; ++code)
        painted[code] = winner == Map::Winner::First && painted[code] ? painted[code] : value;
    }
    // Overlaps are settled here, after the last Add and before the first Find.
    map.Seal(winner);
    for (uint32_t code = 0; code < 64; ++code)
      ASSERT_EQ(map.Find(kBase + code) ? map.Find(kBase + code)->value : 0, painted[code]);
  }
}

// A later entry replaces an earlier one, and a one-byte text such as <41> gives nothing. Array
// items are matched to codes in turn, so a short array leaves codes empty and a surplus item is
// ignored. A name in place of a text voids the pair before it as well, and a collection's map
// takes effect only through usecmap.
TEST_F(CMapTest, ToUnicodeLookups) {
  struct Case {
    std::string text;
    std::map<uint32_t, std::string> expected;
    bool one_byte = false;
  };
  // Range texts count up as one number: <00410042> plus 2 ends in D, and <0041FFFF> plus 1 carries
  // into 00420000, a B and a null character. With one-byte codes <4100> stands for 0x41. The range
  // up to <FFFFFFFE> is dropped, yet the one after it still counts.
  const Case cases[] = {
      {"beginbfchar <01> <0041> <02> <0066 0069> <03> <41> <04> <> <01> <0042> endbfchar",
       {{1, "B"}, {2, "fi"}, {3, ""}}},
      {"beginbfrange <0003> <0005> [<0041> <00420043>] <0008> <0008> [<0058> <0059>] endbfrange",
       {{3, "A"}, {4, "BC"}, {5, ""}, {8, "X"}, {9, ""}}},
      {"beginbfrange <0005> <0007> <00410042> <0010> <0011> <0041FFFF> endbfrange",
       {{7, "AD"}, {0x11, std::string("B\0", 2)}}},
      {"begincidrange <0010> <0012> 97 endcidrange", {{0x12, "c"}}},
      {"beginbfchar <4100> <0058> <0042> <0059> endbfchar beginbfrange <0043> <0044> [<005A>] <45> <46> <0061> "
       "endbfrange",
       {{0x41, "X"}, {0x42, ""}, {0x43, ""}, {0x46, "b"}},
       true},
      {"beginbfchar <01> <0041> <02> /B endbfchar /Adobe-Japan1-UCS2", {{1, ""}, {843, ""}}},
      {"/Adobe-Japan1-UCS2 usecmap beginbfchar <0001> <0041> endbfchar",
       {{1, "A"}, {843, "あ"}, {13839, "𠀋"}, {9884, "00"}}},
      {"beginbfrange <00000000> <FFFFFFFE> <0041> <0001> <0001> <0042> endbfrange", {{0, ""}, {1, "B"}}},
  };
  for (const Case& row : cases) {
    const VUZE_ToUnicodeMap map = ToUnicode(row.text, row.one_byte);
    for (const auto& [code, text] : row.expected)
      EXPECT_EQ(Utf8(map.Lookup(code)), text) << row.text << " at " << code;
  }
}

TEST_F(CMapTest, ToUnicodeHoldsMoreThan65536UnitsAndFindsCodes) {
  // The 40000 texts of two units make 80000, so a 16-bit offset could not reach the later ones.
  // The decimal digits are read as hex, so 49997 becomes code 0x49997, and its last digit ends the
  // text.
  std::string text = "beginbfchar ";
  for (int code = 10000; code < 50000; ++code)
    text += "<" + std::to_string(code) + "> <0061003" + std::to_string(code % 10) + ">";
  const VUZE_ToUnicodeMap map =
      ToUnicode(text + "endbfchar beginbfrange <05> <09> <D83DDE00> <20> <30> <0041> <10> <10> <0043> endbfrange");
  EXPECT_EQ(Utf8(map.Lookup(0x49997)), "a7");
  // U+1F602 is two past the start of the range at code 5, hence 7.
  EXPECT_EQ(map.ReverseLookup(U'😂'), 7u);
  EXPECT_EQ(map.ReverseLookup('B'), 0x21u);
  // Code 0x22 in the range also gives C, but 0x10 is the answer.
  EXPECT_EQ(map.ReverseLookup('C'), 0x10u);
  // The letter a occurs only as the start of longer texts, which a search for one character does
  // not match.
  EXPECT_EQ(map.ReverseLookup('a'), std::nullopt);
}

// Copies the first bytes of each value in memory, so a width of 2 keeps the low half on a
// little-endian machine.
std::string Words(std::initializer_list<uint32_t> values, size_t width = 4) {
  std::string bytes;
  for (const uint32_t value : values)
    bytes.append(reinterpret_cast<const char*>(&value), width);
  return bytes;
}

// The mark, the four type bytes and five words make 4 + 4 + 20 = 28 bytes, the number given in the
// fourth word.
std::string Record(char type, uint32_t first, uint32_t last, uint32_t count, const std::string& table) {
  return "QXMP" + std::string{0, type, 0, 0} + Words({first, last, count, 28, 4}) + table;
}

// Every second record is stored compressed.
std::string Package(const std::vector<std::pair<std::string, std::string>>& records, uint32_t entry_size = 80) {
  const uint32_t count = records.size();
  std::string directory, data;
  for (uint32_t index = 0; auto [name, bytes] : records) {
    const uint32_t compressed = index++ % 2;
    if (compressed) {
      Bytef packed[256];
      // Goes in as the room in the buffer and comes out as the packed length.
      uLongf size = sizeof packed;
      compress(packed, &size, test::AsBytes(bytes).data(), bytes.size());
      bytes.assign(packed, packed + size);
    }
    name.resize(64);
    // The offset must be taken before this record joins the data. With three entries of 80 bytes
    // the first record starts at 20 + 240 = 260.
    name += Words({uint32_t(20 + count * entry_size + data.size()), uint32_t(bytes.size()), compressed});
    name.resize(entry_size);
    directory += name;
    data += bytes;
  }
  return "QXFC" + Words({0, count, entry_size, 20}) + directory + data;
}

TEST_F(CMapTest, DataPackageIsRequestedOnceAndFillsTheGaps) {
  const test::ScratchFolder folder;
  int requests = 0;
  VUZE_ModuleManager::Get()->SetDataFolder(CQX_ByteString(folder.Path()));
  VUZE_ModuleManager::Callbacks callbacks;
  callbacks.data_provider = [&](CQX_ByteStringView name) {
    EXPECT_EQ(name, "Eastern Asian Language Support");
    return ++requests > 0;
  };
  VUZE_ModuleManager::Get()->SetCallbacks(callbacks);

  // With no tables of its own, this cache must go to the package for each answer.
  VUZE_CMapCache cache;  // Without built-in tables.
  const auto cmap = cache.GetPredefinedCMap("GBK-EUC-V", DataPrompt::Forbidden);
  EXPECT_EQ(requests, 0);
  const VUZE_CID2UnicodeMap& texts = cache.GetCID2UnicodeMap(CharacterCollection::Japan1, DataPrompt::Allowed);
  // A package with entries of 129 bytes is refused, and the failure does not lead to a second
  // request.
  folder.Write("YPDFCJK.BIN", Package({{"x", ""}}, 129));
  EXPECT_EQ(cache.GetDataPackage(DataPrompt::Allowed), nullptr);
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(cmap->IsLoaded() || texts.IsLoaded());

  // The lower-case name must still be found. The 9 is the length of the parent's name after it,
  // and GBK-EUC-H names itself as parent, which must not loop.
  folder.Write("YPDFCJK.BIN",
               Package({
                   {"gbk-euc-v", Record(2, 0, 0, 1, Words({0x8140, 3, 700}, 2) + Words({9}) + "GBK-EUC-H")},
                   {"GBK-EUC-H", Record(0, 0x41, 0, 2, Words({11, 12}, 2) + Words({9}) + "GBK-EUC-H")},
                   {"CIDInfo_Japan1", Record(0, 5, 100, 0, Words({0x3042, 0x2000B}))},
               }));
  // The flush lets the cache look at the new file; the map and the texts obtained earlier then
  // fill in place.
  cache.Flush();
  // 0x8142 is the third code from 0x8140 and gets 700 + 2; 0x42 is found through the parent.
  const std::pair<uint32_t, uint16_t> cids[] = {{0x8142, 702}, {0x8143, 0}, {0x42, 12}, {0x43, 0}};
  for (const auto& [code, cid] : cids)
    EXPECT_EQ(cmap->CIDFromCode(code), cid) << code;
  // The record claims CIDs 5 to 100 but holds two characters, so 7 is already past its data.
  const std::pair<uint16_t, uint32_t> characters[] = {{4, 0}, {5, 0x3042}, {6, 0x2000B}, {7, 0}, {101, 0}};
  for (const auto& [cid, unicode] : characters)
    EXPECT_EQ(uint32_t{texts.Lookup(cid)}, unicode) << cid;
}

}  // namespace
