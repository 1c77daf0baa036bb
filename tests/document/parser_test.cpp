/*
 * Opens files that are built, updated and damaged on purpose and compares what the parser finds
 * with what the sound file holds. For whole files the measure is the string that Pages makes of
 * the notes and contents of the pages in order; for updates it is the text of single objects,
 * looked up by number. The last tests cover a second parse over a kept document, the size limit
 * for streams held in memory, and the read cache.
 */
#include <gtest/gtest.h>

#include <regex>

#include "document/parser/cache_file_read.h"
#include "tests/document/pdf_files.h"

namespace {

using namespace test;

// Pages are objects 3, 5 and 7, and their contents 4, 6 and 8. The "4 0 obj" inside a string and
// the open parenthesis inside the contents are there to mislead a repair that searches the bytes
// for objects. Each content is 12 bytes long and the table has 9 entries, which the damage cases
// below search for as text.
std::string ThreePages() {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 /MediaBox [0 0 9 9] >>"};
  for (int page = 0; page < 3; ++page) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /Note (4 0 obj) /Contents " + std::to_string(4 + 2 * page) +
                      " 0 R >>");
    objects.push_back(StreamObject("", "% page " + std::to_string(page) + " ( \n"));
  }
  return BuildPdf(objects);
}

// A failed parse becomes text as well, so comparing two files shows the result code instead of
// asking for pages that do not exist.
std::string Pages(TestPdf& pdf) {
  if (pdf.Result() != ParseResult::Success)
    return "result " + std::to_string(static_cast<int>(pdf.Result()));
  std::string text;
  for (int i = 0; i < pdf.Document().GetPageCount(); ++i) {
    const VUZE_Dictionary* page = pdf.Document().GetPage(i);
    text += page ? std::string(page->GetStringView("Note")) + StreamText(page->GetStream("Contents")) : "(no page)";
  }
  return text;
}

std::string PagesOf(const std::string& file) {
  TestPdf pdf(file);
  return Pages(pdf);
}

TEST(PdfParser, HeaderAndResultCodes) {
  const std::string file = ThreePages();
  // The header may start as late as byte 1024, and offsets then count from it, since no repair is
  // needed. Line ends after the file do not hide its startxref. One byte further, below, the
  // header is not found.
  TestPdf shifted(std::string(1024, 'x') + Replaced(file, "1.7", "2.0") + std::string(5000, '\n'));
  EXPECT_EQ(Pages(shifted), PagesOf(file));
  EXPECT_FALSE(shifted.Parser().IsRebuilt());
  EXPECT_EQ(shifted.Document().GetFileVersion(), 20);

  for (const std::string& bad : {std::string(), std::string("%PDF-1.7"), std::string(1025, 'x') + file,
                                 BuildPdf({"<< /Type /Catalog /Pages << /Kids [] >> >>"})})
    EXPECT_EQ(TestPdf(bad).Result(), ParseResult::FormatError);
  EXPECT_EQ(VUZE_Parser().StartParse(QX_WIDE("/no/such/file.pdf")), ParseResult::FileNotOpened);

  const std::string linearized =
      ConvertedByQpdf(BuildPdf(OnePageObjects(std::string(5000, ' '))), {"--linearize", "--compress-streams=n"});
  // A linearized file states its own length, so one byte appended is enough to make it count as an
  // ordinary file.
  EXPECT_TRUE(TestPdf(linearized).Parser().IsLinearized());
  EXPECT_FALSE(TestPdf(linearized + "\n").Parser().IsLinearized());
}

TEST(PdfParser, NewerSectionsWinInAnyMixOfTablesAndStreams) {
  std::string file = BuildPdf(OnePageObjects("", "", {"(a)", "(a)", "(a)", "(a)"}));
  file = WithStreamUpdate(file, 20, {{5, "(b)"}, {6, "(b)"}, {7, ""}, {9, "(b)"}});
  // The same object stream again, at another offset and with other members' texts.
  file = WithStreamUpdate(file, 20, {{5, "(c)"}, {6, "(c)"}, {9, "(c)"}});
  // The newest section wins for each number by itself: 5 ends as (d) from this table, 6 and 9 as
  // (c) from the second stream, and 7 and 8 are free. The direct copy below drops the freed ones,
  // which leaves three strings.
  file = WithTableUpdate(file, {{5, "(d)"}, {8, ""}});
  TestPdf pdf(file);
  EXPECT_FALSE(pdf.Parser().IsRebuilt());
  EXPECT_EQ(Text(pdf.Parse("[5 0 R 6 0 R 7 0 R 8 0 R 9 0 R]")->Clone(true).get()), "[(d)(c)(c)]");
}

