#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/document/certificate_pdf.h"

namespace {

using namespace test;

// This program lies in a folder of its own, beside the stand-in.
TEST(PdfEnvelopeLibrary, OpensTheEnvelopesWhenItIsInstalled) {
  const CertificatePdf certificate;
  const std::string envelope = certificate.Seal(CertificatePdf::kRecipientData);
  const std::string file = CertificatePdf::Build(envelope, /*aes256=*/true);
  const ScratchFolder folder;
  _putenv_s("PKCS7_STANDIN_FOLDER", folder.Path().c_str());
  // The folder is still empty, so no envelope can be opened yet.
  EXPECT_EQ(TestPdf(file).Result(), ParseResult::CertificateError);

  folder.Write("envelope", envelope);
  folder.Write("content", certificate.Open(envelope));
  TestPdf pdf(file);
  ASSERT_EQ(pdf.Result(), ParseResult::Success);
  EXPECT_EQ(StreamText(pdf.Stream(4)), CertificatePdf::kContent);
  // Nothing in this test writes this file, so it must come from the library's side.
  EXPECT_TRUE(FileExists(folder.Path("freed")));
}

}  // namespace
