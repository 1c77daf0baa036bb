/*
 * Checks encryption in both directions: files that qpdf encrypts have to open here, and files
 * edited and saved here have to open in qpdf. Encrypted builds a file with three things to
 * protect, a string, a content stream and a metadata stream, and Secrets joins them into one
 * string that is right only if all were decrypted. Further tests alter the encryption dictionary,
 * plug in a cipher, drive the crypto handler directly, and open files sealed for a certificate.
 * Two of them change process-wide state and put it back at their end.
 */
#include <gtest/gtest.h>

#include "core/crypto/enveloped_data.h"
#include "document/filters/stream_filter.h"
#include "document/module_manager.h"
#include "document/security/standard_crypto_handler.h"
#include "document/writer/creator.h"
#include "tests/document/certificate_pdf.h"

namespace {

using namespace test;

using Options = std::vector<std::string>;

const Options kRevision4 = {"128", "--use-aes=y"};

std::string Encrypted(const Options& method, const Options& layout = {}, const std::string& user = "user") {
  std::vector<std::string> objects =
      OnePageObjects("% content", "/Note (note)", {StreamObject("/Type /Metadata", "<xmp/>")});
  objects[0] = "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>";
  // The order matters to qpdf: after --encrypt it expects the passwords, the key length and the
  // options of the method, up to the closing "--". Layout options therefore have to come first.
  Options options = layout;
  options.insert(options.end(), {"--allow-weak-crypto", "--password-mode=bytes", "--encrypt", user, "owner"});
  options.insert(options.end(), method.begin(), method.end());
  options.push_back("--");
  return ConvertedByQpdf(BuildPdf(objects), options);
}

VUZE_Dictionary& Page(TestPdf& pdf) {
  return *pdf.Document().GetPage(0);
}

std::string Secrets(TestPdf& pdf) {
  if (pdf.Result() != ParseResult::Success)
    return "(not opened)";
  return std::string(Page(pdf).GetStringView("Note")) + StreamText(Page(pdf).GetStream("Contents")) +
         StreamText(pdf.Document().GetRoot()->GetStream("Metadata"));
}

class PdfRevision : public testing::TestWithParam<Options> {};

// The option for clear metadata has to stay last in its list, as the test of edits looks for it
// there.
INSTANTIATE_TEST_SUITE_P(All, PdfRevision,
                         testing::Values(Options{"40"}, Options{"128", "--use-aes=n"},
                                         Options{"128", "--use-aes=n", "--force-V4"}, kRevision4,
                                         Options{"128", "--use-aes=y", "--cleartext-metadata"},
                                         Options{"256", "--force-R5"}, Options{"256"},
                                         Options{"256", "--cleartext-metadata"}));

TEST_P(PdfRevision, OpensWithEitherPasswordAndNoOther) {
  const std::string file = Encrypted(GetParam());
  for (const char* password : {"user", "owner"}) {
    // Streams are decrypted once from memory and once from data left in the file.
    for (const VUZE_ParserLoadSettings& settings : {VUZE_ParserLoadSettings(), kStreamsStayInFile}) {
      TestPdf pdf(file, {.password = password}, settings);
      ASSERT_EQ(Secrets(pdf), "note% content<xmp/>");
      // Both passwords open the file, but just the one that starts with 'o' gives the owner's
      // rights.
      EXPECT_EQ(pdf.Parser().IsOwner(), password[0] == 'o');
      // The buffer is longer than the 9 bytes of content, so the filter has to report how many it
      // really gave.
      std::array<uint8_t, 20> piece;
      EXPECT_EQ(
          AsText(std::span(piece).first(VUZE_StreamFilter::Create(*Page(pdf).GetStream("Contents"))->ReadBlock(piece))),
          "% content");
    }
  }
  EXPECT_EQ(TestPdf(file, {.wide_password = QX_WIDE("user")}).Result(), ParseResult::Success);
  EXPECT_EQ(TestPdf(file, {.password = "wrong"}).Result(), ParseResult::PasswordError);
  EXPECT_EQ(TestPdf(file).Result(), ParseResult::PasswordError);
}

TEST_P(PdfRevision, EditsDecryptInQpdf) {
  for (const bool packed : {false, true}) {
    const std::string file = Encrypted(GetParam(), {packed ? "--object-streams=generate" : "--object-streams=disable"});
    for (const bool new_id : {false, true}) {
      TestPdf pdf(file, {.password = packed ? "user" : "owner"});
      Page(pdf).SetAt("Edit", *pdf.Add("[(added string)]"), pdf.Store());
      ASSERT_TRUE(Page(pdf).GetStream("Contents")->SetData(AsBytes("% edited content")));
      pdf.Document().GetRoot()->GetStream("Metadata")->MarkModified();
      // Up to revision 4 the key is derived from the first identifier too, so a new one calls for
      // a new key and for passwords that still work with it.
      if (new_id)
        pdf.Document().SetFirstId("another identifier");

      const std::string saved = pdf.Save(new_id ? VUZE_Creator::kObjectStreams : 0);
      EXPECT_FALSE(Contains(saved, "added string") || Contains(saved, "(note)"));
      // Metadata may be readable in the saved file exactly when the original was encrypted that
      // way.
      EXPECT_EQ(Contains(saved, "<xmp/>"), GetParam().back() == "--cleartext-metadata");
      // The file was opened with one password and is checked with the other, so a save must keep
      // both working.
      const std::string plain = ExpandedByQpdf(saved, packed ? "owner" : "user");
      for (const char* part : {"(note)", "(added string)", "% edited content", "<xmp/>"})
        EXPECT_TRUE(Contains(plain, part)) << part << plain;
      TestPdf reopened(saved, {.password = "owner"});
      EXPECT_EQ(Secrets(reopened), "note% edited content<xmp/>");
    }
  }
}

TEST(PdfSecurity, OddDictionaries) {
  const std::string file = Encrypted(kRevision4);
  const auto result = [](const std::string& bytes, const char* password = "user") {
    return TestPdf(bytes, {.password = password}).Result();
  };
  EXPECT_EQ(result(Encrypted(kRevision4, {}, "a\xA0z"), "a z"), ParseResult::Success);
  EXPECT_EQ(result(Replaced(file, "/StrF", "/EncryptMetadata false /StrF")), ParseResult::Success);
  EXPECT_EQ(result(Replaced(file, "/StrF", "/EFF /StdCF /StrF")), ParseResult::Success);
  EXPECT_EQ(result(Replaced(file, "/StrF /StdCF", "/StrF /Other")), ParseResult::PasswordError);
  // An AES-128 key has 16 bytes, so a crypt filter that states 20 cannot be used.
  EXPECT_EQ(result(Replaced(file, "/Length 16 ", "/Length 20 ")), ParseResult::PasswordError);
  EXPECT_EQ(result(Replaced(file, "/Standard", "/Stranger")), ParseResult::NoSecurityHandler);
  const std::string strong = Encrypted({"256"});
  // With 256-bit keys the permissions are stored a second time in encrypted form, and an altered
  // /P no longer agrees with that copy.
  EXPECT_EQ(result(Replaced(strong, "/P -4", "/P -8")), ParseResult::PasswordError);
  EXPECT_EQ(result(Replaced(strong, "/V 5", "/V 6")), ParseResult::NoSecurityHandler);

  TestPdf restricted(Encrypted({"40", "--print=n"}), {.password = "user"});
  // Forbidding print clears the bit of value 4: 0xFFFFFFFC becomes 0xFFFFFFF8. Asked with true,
  // the answer lacks the four bits of 0xF00 as well.
  EXPECT_EQ(restricted.Parser().GetPermissions(false), 0xFFFFFFF8);
  EXPECT_EQ(restricted.Parser().GetPermissions(true), 0xFFFFF0F8);
}

// Has a nonce and a tag, and cannot encrypt, like a cipher that gets no random numbers.
class AuthenticatedReader final : public VUZE_StandardCryptoHandler {
 public:
  bool UsesNonceAndTag() const override { return true; }
  void SetNonceAndTag(std::span<const uint8_t, kNonceSize> nonce, std::span<const uint8_t, kTagSize> tag) override {
    seen = AsText(nonce) + AsText(tag);
  }
  bool DecryptStream(CryptContext&, std::span<const uint8_t> data, CQX_ByteBuffer& out) override {
    return out.Append(data);
  }
  // Null is how a cipher reports that it cannot start to encrypt, and a save that needs it must
  // then fail.
  std::unique_ptr<CryptContext> EncryptStart(ObjectId) override { return nullptr; }