TEST(PdfParser, HybridSectionsPreferTheirTable) {
  const std::string base = BuildPdf(OnePageObjects());
  const std::string hidden = WithStreamUpdate(base, 20, {{5, "(stream)"}, {6, "(stream)"}});
  // The added startxref makes the table's /Prev lead to the base file, past the stream section,
  // which is then reachable through /XRefStm alone. Object 5 is free in the table and so comes
  // from the stream; 6 is in both, and the table wins.
  TestPdf pdf(WithTableUpdate(hidden + "startxref " + LastXRefOffset(base) + "\n", {{5, ""}, {6, "(table)"}},
                              "/XRefStm " + LastXRefOffset(hidden)));
  EXPECT_FALSE(pdf.Parser().IsRebuilt());
  EXPECT_EQ(Text(pdf.Object(5)) + Text(pdf.Object(6)), "(stream)(table)");
}

TEST(PdfParser, DamagedFilesGiveThePagesOfTheSoundOne) {
  const std::string file = ThreePages();
  const std::string packed = ConvertedByQpdf(file, {"--object-streams=generate"});
  // The user password is empty, so the file opens without one and damage is the only obstacle.
  const std::string locked =
      ConvertedByQpdf(file, {"--object-streams=generate", "--encrypt", "", "owner", "256", "--"});
  // Its key depends on the trailer's "ID".
  const std::string old_locked =
      ConvertedByQpdf(file, {"--object-streams=generate", "--encrypt", "", "owner", "128", "--use-aes=y", "--"});
  const std::string xref = LastXRefOffset(file);
  // Where a replacement is as long as the text it replaces, as with /Root and /Foot, the table's
  // offsets stay true and that damage is tested alone. Replaced acts on the last occurrence, so in
  // "lengths" page 2's content claims 99 bytes and then page 1's claims 3, one too many and one
  // too few.
  const std::pair<const char*, std::string> cases[] = {
      {"wrong startxref", Replaced(file, xref, "17")},
      {"no startxref", Replaced(file, "startxref", "")},
      {"no table or trailer", file.substr(0, std::stoul(xref))},
      {"all offsets off", Replaced(file, "1.7\n", "1.7\n% more bytes\n")},
      {"one offset wrong", Replaced(file, Padded(file.find("6 0 obj"), 10), Padded(file.find("8 0 obj") + 3, 10))},
      {"short entries", std::regex_replace(file, std::regex("n \n"), "n\n")},
      {"table from 1", Replaced(file, "xref\n0 9", "xref\n1 9")},
      {"wrapping count", Replaced(file, "xref\n0 9", "xref\n0 4294967295")},
      {"wild size", Replaced(file, "/Size 9", "/Size 2000000000")},
      {"wrong root", Replaced(file, "/Root 1", "/Root 4")},
      {"no root", Replaced(file, "/Root", "/Foot")},
      {"Prev loop", Replaced(file, "/Size", "/Prev " + xref + " /Size")},
      {"lengths", Replaced(Replaced(file, "/Length 12", "/Length 99"), "/Length 12", "/Length 03")},
      {"no line end before data", Replaced(file, "stream\n%", "stream %")},
      {"nothing between keyword and data", Replaced(file, "stream\n%", "stream%")},
      {"touching endstream", Replaced(file, "endstream\nendobj", "endstreamendobj\n")},
      {"update without its end",
       Replaced(WithTableUpdate(Replaced(file, "page 2", "page X"), {{8, StreamObject("", "% page 2 ( \n")}}), "%%EOF",
                "")},
      {"no endobj", std::regex_replace(file, std::regex("endobj"), "")},
      {"touching endobj", std::regex_replace(file, std::regex("endobj\n"), "endobj")},
      {"open string", Replaced(file, "5 0 obj", "40 0 obj << /A (open >> endobj 5 0 obj")},
      {"junk after the end", Replaced(file, xref, "17") + "1.2.3 4 0 obj (junk) endobj"},
      {"packed, no startxref", Replaced(packed, "startxref", "")},
      {"packed, no widths", Replaced(packed, "/W ", "/X ")},
      {"packed, no cross-reference stream",
       Replaced(packed, "/XRef", "/Gone").substr(0, packed.rfind("stream\n") - 10)},
      {"encrypted, no startxref", Replaced(locked, "startxref", "")},
      {"encrypted, no size", Replaced(old_locked, "/Size", "/Gone")},
      {"encrypted, no trailer", locked.substr(0, std::stoul(LastXRefOffset(locked)))},
  };
  const std::string expected = PagesOf(file);
  // If the sound file failed to open, its error text could equal that of the damaged ones; this
  // rules that out.
  ASSERT_TRUE(Contains(expected, "page 2"));
  for (const auto& [damage, bytes] : cases) {
    TestPdf pdf(bytes);
    ASSERT_EQ(Pages(pdf), expected) << damage;
    // A second opening is saved, so the save cannot rely on objects that reading the pages has
    // already loaded.
    const std::string saved = TestPdf(bytes).Save();
    EXPECT_EQ(PagesOf(saved), expected) << damage;
    // The saved file has to satisfy qpdf too, not just the parser that was lenient with the
    // damage.
    EXPECT_TRUE(Contains(ExpandedByQpdf(saved), "% page 1")) << damage << ExpandedByQpdf(saved);
  }
}

