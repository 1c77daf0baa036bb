// Whichever allocation fails: no crash, no leak, and either a reported failure or the right file.

#include <gtest/gtest.h>

#include "content/font/face/standard_fonts.h"
#include "content/font/font.h"
#include "content/page/generator/content_generator.h"
#include "document/writer/creator.h"
#include "tests/content/startup/varied_pdf.h"
#include "tests/document/pdf_files.h"
#include "tests/support/failing_heap.h"

namespace {

using namespace test;

// Keeps the tests quick under the sanitizers.
constexpr size_t kMostRuns = 200;

bool RegeneratePages(VUZE_Document& document) {
  for (int index = 0; index < document.GetPageCount(); ++index) {
    VUZE_Page page;
    page.BindPageDict(document, document.GetPage(index));
    page.ParseAll();
    if (page.issues.lost_content || !VUZE_ContentGenerator(&page).GenerateAll())
      return false;
  }
  return true;
}

// Every object, decrypted and decoded. The bytes of the file differ from run to run.
std::string ObjectsOf(const std::string& file) {
  TestPdf pdf(file);
  if (pdf.Result() != ParseResult::Success || pdf.Parser().IsRebuilt())
    return "damaged";
  std::string text;
  for (uint32_t number = 1; number <= pdf.Store().GetLastObjNum(); ++number) {
    const VUZE_Object* object = pdf.Object(number);
    if (object && !(object->Is<VUZE_Stream>() && PDF_IsFileStructureStream(*object->GetDict())))
      text += Text(object->Clone(/*direct=*/false, /*raw=*/false).get()) + "\n";
  }
  return text;
}

// The built-in faces are made on first use and kept, and so is what FreeType keeps with a face for loading its glyphs.
// A refused request can make a font fall back on a face, or on glyphs, that no run without refusals needs, so all of
// them are used before.
void UseBuiltinFaces() {
  TestPdf pdf(VariedPdf(1));
  std::vector<std::shared_ptr<VUZE_Font>> fonts;
  for (int index = 0; index < kStandardFontCount; ++index)
    fonts.push_back(VUZE_Font::StandardFont(&pdf.Document(), QxGetStandardFontName(index)));
  for (const char* flags : {"32", "34"}) {
    VUZE_Dictionary* dict = pdf.Add(
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Unknown /FirstChar 32 /Widths [500] "
                                   "/FontDescriptor << /Flags " +
                                   std::string(flags) + " >> >>")
                                ->GetDict();
    fonts.push_back(VUZE_Font::FromDict(&pdf.Document(), dict));
  }
  for (const std::shared_ptr<VUZE_Font>& font : fonts) {
    for (uint32_t code = 0; font && code < 256; ++code)
      font->CharBBox(code);
  }
}

void Sweep(const std::string& file, bool regenerate, uint32_t flags) {
  InitPdfLibrary();
  UseBuiltinFaces();
  std::optional<std::string> expected;
  SweepAllocationFailures(
      [&]() -> std::optional<std::string> {
        TestPdf pdf(file);
        if (pdf.Result() != ParseResult::Success || (regenerate && !RegeneratePages(pdf.Document())))
          return std::nullopt;
        const std::string saved = pdf.Save(flags, /*reachable_only=*/regenerate);
        return saved.empty() ? std::nullopt : std::optional(saved);
      },
      [&](const std::string& saved) {
        if (!expected)
          expected = ObjectsOf(saved);
        EXPECT_TRUE(Contains(*expected, "/Nowhere#20Bold"));
        EXPECT_TRUE(ObjectsOf(saved) == *expected);
      },
      kMostRuns);
}

TEST(AllocationFailures, RegeneratingPages) {
  Sweep(VariedPdf(1), /*regenerate=*/true, 0);
}

TEST(AllocationFailures, RewritingAnEncryptedFileOfObjectStreams) {
  const std::string file = ConvertedByQpdf(
      VariedPdf(1), {"--object-streams=generate", "--encrypt", "", "owner", "128", "--use-aes=y", "--"});
  Sweep(file, /*regenerate=*/false, 0);
}

TEST(AllocationFailures, RepairingAndPacking) {
  Sweep(Replaced(VariedPdf(1), "startxref", ""), /*regenerate=*/false, VUZE_Creator::kObjectStreams);
}

// What a want of memory kept from loading is not thereby missing: neither the page, nor the document's cache, made on
// first use (here for the colour space of the page's group).
TEST(AllocationFailures, APageBoundAndParsedWithNoMemoryAtAllIsThereLater) {
  InitPdfLibrary();
  TestPdf pdf(Replaced(VariedPdf(1), "/Type /Page ", "/Type /Page /Group <</S /Transparency /CS /DeviceRGB>> "));
  const auto parse = [&](bool with_memory) {
    const std::optional<FailingHeap> heap = with_memory ? std::nullopt : std::optional<FailingHeap>(1);
    VUZE_Page page;
    page.BindPageDict(pdf.Document(), pdf.Document().GetPage(0));
    page.ParseAll();
    return std::pair(page.ObjectCount(), page.group().color_space != nullptr);
  };
  EXPECT_EQ(parse(false), std::pair(size_t{0}, false));
  ASSERT_TRUE(pdf.Document().GetPage(0));
  EXPECT_EQ(parse(false), std::pair(size_t{0}, false));
  EXPECT_EQ(parse(true), std::pair(size_t{11}, true));
}

}  // namespace
