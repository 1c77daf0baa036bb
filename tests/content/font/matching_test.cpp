/*
 * Follows a font request through the steps that choose a face: analysing the name, listing
 * candidate families, searching the installed files, and falling back to built-in fonts. Beside
 * each face, the library returns a substitute record that tells how the face was found and which
 * weight or slant it lacks, and the tables check both. Other tests cover file enumeration, the
 * lifetime of cached font data and the charset tables. Tests of the manager call
 * InstallSampleFonts before the first match; the mapper is tested on its own or after the manager
 * has been removed.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "content/font/face/face_cache.h"
#include "content/font/face/face_manager.h"
#include "content/font/mapper/cjk_face_choice.h"
#include "content/font/mapper/font_name_analysis.h"
#include "content/font/system/font_enumeration.h"
#include "content/font/system/windows_font_mapper.h"
#include "core/io/byte_order.h"
#include "tests/content/font/font_fixture.h"

namespace {

using MatchingTest = FontTest;
using namespace font_flag;

constexpr uint32_t kComplete = kCompleteDescriptor;

TEST_F(MatchingTest, ManagerPicksTheFaceAndSaysWhatItLacks) {
  // A weight or angle of 0 means that nothing is left to imitate.
  struct Case {
    SubstituteRequest request;
    std::string face;
    uint32_t flags;
    int weight = 0;
    int italic_angle = 0;
  };
  // "Quill,BoldItalic" finds the bold face and reports only the slant, -12, as missing;
  // "Helvetica-BoldOblique" ends at the regular Arial and reports both 700 and -12. Many15 and
  // Many16 straddle the limit on faces read from one collection: indexes 0 to 15 are reached. With
  // a Chinese code page the script outweighs the name, so Quill becomes Song, unless
  // kUnknownCollection is set.
  const Case cases[] = {
      {{"Quill"}, "Quill-Regular", 0x40},
      {{"@Qu ill,Bold", true}, "Quill-Bold", 0x40},
      {{"Quill-ItalicMT"}, "Quill-Italic", 0x40},
      {{"Quill,BoldItalic"}, "Quill-Bold", 0x40, 0, -12},
      {{"Quill,ExtraBold"}, "Quill-Bold", 0x40, 900},
      {{"Quill", true, kSymbolic}, "Quill-Regular", 0x40},
      {{"ArialMT"}, "Arial-Regular", 0x1C0},
      {{"Helvetica-BoldOblique"}, "Arial-Regular", 0xC0, 700, -12},
      {{"Times-Roman,Bold"}, "TolvaSerifOTF-Bold", 0xC0},
      {{"SymbolMT"}, "TolvaSymbolOTF", 0x1C0},
      {{"Symbol", true, kSymbolic}, "TolvaSansMM", 0x01, 400},
      {{"Unknown", false, kComplete | kSerif, 500, -20}, "TolvaSerifMM", 0x01, 400, -20},
      {{"Unknown", false, kSerif | kProportionalLatin, 500, -20}, "TolvaSerifMM", 0x201, 320},
      {{"MyriadPro-Bold", false, kSerif}, "TolvaSansMM", 0x01, 700},
      {{".Hidden"}, "TolvaSansMM", 0x01, 400},
      {{""}, "TolvaSansMM", 0x01, 400},
      {{"Many15"}, "Many15-Regular", 0x40},
      {{"Many16"}, "TolvaSansMM", 0x01, 400},
      {{"MS-PMincho", true, 0, 0, 0, 932}, "MSPMincho-Regular", 0x40},
      {{"\x82\x6C\x82\x72\x96\xBE\x92\xA9", true}, "MSMincho-Regular", 0x40},
      {{"ＭＳ Ｐ明朝"}, "MSPMincho-Regular", 0x40},
      {{"HeiseiMin-W3,Bold", false, 0, 0, 0, 932}, "MSPMincho-Regular", 0, 700},
      {{"Quill", false, 0, 0, 0, 936}, "Song-Regular", 0},
      {{"Quill", false, kUnknownCollection, 0, 0, 936}, "Quill-Regular", 0x40},
      {{"Other", false, 0, 0, 0, 950}, "Ming-Regular", 0},
      {{"Other-ExtB", false, 0, 0, 0, 950}, "Ming-ExtB-Regular", 0},
  };
  InstallSampleFonts();
  for (const Case& row : cases) {
    // The request's name appears in a failure message, which otherwise wouldn't tell the row.
    SCOPED_TRACE(std::string(row.request.name));
    CQX_FontFace face;
    // The lines below dereference the substitute record, so a failed load has to end the test
    // here.
    ASSERT_TRUE(face.LoadSubst(row.request, false));
    EXPECT_EQ(Utf8(face.GetPsName()), row.face);
    EXPECT_EQ(face.GetSubstitute()->flags, row.flags);
    EXPECT_EQ(face.GetSubstitute()->weight, row.weight);
    EXPECT_EQ(face.GetSubstitute()->italic_angle, row.italic_angle);
  }
}

TEST_F(MatchingTest, OutsideMapperAndProviderComeFirst) {
  // One object plays both parts. Its mapper turns any request into Song, while its provider
  // answers only for Quill and returns null for the rest, which lets the search go on.
  struct Outside : IQXFM_FontMapper, FontProvider {
    std::vector<CQXFM_LogFont> MapFont(const CQXFM_LogFont&) const override { return {{.family = "Song"}}; }
    FT_Face MatchFont(const SubstituteRequest&, CQX_SubstituteFont*) override { return nullptr; }
    FT_Face MatchLogFont(const CQXFM_LogFont& request, bool, CQX_SubstituteFont*) override {
      return request.family == "Quill" ? own.get() : nullptr;
    }

    // The face stays owned here; the provider hands out the bare pointer.
    OwnedFace own = QxNewMemoryFace(QxGetBuiltinFontData(kTimesFont));
  } outside;
  InstallSampleFonts();
  Manager().SetFontMapper(&outside);
  Manager().SetFontProvider(&outside);
  // The mapper would have said Song, so getting this face shows that the provider was asked with
  // the requested family.
  EXPECT_EQ(Manager().MatchFont({"Quill"}, nullptr), outside.own.get());
  EXPECT_STREQ(Manager().MatchFont({"Helvetica"}, nullptr)->family_name, "Song");
}

TEST_F(MatchingTest, EnumerationDescribesEachFaceOnce) {
  CQXFM_FontFileCollection files;
  files.AddFolder(Wide(SamplePath("installed")));
  // A folder that doesn't exist adds nothing and does no harm to the one before it.
  files.AddFolder(Wide(SamplePath("absent")));
  // The language selects the localized family name only: the number of fonts and the full name
  // stay the same.
  for (const MacLanguage language : {MacLanguage::English, MacLanguage::Japanese}) {
    FontDescriptorList fonts;
    CQXFM_SystemFontInfo(language, Duplicates::Drop).LoadCollection(files, fonts);
    ASSERT_EQ(fonts.size(), 27u);
    const auto font = std::ranges::find(fonts, Wide("MSPMincho-Regular"), &CQXFM_FontDescriptor::postscript_name);
    EXPECT_EQ(font->face_index, 1);
    EXPECT_EQ(Utf8(font->local_family), language == MacLanguage::English ? "MS PMincho" : "ＭＳ Ｐ明朝");
    EXPECT_EQ(Utf8(font->full_name), "MS PMincho");
    EXPECT_EQ(font->supplementary_ranges, (std::vector{std::pair(0x2000Bu, 0x2000Bu)}));
    // The faces of a collection are listed in file order, so the entry before index 1 is index 0,
    // the fixed-pitch member of the pair.
    EXPECT_EQ(std::prev(font)->flags, kFixedPitch);
  }
}

#ifndef _WIN32
TEST_F(MatchingTest, LoopingFoldersEnd) {
  const test::ScratchFolder folder;
  folder.Write("font.otf", "");
  // Each link leads back to the folder that holds it, so the tree has no end and grows sixfold per
  // level. Following links four deep finds the file 1 + 6 + 36 + 216 + 1296 = 1555 times; five
  // deep would give 9331, above the limit checked below.
  for (const char* name : {"a", "b", "c", "d", "e", "f"})
    std::filesystem::create_directory_symlink(folder.Path(), folder.Path(name));
  CQXFM_FontFileCollection files;
  files.AddFolder(Wide(folder.Path()));
  EXPECT_THAT(files.GetFiles().size(), testing::AllOf(testing::Ge(1u), testing::Le(5000u)));
}
#endif

TEST_F(MatchingTest, CachedDataGoesWithItsLastUser) {
  const std::string bytes = test::ReadWholeFile(SamplePath("installed/many.ttc"));
  HeapBytes data;
  ASSERT_TRUE(data.CopyFrom(test::AsBytes(bytes)));
  // A collection starts with 12 bytes of header, followed by a 4-byte offset for each face. Entry
  // 3 is thus at byte 24, and the data from that offset on must be recognized as face 3.
  EXPECT_EQ(QxFindTTCFaceIndex(data.Span(), data.Span().subspan(LoadBigEndian<uint32_t>(&data[12 + 4 * 3]))), 3);
  // The header claims FFFFFFFF faces but has room for one offset. The search has to stay within
  // these 16 bytes and answers 0 when nothing matches.
  EXPECT_EQ(QxFindTTCFaceIndex(test::FromHex("74746366 00010000 FFFFFFFF 000000FF"), data.Span()), 0);

  font::FaceCache cache;
  // The cache takes over the bytes, so data can't be used after this.
  const FT_Face first = cache.Add("key", std::move(data), 0);
  const FT_Face second = cache.Find("key")->AcquireFace(3);
  // Asking for an open face returns the same one but counts as another use, so it must be released
  // twice.
  EXPECT_EQ(cache.Find("key")->AcquireFace(0), first);
  // The last face has index 15. The failed request adds no use.
  EXPECT_EQ(cache.Find("key")->AcquireFace(16), nullptr);
  // One release for each of the three uses, after a null one that must change nothing. The entry
  // has to be there before each release and disappear with the last.
  for (const FT_Face face : {FT_Face{}, first, second, first}) {
    ASSERT_TRUE(cache.Find("key"));
    cache.ReleaseFace(face);
  }
  EXPECT_FALSE(cache.Find("key"));
}

TEST(WindowsFontMapper, ListsCandidatesInOrder) {
  using enum Charset;
  // Each candidate is written as family/charset, with "!" if it counts as exact. Symbol gets
  // charset 2 only in this spelling, not in capitals. For Kaku, kFixedPitch matters only together
  // with kComplete: alone it still gives the proportional MS PMincho, with it MS Gothic.
  const std::tuple<const char*, Charset, uint32_t, std::string> cases[] = {
      {"Helvetica-BoldOblique", Ansi, 0, "Arial/0! Helvetica-BoldOblique/0! "},
      {"Symbol", Ansi, 0, "Symbol/2! "},
      {"SYMBOL", Ansi, 0, "SYMBOL/0! "},
      {"KaiTi_GB2312", Ansi, 0, "KaiTi_GB2312/0! KaiTi_GB2312/134 "},
      {"Courier", Gb2312, 0, "Courier New/134! Courier/134! SimHei/134 MicrosoftYaHei/134 "},
      {"Tahoma", Gb2312, kComplete, "Tahoma/134! Tahoma/0 SimHei/134 "},
      {"MS-Mincho", ShiftJis, 0, "MS-Mincho/128! MS Mincho/128 "},
      {"Kaku", ShiftJis, kFixedPitch, "Kaku/128! MS PMincho/128 "},
      {"Kaku", ShiftJis, kComplete | kFixedPitch, "Kaku/128! MS Gothic/128 "},
      {"X", Hangul, kSerif, "X/129! Batang/129 "},
      {"X", Hangul, 0, "X/129! Gulim/129 MalgunGothic Bold/129 "},
      {"X", Big5, kFixedPitch, "X/136! MingLiu/136 "},
  };
  for (const auto& [family, charset, flags, expected] : cases) {
    std::string listed;
    for (const CQXFM_LogFont& font :
         CQXFM_WindowsFontMapper().MapFont({.charset = charset, .flags = flags, .family = family}))
      listed +=
          Narrow(font.family) + "/" + std::to_string(int(font.charset)) + (font.Has(kExactCandidate) ? "! " : " ");
    EXPECT_EQ(listed, expected);
  }
}

TEST(FontMapper, ReadsFamilyAndStyleFromNames) {
  // The columns are the name, the family left after analysis, the index among the standard fonts
  // (-1 for none) and the style bits: 1 for bold, 2 for italic. A second Bold adds 4, giving 5. A
  // style that isn't understood, as in "Quill-Light", stays part of the family.
  const std::tuple<const char*, const char*, int, uint32_t> cases[] = {
      {"Arial, Bold", "Helvetica-Bold", 5, 1}, {"ArialMT,Regular", "Helvetica", 4, 0},
      {"Quill,Italic", "Quill", -1, 2},        {"Quill,Bold,Italic", "Quill,Bold,Italic", -1, 1},
      {"Quill,Bold,Bold", "Quill", -1, 5},     {"Quill-BoldItalic", "Quill", -1, 3},
      {"QuillBoldItalic", "Quill", -1, 3},     {"Quill-Light", "Quill-Light", -1, 0},
      {"Arial Black", "ArialBlack", -1, 8}};
  for (const auto& [name, family, index, style] : cases) {
    // Comparing all three results as one tuple shows them together when a row fails.
    const AnalysedFontName analysed({name});
    EXPECT_EQ(std::tuple(Narrow(analysed.family), analysed.standard_index, analysed.style_bits),
              std::tuple(std::string(family), index, style));
  }
  EXPECT_EQ(QxAdjustScriptFamily("KunstlerScript", 1), "ScriptMTBold");
  EXPECT_EQ(QxAdjustScriptFamily("AGaramondPro", 1), "Adobe Garamond Pro");
  EXPECT_EQ(font::MapJapaneseName({"KozMinProVI", 400}), "MS PMincho");
  EXPECT_EQ(font::MapJapaneseName({"jun101-light", 700}), "MS Gothic");
  EXPECT_EQ(font::MapSimplifiedChineseName({"Any", 600}), "SimHei");
}

TEST_F(MatchingTest, WithoutASystemFontManagerTheMapperServes) {
  // The fixture's Manager() can't be used after this, because it dereferences the manager.
  CQX_GraphicsEngine::Get()->SetFontManager(nullptr);
  // No sample fonts are installed here, so the built-in families answer. The weight requested for
  // the serif row, 500, is recorded as 400, as it is for the same flags in the manager's table.
  const std::tuple<SubstituteRequest, std::string, uint32_t, int> cases[] = {
      {{"SymbolMT"}, "Tolva Symbol", 0x180, 0},
      {{"ZapfDingbats", true}, "Tolva Dingbats", 0x80, 0},
      {{"NoSuchFont"}, "Tolva Sans", 0x81, 400},
      {{"NoSuchFont", false, kComplete | kSerif, 500}, "Tolva Serif", 0x81, 400},
  };
  for (const auto& [request, family, flags, weight] : cases) {
    CQX_FontFace face;
    ASSERT_TRUE(face.LoadSubst(request, false));
    const CQX_SubstituteFont& record = *face.GetSubstitute();
    EXPECT_EQ(std::tuple(Narrow(record.family), record.flags, record.weight), std::tuple(family, flags, weight));
  }
}

TEST(Charsets, Tables) {
  EXPECT_EQ(int(QxCharsetFromCodePage(10002)), 81);
  // Unknown numbers get a neutral answer in both directions instead of an error.
  EXPECT_EQ(QxCharsetFromCodePage(999), Charset::Default);
  EXPECT_EQ(QxCodePageFromCharset(Charset{179}), font::kUnknownCodePage);
  // U+9FA6 lies just past U+9FA5, where the original block of unified ideographs ended, so it has
  // no bit. U+20000 gets the same bit as the letter A.
  const std::pair<char32_t, uint32_t> bits[] = {{'A', 1}, {0x2B0, 0}, {0x3042, 0x20000}, {0x9FA6, 0}, {0x20000, 1}};
  for (const auto& [character, bit] : bits)
    EXPECT_EQ(QxUnicodeBlockCodePageBit(character), bit);
  EXPECT_EQ(PDF_CodePageFromFaceName("x\xB9\xD9\xC5\xC1"), 949);
}

}  // namespace