TEST(PdfParser, RepairTakesTheLaterDefinitionWhereverItLies) {
  std::string file = BuildPdf(OnePageObjects("", "", {"(a)", "(a)", "(a)"}));
  file = WithStreamUpdate(file, 20, {{5, "(b)"}, {6, "(b)"}, {900, "(b)"}});
  file = WithStreamUpdate(file, 22, {{6, "(c)"}, {7, "(c)"}});
  // An update that has lost its cross-reference section; its last object is unreadable.
  TestPdf pdf(file + "7 0 obj (d) endobj 5 0 obj << /A >> endobj\n%%EOF");
  EXPECT_TRUE(pdf.Parser().IsRebuilt());
  // Object 5 keeps (b), as its later definition cannot be read; 6 is (c) from the second object
  // stream; 7 is (d), which lies after that stream; and 900 is found though the sections give a
  // /Size of 100.
  EXPECT_EQ(Text(pdf.Parse("[5 0 R 6 0 R 7 0 R 900 0 R]")->Clone(true).get()), "[(b)(c)(d)(b)]");
}

TEST(PdfParser, ObjectsReadBeforeARepairAreReadAgain) {
  // The table is sound, but lists the first of two page trees, which is empty.
  const std::string file = BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Kids [] >>",
                                     "<< /Note (found) >> endobj 2 0 obj << /Kids [3 0 R] >>"});
  // The empty tree makes the parser repair the file, and the later object 2 leads to object 3. The
  // first object 2 was loaded by then, and keeping it would still give no pages. The page has no
  // contents, hence the second half of the text.
  EXPECT_EQ(PagesOf(file), "found(unreadable)");
}

TEST(PdfParser, ObjectStreamsThatLieAboutThemselves) {
  const std::string file = WithStreamUpdate(BuildPdf(OnePageObjects()), 20, {{5, "(five)"}, {6, "(six)"}});
  // The replacements below are padded with spaces to the same length, so the offsets stay right
  // and only the object stream's own claims are false.
  const auto sixth = [](const std::string& bytes) { return Text(TestPdf(bytes).Object(6)); };
  // The count is far beyond what the header holds, yet the members that are there are still found.
  EXPECT_EQ(sixth(Replaced(file, "/Type /ObjStm /N 2", "/N      2147483647")), "(six)");
  EXPECT_EQ(sixth(Replaced(file, "/Type /ObjStm /N 2 /First 8", "/N 2 /First       999999999")), " null");
  // Object 5 lies in this very stream, so its /First can only be known by reading the stream that
  // needs it. The answer is null instead of an endless descent.
  EXPECT_EQ(sixth(Replaced(file, "/Type /ObjStm /N 2 /First 8", "/N 2 /First           5 0 R")), " null");
  // Of a number listed twice, the entry's index chooses.
  EXPECT_EQ(Text(TestPdf(Replaced(file, "5 0 6 7", "5 0 5 7")).Object(5)), "(five)");
}

