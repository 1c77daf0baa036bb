/*
 * Saves documents and checks the result as raw bytes, by parsing it again and by running qpdf on
 * it. Most tests build a small file, change it through TestPdf and call Save. Those about paths,
 * settings and failures drive VUZE_Creator directly. Objects added by BuildPdf's callers start at
 * number 5, after the four of the single page, and the expected numbers rest on that.
 */
#include <gtest/gtest.h>

#include "document/writer/creator.h"
#include "tests/document/pdf_files.h"

namespace {

using namespace test;

constexpr uint32_t kPacked = VUZE_Creator::kObjectStreams;

CQX_WideString Wide(const std::string& path) {
  return CQX_WideString::FromUTF8Text(path);
}

TEST(PdfWriter, CopiesWhatIsUnchangedAndSerialisesTheRest) {
  TestPdf pdf(BuildPdf(OnePageObjects("0 0 m", "", {"[ 1.000   (endobj) ]", "[ 1 ]", "}", "(gone)"}),
                       "/Own 5 0 R /ID [<AB> <CD>]"));
  // Changing object 6 forces it to be written anew, which shows in 2.50 becoming 2.5 and in the
  // reference 3 7 R getting the real generation 0. Object 5 is untouched and must keep its
  // spacing, and the endobj inside its string must not end the copy.
  pdf.Object(6)->AsArray()->Add(pdf.Parse("<< /A (s) /B /N /C [/N 2.50 (s) null] /D 3 7 R /E 8589934592 >>"));
  pdf.Store().DeleteIndirectObject(8);
  const std::string file = pdf.Save();
  EXPECT_TRUE(file.starts_with("%PDF-1.7\r\n%\xA1\xB3\xC5\xD7\r\n1 0 obj\n"));
  EXPECT_TRUE(Contains(file, "stream\n0 0 m\nendstream\nendobj\r\n5 0 obj\n[ 1.000   (endobj) ]\nendobj\r\n"));
  EXPECT_TRUE(Contains(file, "6 0 obj\r\n[1 <</A(s)/B/N/C[/N 2.5(s) null]/D 3 0 R/E 8589934592>>]\r\nendobj\r\n"));
  // The header takes 10 + 7 = 17 bytes, which is the offset of object 1. The nine entries include
  // the free ones for number 0 and the deleted 8.
  EXPECT_TRUE(Contains(file, "xref\r\n0 9\r\n0000000000 65535 f\r\n0000000017 00000 n\r\n"));
  EXPECT_TRUE(Contains(file, "0000000000 00000 f\r\ntrailer\r\n<</Root 1 0 R/Own 5 0 R/ID[<AB><"));
  EXPECT_FALSE(Contains(file, "gone"));
  // The first ID is kept and the second replaced, here the single byte CD by 16 new ones.
  EXPECT_EQ(TestPdf(file).Document().GetSecondId().size(), 16u);
}

TEST(PdfWriter, ADocumentWithoutAFile) {
  TestPdf source;
  VUZE_Document document;
  ObjectNumberMap numbers;
  document.SetRoot(document.GetStore().ImportObject(source.Object(1), numbers)->GetDict());
  const ScratchFolder folder;
  ASSERT_TRUE(VUZE_Creator(&document).Create(Wide(folder.Path("new.pdf")).c_str()));
  EXPECT_EQ(ToolOutput({"qpdf", "--show-npages", folder.Path("new.pdf")}), "1\n");
  TestPdf written(folder.Read("new.pdf"));
  EXPECT_EQ(written.Document().GetFileVersion(), 17);
  // With no earlier file there is no first ID to keep, so both are the same.
  EXPECT_EQ(written.Document().GetFirstId(), written.Document().GetSecondId());
}

TEST(PdfWriter, NewReferencesCarryTheGenerationOfTheirTarget) {
  std::string file = BuildPdf(OnePageObjects("", "", {"(second life)"}));
  TestPdf pdf(Replaced(Replaced(file, "5 0 obj", "5 2 obj"), "00000 n", "00002 n"));
  // Only the number is given here, so the generation 2 has to be looked up in the store.
  pdf.Dict(1)->SetAtReference("Mine", pdf.Store(), 5);
  // Members of an object stream have generation 0 by definition, so object 5 must stay outside one
  // even when packing.
  for (const uint32_t flags : {0u, kPacked}) {
    file = pdf.Save(flags);
    EXPECT_TRUE(Contains(file, "/Mine 5 2 R"));
    EXPECT_EQ(RunQpdf(file, {"--show-object=5,2"}).out, "(second life)\n");
  }
}

TEST(PdfWriter, ObjectStreamsHoldTwoHundredObjectsAndAllTheirDigits) {
  TestPdf pdf(Replaced(BuildPdf(OnePageObjects()), "1.7", "1.3"));
  for (int i = 0; i < 201; ++i)
    pdf.Add("[8589934592]");
  const std::string file = pdf.Save(kPacked);
  EXPECT_TRUE(file.starts_with("%PDF-1.5"));
  // The 201 new objects fill one container of 200 and leave one for a second. Version 1.5 is the
  // first with object streams, hence the raised header.
  EXPECT_TRUE(Contains(file, "/N 200/") && Contains(file, "/N 1/") && Contains(file, "/W[1 4 2]"));
  EXPECT_EQ(RunQpdf(file, {"--show-object=205"}).out, "[ 8589934592 ]\n");
  // New objects end at 205. The two containers and the cross-reference stream take 206 to 208.
  EXPECT_EQ(pdf.Store().GetLastObjNum(), 208u);
  // Back to a table, without the old containers.
  const std::string unpacked = TestPdf(file).Save();
  EXPECT_FALSE(Contains(unpacked, "ObjStm") || Contains(unpacked, "XRef") || Contains(unpacked, "Predictor"));
  EXPECT_EQ(RunQpdf(unpacked, {"--show-object=205"}).out, "[ 8589934592 ]\n");
}

TEST(PdfWriter, VersionIsSettledBeforeTheHeader) {
  TestPdf pdf(Replaced(BuildPdf(OnePageObjects()), "1.7", "1.4"));
  VUZE_Creator creator(&pdf.Document());
  EXPECT_FALSE(creator.SetFileVersion(13));
  EXPECT_FALSE(creator.SetFileVersion(18));
  pdf.Parser().RaiseFileVersion(16);
  EXPECT_TRUE(pdf.Save().starts_with("%PDF-1.6"));
  // UTF-8 text strings came with PDF 2.0, so a single one raises the version of the whole file.
  pdf.Dict(3)->SetAt("T", PDF_NewString("\x80"))->SetUtf8Output(true);
  EXPECT_TRUE(pdf.Save().starts_with("%PDF-2.0"));
  EXPECT_TRUE(Contains(pdf.Save(), "(\xEF\xBB\xBF\xE2\x80\xA2)"));
}

TEST(PdfWriter, StreamsAreCompressedButMetadataStaysReadable) {
  // Objects 5 and 6 have the same content, but the catalog names only 5.
  const std::string metadata = StreamObject("/Type /Metadata /Filter /AHx", ToHex(AsBytes("<xmp/>")));
  std::vector<std::string> objects =
      OnePageObjects("content", "", {metadata, metadata, StreamObject("/Filter /AHx", "41>")});
  objects[0] = "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>";
  for (const bool compress_metadata : {true, false}) {
    TestPdf pdf(BuildPdf(objects));
    // Unchanged streams would be copied as they are, whatever the settings.
    for (const uint32_t number : {4, 5, 6, 7})
      pdf.Object(number)->MarkModified();
    const ScratchFolder folder;
    VUZE_Creator creator(&pdf.Document());
    creator.SetCompressMetadata(compress_metadata);
    ASSERT_TRUE(creator.Create(Wide(folder.Path("out.pdf")).c_str()));
    TestPdf saved(folder.Read("out.pdf"));
    const auto describe = [&](uint32_t number) {
      return std::string(saved.Dict(number)->GetStringView("Filter")) + ":" + StreamText(saved.Stream(number));
    };
    // Flate is added to a stream that has no filter. Object 7 already has one and keeps it.
    EXPECT_EQ(describe(4), "FlateDecode:content");
    EXPECT_EQ(describe(5), ":<xmp/>");
    // Metadata that the catalog does not name follows the setting: true leaves its filter, false
    // unpacks it.
    EXPECT_EQ(describe(6), compress_metadata ? "AHx:<xmp/>" : ":<xmp/>");
    EXPECT_EQ(describe(7), "AHx:A");
  }
}

TEST(PdfWriter, ReachableOnlyLeavesNoTraceOfAnythingElse) {
  // The updates leave old text in several places: replaced bodies, members of a live object
  // stream, and a stream whose only member, 12, has a newer version in the table. Keep reaches 5,
  // 8, 10 and 12. Drop reaches 7 and through it 9, until it is removed below.
  std::string file =
      BuildPdf(OnePageObjects("SECRET superseded content", "/Keep [5 0 R 8 0 R 10 0 R 12 0 R] /Drop 7 0 R",
                              {"(kept 5)", "(SECRET superseded neighbour)", "[9 0 R (SECRET unlinked)]"}));
  file = WithStreamUpdate(file, 20,
                          {{8, "(SECRET old member)"},
                           {9, "(SECRET behind the unlinked)"},
                           {10, "(kept 10)"},
                           {11, "(SECRET orphan member)"}});
  file = WithStreamUpdate(file, 22, {{12, "(SECRET in a dead object stream)"}});
  file = WithTableUpdate(
      file, {{4, StreamObject("", "% kept 4")}, {6, "(SECRET orphan)"}, {8, "(kept 8)"}, {12, "(kept 12)"}});
  // A member that the header has dropped, but whose bytes follow a live one.
  file = Replaced(file, "/N 4", "/N 3");

  // Without startxref the objects have to be found by scanning, which must not bring superseded
  // versions back.
  for (const std::string& source : {file, Replaced(file, "startxref", "damaged")}) {
    for (const uint32_t flags : {0u, kPacked}) {
      TestPdf pdf(source);
      pdf.Dict(3)->RemoveAt("Drop");
      pdf.Add("(SECRET new orphan)");
      const std::string whole = ExpandedByQpdf(pdf.Save(flags));
      EXPECT_TRUE(Contains(whole, "SECRET orphan"));
      // Both forms are searched, since compressed streams hide text in the raw bytes and qpdf may
      // leave out bytes that no object owns.
      EXPECT_FALSE(Contains(pdf.Save(flags) + whole, "superseded"));

      const std::string saved = pdf.Save(flags, /*reachable_only=*/true);
      const std::string expanded = ExpandedByQpdf(saved);
      EXPECT_FALSE(Contains(saved + expanded, "SECRET"));
      for (const char* kept : {"kept 4", "kept 5", "kept 8", "kept 10", "kept 12"})
        EXPECT_TRUE(Contains(expanded, kept)) << kept;
      EXPECT_EQ(Text(TestPdf(saved).Object(10)), "(kept 10)");
    }
  }
}

TEST(PdfWriter, AnUnclosedStringDoesNotCarryTheRestOfTheFileAlong) {
  TestPdf pdf(BuildPdf(OnePageObjects("", "/Keep 5 0 R", {"[(open", "(SECRET orphan)"})));
  const std::string saved = pdf.Save(0, /*reachable_only=*/true);
  // The string ends before endobj, with the line break in front of it. Taken up to the next
  // closing parenthesis, it would include the orphan that follows.
  EXPECT_TRUE(Contains(saved, "[(open\\n)]"));
  EXPECT_FALSE(Contains(saved, "SECRET"));

  // Each of these is closed only by the trailer.
  const std::string file = BuildPdf(OnePageObjects("", "", std::vector<std::string>(2000, "<ab")));
  // If all 2000 objects carried the rest of the file along, about half of it on average, the
  // output would grow about a thousandfold.
  EXPECT_LT(TestPdf(file).Save().size(), 20 * file.size());
}

TEST(PdfWriter, FailuresAreReportedAndLoseNoFile) {
  const ScratchFolder folder;
  const std::string file = BuildPdf(OnePageObjects(std::string(200000, ' ')));
  StartDocumentLayer();
  VUZE_Parser parser;
  ASSERT_EQ(parser.StartParse(Wide(folder.Write("source.pdf", file)).c_str()), ParseResult::Success);
  // The parser still reads from this file, so writing over it would destroy the objects yet to be
  // copied.
  EXPECT_FALSE(VUZE_Creator(parser.GetDocument()).Create(Wide(folder.Path("source.pdf")).c_str()));
  EXPECT_FALSE(VUZE_Creator(parser.GetDocument()).Create(Wide(folder.Path("missing/out.pdf")).c_str()));
  EXPECT_FALSE(VUZE_Creator(nullptr).Create(Wide(folder.Path("out.pdf")).c_str()));
  uint8_t room[1000];
  EXPECT_FALSE(VUZE_Creator(parser.GetDocument()).Create(*QxCreateMemoryStream(room, sizeof room)));

  WatchedFile source(file);
  ASSERT_EQ(parser.StartParseInternal(source), ParseResult::Success);
  // Reading fails only from here on, so parsing succeeds and the error comes up in the middle of
  // saving.
  source.fails = true;
  EXPECT_FALSE(VUZE_Creator(parser.GetDocument()).Create(Wide(folder.Write("old.pdf", "old")).c_str()));
  // The source was declared after the parser and is destroyed before it, so the parser has to let
  // go of it here.
  parser.CloseParser();
  // Neither out.pdf nor a partly written or temporary file may be left behind.
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"old.pdf", "source.pdf"}));
  EXPECT_EQ(folder.Read("old.pdf"), "old");
  EXPECT_TRUE(folder.Read("source.pdf") == file);
}

}  // namespace
