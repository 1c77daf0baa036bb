/*
 * Checks how a document finds its pages, hands out writable content, collects resources and saves,
 * and how the module manager chooses paths. The files are built in memory from object strings,
 * where position gives the number: the first string is object 1. Expected results lean on those
 * numbers, so adding or moving an object changes them. The page tree tests reduce a document to
 * one string, a character for each page place.
 */
#include <gtest/gtest.h>

#include "core/platform/folder.h"
#include "document/module_manager.h"
#include "tests/document/pdf_files.h"

namespace {

using namespace test;

// Puts the catalog in as object 1, so the first string given becomes object 2, the root of the
// page tree.
TestPdf WithTree(std::vector<std::string> from_two) {
  from_two.insert(from_two.begin(), "<< /Type /Catalog /Pages 2 0 R >>");
  return TestPdf(BuildPdf(from_two));
}

// The "N" of every page, asked for from the last to the first and then again.
std::string PageNames(TestPdf pdf) {
  VUZE_Document& document = pdf.Document();
  std::string names;
  // Starts one past the last page, so an index out of range is asked for as well.
  for (int i = document.GetPageCount(); i >= 0; --i)
    document.GetPage(i);
  // A place that is counted but has no page shows as a dash.
  for (int i = 0; i < document.GetPageCount(); ++i)
    names += document.GetPage(i) ? document.GetPage(i)->GetStringView("N") : "-";
  return names;
}

TEST(PdfPageTree, FindsPagesInOddTrees) {
  // Object 3 is a page three times over, and object 4 gives its two kids although its count says
  // 0.
  EXPECT_EQ(PageNames(WithTree({"<< /Count 4 /Kids [3 0 R << /N /b >> 4 0 R] >>", "<< /N /a >>",
                                "<< /Count 0 /Kids [3 0 R 3 0 R] >>"})),
            "abaa");
  // The node that names itself and the empty node add no page, and the negative count is not used.
  EXPECT_EQ(PageNames(WithTree({"<< /Count -1 /Kids [2 0 R << /N /a >> 3 0 R] >>", "<< /Kids [] >>"})), "a");
  // A count of 4 is kept although only one kid is a page: the absent object and the stream hold
  // places 0 and 1, and place 3 has no kid at all.
  EXPECT_EQ(PageNames(WithTree({"<< /Count 4 /Kids [99 0 R 3 0 R << /N /a >>] >>", StreamObject("/Type /Page", "")})),
            "--a-");
  // Object 3 only leads back to its parent and gives nothing, so the direct page moves up to place
  // 0 and place 1 stays empty.
  EXPECT_EQ(PageNames(WithTree({"<< /Count 2 /Kids [3 0 R << /N /a >>] >>", "<< /Count 2 /Kids [2 0 R] >>"})), "a-");
  EXPECT_EQ(PageNames(WithTree({"<< /N /a >>"})), "a");

  std::vector<std::string> deep, tangled;
  // Objects 2 to 1998 each hold the next one, and object 1999 is the page.
  for (int number = 3; number < 2000; ++number)
    deep.push_back("<< /Count 1 /Kids [" + std::to_string(number) + " 0 R] >>");
  deep.push_back("<< /N /a >>");
  EXPECT_EQ(PageNames(WithTree(deep)), "a");
  // Counted naively, this has 2^100 paths.
  for (int number = 3; number < 103; ++number) {
    const std::string next = std::to_string(number) + " 0 R ";
    // Each node names the next one twice and the root once, and none has a count, so the pages
    // must be counted by a walk. The single page hangs on the root.
    tangled.push_back("<< /Kids [" + next + next + "2 0 R" + (number == 3 ? "<< /N /a >>" : "") + "] >>");
  }
  EXPECT_EQ(WithTree(tangled).Document().GetPageCount(), 1);
}

TEST(PdfPageTree, ADirectPageInTheCatalogGetsATree) {
  TestPdf pdf(BuildPdf({"<< /Type /Catalog /Pages << /Type /Page >> >>"}));
  // The catalog is the only object in the file, so the new tree node becomes object 2 and the page
  // object 3.
  EXPECT_EQ(Text(pdf.Document().GetPage(0)), "<</Type/Page/Parent 2 0 R >>");
  EXPECT_EQ(Text(pdf.Dict(1)->GetDict("Pages")), "<</Type/Pages/Count 1/Kids[ 3 0 R ]>>");
}

TEST(PdfDocument, WritableContentLeavesOtherPagesAlone) {
  // Each stream's text is its own object number, which shows below whose content survived.
  TestPdf pdf =
      WithTree({"<< /Kids [<< /Contents 3 0 R >> << /Contents [3 0 R 4 0 R] >> << /Contents [5 0 R 6 0 R 7 0 R] >>"
                "         << /Contents 7 0 R >> << >> << /Contents 1 >>] >>",
                StreamObject("", "3"), StreamObject("", "4"), StreamObject("", "5"), StreamObject("", "6"),
                StreamObject("", "7")});
  VUZE_Document& document = pdf.Document();
  const auto writable = [&](int index) {
    VUZE_Dictionary& page = *document.GetPage(index);
    VUZE_Stream* stream = document.GetWritableContentStream(page);
    // Afterwards the page must name the stream itself, even where it had an array before.
    EXPECT_EQ(stream, page.GetStream("Contents"));
    return stream;
  };
  // Page 1 also uses stream 3, so page 0 gets a new, empty stream and the shared one keeps its
  // text.
  EXPECT_EQ(StreamText(writable(0)), "");
  EXPECT_EQ(StreamText(pdf.Stream(3)), "3");
  // The first page has let go of it.
  EXPECT_EQ(writable(1), pdf.Stream(3));
  EXPECT_EQ(writable(2), pdf.Stream(5));
  // Streams 4 and 6 belonged to one page each and now read as empty. Stream 7 keeps its text
  // because page 3 uses it too.
  EXPECT_EQ(StreamText(pdf.Stream(4)) + StreamText(pdf.Stream(6)) + StreamText(pdf.Stream(7)), "7");
  EXPECT_EQ(writable(3), pdf.Stream(7));
  // A page without contents is given a stream once, and the second call finds it again.
  EXPECT_EQ(writable(4), writable(4));
  // Contents that are a number are not replaced.
  EXPECT_EQ(writable(5), nullptr);
}

TEST(PdfDocument, CollectsResourcesThroughFormsPatternsMasksAndAnnotations) {
  const auto with_font = [](const char* name, const char* more = "") {
    return StreamObject("/Subtype /Form /Resources << /Font << /F /" + std::string(name) + " >> " + more + " >>", "");
  };
  // The extra objects start at 5: forms a to d are objects 5 to 8, and the image is 9. Form a
  // names itself, so the walk has to notice where it has been.
  TestPdf pdf(BuildPdf(
      OnePageObjects("",
                     "/Resources << /XObject << /X 5 0 R /Image 9 0 R >> /Pattern << /P 6 0 R >> /ExtGState << /G << "
                     "/SMask << /G 7 0 R >> >> >> >>"
                     "/Annots [<< /AP << /N << /On 8 0 R >> >> >>]",
                     {with_font("a", "/XObject << /Self 5 0 R >>"), with_font("b"), with_font("c"), with_font("d"),
                      StreamObject("/Subtype /Image /Name /Form /Resources << /Font << /F /x >> >>", "")})));
  pdf.Dict(1)->SetAt("AcroForm", pdf.Parse("<< /DR << /Font << /F /e >> >> >>"));
  const auto fonts = [&](bool include_form) {
    std::string names;
    for (const VUZE_Object* font : pdf.Document().CollectResources("Font", include_form))
      names += font->GetStringView();
    // Sorted because the test does not depend on the order of collection.
    std::ranges::sort(names);
    return names;
  };
  EXPECT_EQ(fonts(false), "abcd");
  EXPECT_EQ(fonts(true), "abcde");
  // The image is recognized without being loaded, and its font x is in neither result.
  EXPECT_EQ(pdf.Store().FindLoadedObject(9), nullptr);
}

// Damage can leave the catalog a stream whose dictionary says it is a cross-reference stream, which a save leaves out
// elsewhere: the root is written all the same, so the saved file needs no repair.
TEST(PdfDocument, SavesARootThatLooksLikeACrossReferenceStream) {
  std::vector<std::string> objects = OnePageObjects();
  objects[0] = StreamObject("/Type /XRef /Pages 2 0 R", "");
  const std::string file = BuildPdf(objects);
  // Without the startxref keyword the position of the table is not given, so the second variant
  // has to be opened by other means.
  for (const std::string& bytes : {file, Replaced(file, "startxref", "")}) {
    TestPdf pdf(bytes);
    ASSERT_EQ(pdf.Document().GetPageCount(), 1);
    TestPdf saved(pdf.Save());
    ASSERT_EQ(saved.Result(), ParseResult::Success);
    EXPECT_FALSE(saved.Parser().IsRebuilt());
    EXPECT_EQ(saved.Document().GetPageCount(), 1);
  }
}

TEST(PdfDocument, MakeIndirectRecursiveEndsOnCycles) {
  TestPdf pdf(BuildPdf(OnePageObjects("", "", {"[5 0 R << /S " + StreamObject("", "x") + " >>]"})));
  pdf.Document().MakeIndirectRecursive(pdf.Object(5), /*streams=*/true, /*dictionaries=*/false);
  // The reference to the array itself stays as it is, the stream moves out as object 6, and the
  // dictionary stays direct because only streams were asked for.
  EXPECT_EQ(Text(pdf.Object(5)), "[ 5 0 R <</S 6 0 R >>]");
  EXPECT_EQ(StreamText(pdf.Stream(6)), "x");
}

TEST(PdfModuleManager, DataFilePaths) {
  VUZE_ModuleManager& manager = VUZE_ModuleManager::Create();
  const CQX_ByteString separator(static_cast<char>(QxGetPathSeparator()));
  EXPECT_TRUE(manager.GetModuleFilePath("set", "f").EndsWith("bin" + separator + "f"));
  manager.SetDataFolder("data" + separator);
  manager.SetModulePath("set", "named");
  // A module without a path of its own falls back on the data folder, while the path set for a
  // module goes before it. The separator is added to the module path here, but the data folder was
  // given with one.
  EXPECT_EQ(manager.GetModuleFilePath("other", "f"), "data" + separator + "f");
  EXPECT_EQ(manager.GetModuleFilePath("set", "f"), "named" + separator + "f");
  VUZE_ModuleManager::Destroy();
  EXPECT_EQ(VUZE_ModuleManager::Get(), nullptr);
}

}  // namespace