TEST(PdfParser, ReparseKeepsObjectsAndMovesStreamsToTheNewFile) {
  TestPdf pdf(BuildPdf(OnePageObjects("", "", {StreamObject("/Resources << /A 1 >>", "form")})), {},
              kStreamsStayInFile);
  const VUZE_Stream* stream = pdf.Stream(5);
  const VUZE_Dictionary* resources = stream->GetDict()->GetDict("Resources");
  pdf.Stream(5)->MarkModified();
  WatchedFile saved(pdf.Save());
  pdf.Parser().CloseParser(/*keep_document=*/true);
  // The stream's data was left in the file, which is now closed, so only its dictionary can still
  // be read.
  EXPECT_EQ(StreamText(stream), "(unreadable)");

  ASSERT_EQ(pdf.Parser().StartParseInternal(saved, /*reparse=*/true), ParseResult::Success);
  // Pointers held across the reparse stay valid, down to the nested dictionary. The stream takes
  // the filter of the new file, since its bytes now come from there and are compressed.
  EXPECT_EQ(pdf.Stream(5), stream);
  EXPECT_EQ(stream->GetDict()->GetDict("Resources"), resources);
  EXPECT_EQ(stream->GetDict()->GetString("Filter"), "FlateDecode");
  EXPECT_EQ(StreamText(stream), "form");
  // The file was declared after the document and is destroyed before it, so the parser has to let
  // go of it first.
  pdf.Parser().CloseParser();
}

TEST(PdfParser, StreamsLongerThanAMegabyteStayInTheFile) {
  // The limit is inclusive: 2^20 bytes are loaded, one more stays in the file.
  const std::string at_limit(size_t{1} << 20, 'a');
  const std::string beyond = at_limit + 'b';
  TestPdf pdf(BuildPdf(OnePageObjects("", "", {StreamObject("", at_limit), StreamObject("", beyond)})));
  ASSERT_EQ(pdf.Result(), ParseResult::Success);
  EXPECT_TRUE(pdf.Stream(5)->IsInMemory());
  EXPECT_FALSE(pdf.Stream(6)->IsInMemory());
  // Comparing inside EXPECT_TRUE keeps a failure from printing a megabyte of text.
  EXPECT_TRUE(StreamText(pdf.Stream(5)) == at_limit);
  EXPECT_TRUE(StreamText(pdf.Stream(6)) == beyond);
}

TEST(PdfParser, ReadCacheFetchesOnlyWhatItLacks) {
  const std::string file = ThreePages();
  WatchedFile source(file);
  const ReleasePtr<IQX_FileRead> cached = CQX_CacheFileRead::Create(source, 100);
  // Offset, size and the bytes that must come from the source. After 50 to 70 is cached, 55 to 65
  // costs nothing and 40 to 60 costs the 10 in front. Now 40 to 70 is held, so 30 to 90 fetches 10
  // before and 20 after it.
  const std::tuple<int, size_t, size_t> reads[] = {{50, 20, 20}, {55, 10, 0}, {40, 20, 10}, {30, 60, 30}};
  for (const auto& [offset, size, fetched] : reads) {
    std::string bytes(size, 0);
    source.bytes_read = 0;
    ASSERT_TRUE(cached->ReadBlock(bytes.data(), offset, size));
    EXPECT_EQ(bytes, file.substr(offset, size));
    EXPECT_EQ(source.bytes_read, fetched) << offset;
  }
  // The capacity may change the number of reads but not the result, even when a single byte is all
  // the cache can hold.
  for (const uint64_t capacity : {1, 100, 100000}) {
    TestPdf pdf(file, {}, {.read_cache_capacity = capacity});
    EXPECT_EQ(Pages(pdf), PagesOf(file));
  }
}

}  // namespace