  // The last nonce followed by the last tag, as the handler received them.
  std::string seen;
};

TEST(PdfSecurity, ARegisteredCipherGetsItsNonceAndTagAndItsFailureFailsTheSave) {
  // The cipher is registered only when its name is first asked for, from inside the callback.
  VUZE_ModuleManager::Create().SetCallbacks({.missing_handler = [](CQX_ByteStringView name) {
    VUZE_ModuleManager::Get()->RegisterCryptoHandler(name, [] { return std::make_unique<AuthenticatedReader>(); });
  }});
  {
    // The raised /V is a version with no built-in handler, which leads the parser to the callback.
    TestPdf pdf(Replaced(Encrypted({"256"}), "/V 5", "/V 6"), {.password = "user"});
    ASSERT_EQ(pdf.Result(), ParseResult::Success);
    auto& crypto = static_cast<AuthenticatedReader&>(*pdf.Parser().GetCryptPolicy().GetHandler());
    // The first 12 bytes are the nonce and the last 16 the tag, so of these 29 bytes just the "-"
    // is data.
    EXPECT_EQ(AsText(*crypto.DecryptContent({}, AsBytes("twelve bytes-and sixteen more"))), "-");
    EXPECT_EQ(crypto.seen, "twelve bytesand sixteen more");
    // A nonce and a tag with nothing between them are valid and mean empty data, not a failure.
    EXPECT_TRUE(crypto.DecryptContent({}, AsBytes(crypto.seen))->empty());

    // This save succeeds although the cipher cannot encrypt. The object added next has to be
    // encrypted, and then the result is no file at all, instead of one with the text in clear.
    EXPECT_NE(pdf.Save(), "");
    pdf.Add("(must not be written in clear)");
    EXPECT_EQ(pdf.Save(), "");
  }
  // The block above has ended the document by now, and with it the handler that was made through
  // the manager.
  VUZE_ModuleManager::Destroy();
}

TEST(PdfSecurity, WhatIsNotEncryptedIsLeftAloneBothWays) {
  // Strings and streams choose their crypt filters separately, so with one set to Identity the
  // other must still be encrypted.
  for (const std::string key : {"/StrF", "/StmF"}) {
    TestPdf pdf(Replaced(Encrypted(kRevision4), key + " /StdCF", key + " /Identity"), {.password = "user"});
    const uint32_t number = pdf.Add(StreamObject("/S (string) /Filter /AHx", "4142>"))->GetObjNum();
    const std::string saved = pdf.Save();
    EXPECT_EQ(Contains(saved, "(string)"), key == "/StrF");
    EXPECT_EQ(Contains(saved, "4142>"), key == "/StmF");
    TestPdf reopened(saved, {.password = "user"});
    EXPECT_EQ(std::string(reopened.Dict(number)->GetStringView("S")) + StreamText(reopened.Stream(number)), "stringAB");
  }

  TestPdf pdf(Encrypted(kRevision4), {.password = "user"});
  // A stream can exempt itself by naming the Identity crypt filter, and must then be passed
  // through unchanged on saving and on reading.
  const uint32_t first =
      pdf.Add(StreamObject("/Filter [/Crypt] /DecodeParms [<< /Name /Identity >>]", "plain data"))->GetObjNum();
  // A signature's /Contents stays in clear while its other strings are encrypted. The next
  // dictionary has no /Type and is recognized by its /ByteRange.
  pdf.Add("<< /Contents (signature) /Type /Sig /Reason (reason) >>");
  pdf.Add("<< /Contents (untyped) /ByteRange [0 1] >>");
  const std::string saved = pdf.Save();
  EXPECT_TRUE(Contains(saved, "plain data") && Contains(saved, "(signature)") && Contains(saved, "(untyped)"));
  EXPECT_FALSE(Contains(saved, "(reason)"));
  TestPdf reopened(saved, {.password = "user"});
  EXPECT_EQ(StreamText(reopened.Stream(first)), "plain data");
  EXPECT_EQ(Text(reopened.Object(first + 1)), "<</Contents(signature)/Type/Sig/Reason(reason)>>");
  EXPECT_EQ(reopened.Dict(first + 2)->GetString("Contents"), "untyped");
}

TEST(PdfSecurity, TrackingDataIsCopiedInClear) {
  TestPdf pdf(Encrypted(kRevision4), {.password = "user"});
  // The strings here would normally be encrypted. The copy in clear keeps /URI, gains a /Type, and
  // leaves out /More and the empty version entry.
  pdf.Document().GetRoot()->SetAt(
      "KelvaPDF", pdf.Parse("<< /Type /KelvaPDF /cDocID << /URI (urn:doc) /More 1 >> /cVersionID << >> >>"));
  pdf.Document().GetTracking().is_offline = true;
  EXPECT_TRUE(Contains(pdf.Save(), "/KelvaPDF <</cDocID <</Type/cDocID/URI(urn:doc)>>>>/IsOffline true"));
}

TEST(PdfSecurity, AesDoesNotDependOnThePiecesAndSurvivesShortData) {
  TestPdf pdf(Encrypted(kRevision4), {.password = "user"});
  VUZE_CryptoHandler& crypto = *pdf.Parser().GetCryptPolicy().GetHandler();
  const ObjectId id = {0x123456, 1};
  for (const size_t size : {0, 1, 15, 16, 17, 32, 20490}) {
    const std::string text(size, 'x');
    const HeapBytes cipher = *crypto.EncryptContent(id, AsBytes(text));
    // Ahead of the data come 16 bytes of initialization vector, and after it 1 to 16 bytes of
    // padding. So 15 bytes become 32, and 16 become 48, as a full block gets another one of
    // padding.
    EXPECT_EQ(cipher.size(), size / 16 * 16 + 32);
    const auto context = crypto.DecryptStart(id);
    CQX_ByteBuffer plain;
    // Fed byte by byte, the context has to collect blocks across calls and hold the last one back
    // until the finish, where its padding is removed.
    for (const uint8_t& byte : cipher)
      ASSERT_TRUE(crypto.DecryptStream(*context, {&byte, 1}, plain));
    ASSERT_TRUE(crypto.DecryptFinish(*context, plain));
    EXPECT_EQ(AsText(plain.Span()), text);

    const auto file = QxCreateMemoryStream(/*consecutive=*/true);
    ASSERT_TRUE(crypto.EncryptFileStream(id, *QxCreateMemoryReader(AsBytes(text)), *file));
    file->SetPosition(0);
    // The length alone does not tell how much is padding, so the end of the file has to be
    // decrypted to get the size.
    EXPECT_EQ(crypto.GetDecryptedStreamSize(id, *file), std::ssize(text));
  }
  // Anything under 32 bytes lacks a full vector or a full block after it, and reads as empty
  // instead of failing.
  for (const size_t size : {1, 15, 16, 17, 31})
    EXPECT_TRUE(crypto.DecryptContent(id, AsBytes(std::string(size, 'x')))->empty());
}

// The decoder is a plain function pointer and can carry no state, so the certificate reaches it
// through this pointer. It has to be set before the decoder is installed and stay alive as long as
// that is used.
const CertificatePdf* holder = nullptr;

// On entry the length is the room in the buffer, on return the number of bytes written. More
// content than fits is cut off, and empty content counts as failure.
bool DecodeWithOpenssl(const uint8_t* data, uint32_t size, uint8_t* content, uint32_t* length) {
  *length = holder->Open(AsText({data, size})).copy(reinterpret_cast<char*>(content), *length);
  return *length != 0;
}

TEST(PdfSecurity, CertificateFiles) {
  const CertificatePdf certificate;
  const std::string envelope = certificate.Seal(CertificatePdf::kRecipientData);
  const std::string file = CertificatePdf::Build(envelope, /*aes256=*/false);
  // The certificate is in no store.
  EXPECT_EQ(TestPdf(file).Result(), ParseResult::CertificateError);
  // Given the key material directly, the file opens without its envelope being opened; no decoder
  // is installed yet.
  EXPECT_EQ(TestPdf(file, {.key_material = CQX_ByteString(CertificatePdf::kRecipientData)}).Result(),
            ParseResult::Success);

  holder = &certificate;
  const EnvelopedDataDecoder previous = QxSetEnvelopedDataDecoder(DecodeWithOpenssl);
  for (const std::string& bytes :
       {file, CertificatePdf::Build(envelope, /*aes256=*/true, /*encrypt_metadata=*/false)}) {
    TestPdf pdf(bytes);
    ASSERT_EQ(pdf.Result(), ParseResult::Success);
    EXPECT_EQ(pdf.Parser().GetPermissions(true), 0x0F3Cu);
    EXPECT_FALSE(pdf.Parser().IsOwner());
    // Marked as modified, the stream has to come through encryption and decryption again with the
    // key from the envelope.
    pdf.Stream(4)->MarkModified();
    TestPdf saved(pdf.Save());
    EXPECT_EQ(StreamText(saved.Stream(4)), CertificatePdf::kContent);
    // The crypt filter has been folded into the encryption dictionary.
    EXPECT_EQ(saved.Object(6), nullptr);
  }
  // This envelope opens, but the nine bytes inside are not enough to make a key from.
  EXPECT_EQ(TestPdf(CertificatePdf::Build(certificate.Seal("too short"), false)).Result(),
            ParseResult::CertificateError);
  // Left installed, the decoder would use a certificate that is destroyed when this test returns.
  QxSetEnvelopedDataDecoder(previous);
}

}  // namespace
