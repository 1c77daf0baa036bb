/*
 * Writes cross-reference sections whose entries point far past four gigabytes and checks the bytes
 * that come out. The fixture chains a memory stream, a file output and an object writer; the tests
 * set entries by hand, so nothing has to lie at those offsets.
 */
#include <gtest/gtest.h>

#include "document/writer/xref_writing.h"
#include "tests/document/pdf_files.h"

// The ends of files of many gigabytes, written without the gigabytes.
namespace {

class PdfLargeOffsets : public testing::Test {
 protected:
  std::string Finish() {
    return output_.Flush() ? test::AsText({target_->GetFirstBlock(), static_cast<size_t>(target_->GetSize())})
                           : "(failed)";
  }

  TestPdf pdf_;
  ReleasePtr<IQX_MemoryStream> target_ = QxCreateMemoryStream(/*consecutive=*/true);
  writer::FileSecurity security_;
  writer::FileOutput output_{*target_};
  writer::ObjectWriter objects_{pdf_.Document(), security_, true, output_};
  CrossRefTable written_;
};

TEST_F(PdfLargeOffsets, ATableHoldsTenDigitsAndRefusesMore) {
  VUZE_Dictionary trailer;
  written_.Set(1, XRefEntry::InFile(5000000000, 0));
  WriteXRefTable(output_, objects_, written_, trailer);
  EXPECT_TRUE(test::Contains(Finish(), "f\r\n5000000000 00000 n\r\n"));
  // This offset has eleven digits, one more than the table's column holds. The refusal shows when
  // Finish flushes.
  written_.Set(1, XRefEntry::InFile(10000000000, 0));
  WriteXRefTable(output_, objects_, written_, trailer);
  EXPECT_EQ(Finish(), "(failed)");
}

TEST_F(PdfLargeOffsets, AStreamWidensItsRowsAndItsPredictor) {
  // The offset needs five bytes, hence the 5 in /W; with one byte of type and two of generation a
  // row has 8.
  written_.Set(1, XRefEntry::InFile(0x0123456789, 0));
  VUZE_XRefStream(output_, objects_, written_).WriteXRefStream(PDF_NewDictionary());
  const std::string text = Finish();
  EXPECT_TRUE(test::Contains(text, "/W[1 5 2]") && test::Contains(text, "/Columns 8"));
  // The first 8 bytes are object 0's row, so object 1's starts at 8: type 01, offset 0123456789,
  // generation 0000.
  EXPECT_EQ(test::ToHex(test::AsBytes(StreamText(pdf_.Parse(text.substr(text.find("<<")))->AsStream()).substr(8, 8))),
            "0101234567890000");
}

}  // namespace
