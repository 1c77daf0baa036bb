/*
 * Checks that setting files are signed, verified, replaced and read back without loss, and that
 * damage or a lack of memory leads to a refusal and not to wrong data. Most tests fill the
 * fixture's document, save it, and then read it through a fresh document or alter the file's bytes
 * first. A file is XML followed by a Sign block that covers all text before it. The signature and
 * the password encryption are also checked with the openssl tool, so that the code is not measured
 * against itself. Keys can be replaced through the registry, which some tests use to force
 * failures.
 */
#include "baselib/product/key_settings.h"
#include "baselib/settings/conversion_settings.h"
#include "baselib/settings/password_cipher.h"
#include "baselib/settings/security_settings.h"
#include "baselib/settings/setting_files.h"
#include "baselib/settings/setting_signature.h"
#include "baselib/text/base64_text.h"
#include "baselib/win/whole_file.h"
#include "baselib/win/wide_text.h"
#include "baselib/xml/element_access.h"
#include "tests/baselib/installed_product.h"
#include "tests/support/failing_heap.h"
#include "tests/support/locations.h"
#include "tests/support/tool.h"

namespace {

using namespace test;
using testing::ElementsAre;

// Gives a test one document bound to data/setting.xml in the scratch folder. The members depend on
// their order: the path is built from the name, and the document from the path.
class Settings : public InstalledProduct {
 protected:
  // Reads through a second document, so that values can come only from the file and not from what
  // document_ still holds in memory.
  CBL_DataExchangePtr SavedAndLoaded() {
    EXPECT_TRUE(SaveDataExchange(document_));
    return CreateDataExchange(path_);
  }

  const std::string name_ = "data/setting.xml";
  const std::wstring path_ = Path(name_);
  CBL_DataExchangePtr document_ = CreateDataExchange(path_);
};

TEST_F(Settings, OpenSslVerifiesTheSignature) {
  document_->WriteString("General", "sTitle", L"\u8A2D\u8A08 <Sign>");
  ASSERT_TRUE(document_->SaveFile());
  const std::string file = scratch_.Read(name_);
  const size_t block = file.find("<Sign>");
  ASSERT_TRUE(file.ends_with("</Sign>"));
  // The opening tag has 6 characters and the closing one 7, so the Base64 text starts at block + 6
  // and is 13 shorter than the rest of the file.
  std::string signature = ToolOutput({"base64", "-d"}, file.substr(block + 6, file.size() - block - 13));
  // The raw RSA operation wants as many bytes as the modulus has, so a shorter signature is filled
  // up with leading zeros to 128.
  signature.insert(0, 128 - signature.size(), '\0');

  const std::string blob = ToolOutput({"base64", "-d"}, SettingVerifyKey());
  // The modulus takes bytes 4 to 131; four more bytes lie between it and the exponent, which runs
  // from 136 to the end.
  const std::string modulus = ToHex(AsBytes(blob).subspan(4, 128));
  const std::string exponent = ToHex(AsBytes(blob).subspan(136));
  // OpenSSL turns this description into a DER sequence of two integers, the plain form of an RSA
  // public key.
  scratch_.Write("key.conf", "asn1=SEQUENCE:key\n[key]\nn=INTEGER:0x" + modulus + "\ne=INTEGER:0x" + exponent + "\n");
  ToolOutput({"openssl", "asn1parse", "-genconf", scratch_.Path("key.conf"), "-out", scratch_.Path("key.der")});
  const std::string recovered = ToolOutput({"openssl", "pkeyutl", "-verifyrecover", "-pubin", "-keyform", "DER",
                                            "-inkey", scratch_.Path("key.der"), "-pkeyopt", "rsa_padding_mode:none"},
                                           signature);
  // What was signed is the bare SHA-1 digest as a number: 108 zero bytes and 20 digest bytes make
  // up the 128, with no padding scheme around them.
  EXPECT_EQ(recovered, std::string(108, '\0') + ToolOutput({"openssl", "sha1", "-binary"}, file.substr(0, block)));
}

TEST_F(Settings, AnAlteredFileIsRefused) {
  document_->WriteInt("General", "PDFVersion", 17);
  ASSERT_TRUE(document_->SaveFile());
  const std::string good = scratch_.Read(name_);
  const size_t block = good.find("<Sign>");
  // The damage covers a changed value, a byte put in front, either half missing, a cut last byte,
  // an empty signature, a changed signature and an empty file.
  for (const std::string& bad :
       {std::string(good).replace(good.find("17"), 2, "14"), " " + good, good.substr(0, block), good.substr(block),
        good.substr(0, good.size() - 1), good.substr(0, block) + "<Sign></Sign>",
        std::string(good).replace(block + 6, 4, "AAAA"), std::string()}) {
    scratch_.Write(name_, bad);
    EXPECT_FALSE(document_->Reload()) << bad;
    // A refused reload also empties the document: the 17 it held before is gone and the default
    // comes back.
    EXPECT_EQ(document_->ReadInt("General", "PDFVersion", -1), -1);
  }

  // A valid signature is not enough, because the signed text must also parse as XML.
  scratch_.Write(name_, "signed, but not XML");
  ASSERT_TRUE(SignSettingFile(path_) && VerifySettingFile(path_));
  EXPECT_FALSE(document_->Reload());

  // A further block behind the signed one does not keep the file from loading, and the value
  // inside the first part is still found.
  scratch_.Write("no_extension", good + "<Sign>a second block</Sign>");
  EXPECT_EQ(CreateDataExchange(Path("no_extension"))->ReadInt("General", "PDFVersion", -1), 17);
}

TEST_F(Settings, AFailedSaveKeepsTheOldFile) {
  ASSERT_TRUE(document_->SaveFile());
  const std::string old = scratch_.Read(name_);
  document_->WriteInt("General", "PDFVersion", 17);
  // A failed save must return false, leave the old bytes alone and leave no temporary file behind,
  // hence the count of one file in the folder.
  const auto expect_failure = [&](const char* step) {
    EXPECT_FALSE(document_->SaveFile()) << step;
    EXPECT_EQ(scratch_.Read(name_), old) << step;
    EXPECT_THAT(test::ListFolder(scratch_.Path("data")), testing::SizeIs(1)) << step;
  };
  // An unusable verifying key stops the save just as an unusable signing key does, so a signature
  // has to pass verification before the old file is replaced.
  for (const wchar_t* key : {L"SettingSigningKey", L"SettingVerifyKey"}) {
    SetMachineValue(kEditorKey, key, L"AAAAAQM=");
    expect_failure("signing");
    SetMachineValue(kEditorKey, key, L"");
  }
  {
    // This handle shares reading but not deletion, so the file cannot be replaced while it is
    // open. The block closes it before the next part needs to write.
    const UniqueHandle reader =
        AdoptFileHandle(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    expect_failure("replacing");
  }
  // Each step of the writing needs memory, so refusing one request after the other stops it at every step.
  for (size_t nth = 1;; ++nth) {
    // TakeFailure confirms that a refused request caused the failure and not something else. The
    // loop ends at the first nth that the write never reaches, and by then the file holds "new".
    FailingHeap heap;
    heap.RefuseRequest(nth);
    if (ReplaceFileBytes(path_, "new"))
      break;
    ASSERT_TRUE(heap.TakeFailure());
    EXPECT_EQ(scratch_.Read(name_), old);
    EXPECT_THAT(test::ListFolder(scratch_.Path("data")), testing::SizeIs(1));
  }
  EXPECT_EQ(scratch_.Read(name_), "new");

  EXPECT_FALSE(SignSettingFile(Path("missing.xml")));
  EXPECT_FALSE(::FileExists(Path("missing.xml")));
}

// Another process may be writing it, or replacing it as we do; the signature tells whether what was read is whole.
TEST_F(Settings, AFileThatAnotherProcessWritesIsStillRead) {
  document_->WriteInt("General", "PDFVersion", 17);
  ASSERT_TRUE(document_->SaveFile());
  const std::string saved = scratch_.Read(name_);
  // Opening a file that is held with write and delete access fails unless the new handle shares
  // both, so ReadFileBytes and Reload have to allow them.
  const UniqueHandle writer = AdoptFileHandle(CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                          nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(writer);
  EXPECT_EQ(ReadFileBytes(path_), saved);
  EXPECT_TRUE(document_->Reload());
  EXPECT_EQ(document_->ReadInt("General", "PDFVersion", -1), 17);
}

TEST_F(Settings, ShortMemoryNeverLosesAPassword) {
  SecuritySettings saved;
  saved.type = EncryptionType::Password;
  saved.open_password = L"secret";
  ASSERT_TRUE(WriteSecuritySettings(document_, saved) && document_->SaveFile());
  const std::string xml = document_->GetText();
  // An empty optional stands for a parse that gave up, which is an honest failure. A missing
  // section gives empty text instead, which the comparison with "secret" would catch.
  const auto read = [&]() -> std::optional<std::wstring> {
    const XmlElementPtr root = CXML_ElementNode::Parse(xml.data(), xml.size());
    if (!root)
      return std::nullopt;
    const CXML_ElementNode* section = FirstChildNamed(root.get(), "PRT");
    return section ? DecryptSettingText(GetXmlAttributeText(*section, "OpenPsw"), SettingPasswordKey()) : L"";
  };
  SweepAllocationFailures(read, [](const std::wstring& password) { EXPECT_EQ(password, L"secret"); });
}

TEST_F(Settings, BuiltInSettingsComeBeforeTemplates) {
  for (const std::string& name : test::ListFolder(BuildPath("install/Setting")))
    scratch_.Write("install/Setting/" + name, ReadWholeFile(BuildPath("install/Setting/" + name)));
  const std::wstring templates = GetSettingTemplateFolder(ProductCode::Editor);
  EXPECT_EQ(templates, Path("data/Tolva Software/Continuous/Halvane/VL/SettingTemplate"));
  // Standard repeats a built-in name, the second has its extension in capitals and the third is no
  // XML file. The list below shows Standard once, takes the second and leaves out the third.
  for (const wchar_t* name : {L"Standard.xml", L"PDF A-1b.XML", L"notes.txt"})
    ASSERT_TRUE(document_->SaveFile(JoinPath(templates, name)));
  // Lacking a signature, this file does not appear in the list, although it lies in the built-in
  // folder.
  scratch_.Write("install/Setting/Unsigned.xml", "<QXHalvaneData/>");

  SettingFileMap files;
  EXPECT_THAT(
      CollectSettingFiles(files, ProductCode::Editor, /*include_ua=*/false),
      ElementsAre(L"High Quality Print", L"PDF/A-1b", L"Smallest File Size", L"Standard", L"USPTO", L"PDF A-1b"));
  // This call returns the PDF/UA setting alone, yet names gathered by the first call can still be
  // looked up in the same map.
  EXPECT_THAT(CollectSettingFiles(files, ProductCode::Editor, /*include_ua=*/true), ElementsAre(L"PDF/UA-1"));
  const auto open = [&](const wchar_t* name) { return CreateDataExchange(FindSettingFile(files, name)); };
  EXPECT_TRUE(IsBuiltInSetting(open(L"Standard"), ProductCode::Editor));
  EXPECT_FALSE(IsBuiltInSetting(open(L"PDF A-1b"), ProductCode::Editor));
  EXPECT_EQ(ReadPDFStandard(open(L"PDF/UA-1")), 9);
  EXPECT_TRUE(IsUSPTOSetting(open(L"USPTO")));
  EXPECT_FALSE(IsUSPTOSetting(open(L"Standard")));
  EXPECT_THAT(CollectSettingFiles(files, ProductCode::Reader, true), ElementsAre());
}

TEST_F(Settings, RecordsSurviveSaving) {
  const GeneralSettings general = {17, 1, L"a<\"&", L"b", L"c", L"d", L"\u00E9", false, true};
  const HeaderFooterSettings header = {true, 200, 1.5f, -1, 2, 3, 4, 5, L"f", L"1", L"2", L"3", L"4", L"5", L"6"};
  const WatermarkSettings watermark = {true, -2, 12, true, 1, 2, 3, 4, 5, 6, 7.25f, 8, 9, 11, 12, L"t", L"p", L"f"};
  const ImageSettings images = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}};
  const FontSettings fonts = {1, 2, {L"Arial", L"", L"Tahoma"}};
  ASSERT_TRUE(WriteGeneralSettings(document_, general) && WriteHeaderFooterSettings(document_, header) &&
              WriteWatermarkSettings(document_, watermark) && WriteImageSettings(document_, images) &&
              WriteFontSettings(document_, fonts) && WriteSettingDescription(document_, L"Mine"));
  const CBL_DataExchangePtr loaded = SavedAndLoaded();
  // Taking the reader as a function pointer lets the compiler deduce the record type. The record
  // starts fresh for each call, so a field that was not stored cannot match by accident.
  const auto expect_read = [&]<class Record>(bool (*read)(const CBL_DataExchangePtr&, Record&), const Record& written) {
    Record record;
    EXPECT_FALSE(read(nullptr, record));
    EXPECT_TRUE(read(loaded, record) && record == written) << typeid(Record).name();
  };
  expect_read(ReadGeneralSettings, general);
  expect_read(ReadHeaderFooterSettings, header);
  expect_read(ReadWatermarkSettings, watermark);
  expect_read(ReadImageSettings, images);
  expect_read(ReadFontSettings, fonts);
  EXPECT_EQ(ReadSettingDescription(loaded), L"Mine");
  EXPECT_THAT(loaded->GetText(), testing::HasSubstr(R"(WMType="-2" WMFontSize="12")"));
}

TEST_F(Settings, MissingKeysKeepOrResetAField) {
  GeneralSettings general;
  general.author = L"kept";
  WatermarkSettings watermark;
  watermark.text = L"reset";
  ASSERT_TRUE(ReadGeneralSettings(document_, general) && ReadWatermarkSettings(document_, watermark));
  // One comparison proves both rules: the missing author key leaves "kept" in place, while the
  // missing watermark text is reset to empty.
  EXPECT_EQ(general.author + watermark.text, L"kept");
  document_->WriteString("Font", "FontEmbed", L"");
  document_->WriteString("Font", "FFaces", L"Arial;Unterminated");
  FontSettings fonts = {5, 6, {L"First"}};
  ASSERT_TRUE(ReadFontSettings(document_, fonts));
  // Empty FontEmbed text gives 0 and the absent second number stays 6. Names are added to the
  // existing list, and one counts only if a semicolon ends it, so "Unterminated" is dropped.
  EXPECT_EQ(fonts, (FontSettings{0, 6, {L"First", L"Arial"}}));
}

TEST_F(Settings, OpenSslDeciphersThePasswords) {
  SecuritySettings security;
  security.type = EncryptionType::Password;
  security.print_permission = 2;
  security.use_open_password = true;
  security.open_password = L"sixteen bytes \u00E9";
  security.permissions_password = std::wstring(3000, L'p');
  ASSERT_TRUE(WriteSecuritySettings(document_, security));
  const CBL_DataExchangePtr loaded = SavedAndLoaded();
  // AES-128 needs 16 key bytes: a shorter key is filled up with zeros, and a longer one would be
  // cut.
  const std::string key = SettingPasswordKey() + std::string(16, '\0');
  // The text takes 14 ASCII bytes and two for the accented letter, exactly one block. Zero padding
  // still adds a full block of 16, which -nopad leaves visible.
  EXPECT_EQ(ToolOutput({"openssl", "aes-128-cbc", "-d", "-a", "-A", "-nopad", "-K", ToHex(AsBytes(key).first(16)),
                        "-iv", ToHex(AsBytes(SettingPasswordIV()))},
                       loaded->ReadByteString("PRT", "OpenPsw")),
            "sixteen bytes \xC3\xA9" + std::string(16, '\0'));
  SecuritySettings read;
  EXPECT_TRUE(ReadSecuritySettings(loaded, read) && read == security);

  for (const wchar_t* bad : {L"", L"AAAA", L"!!!!!!!!!!!!!!!!!!!!!!=="})
    EXPECT_EQ(DecryptSettingText(bad, "key"), L"") << bad;
  // Reading with a different key still succeeds, but the password comes out wrong: nothing in the
  // stored text tells that the key does not fit.
  SetMachineValue(kEditorKey, L"SettingPasswordKey", L"another");
  EXPECT_TRUE(ReadSecuritySettings(loaded, read) && read.open_password != security.open_password);
}

TEST_F(Settings, CertificatesAndRightsManagementSurviveUnlessDamaged) {
  SecuritySettings rights;
  rights.type = EncryptionType::RightsManagement;
  rights.rms_template = L"Confidential";
  rights.issuer_number = 3;
  SecuritySettings certificates;
  certificates.type = EncryptionType::Certificate;
  certificates.certificate = {"\xE8\xA8\xBC", {{"CN=\xC3\xA9", -4}, {"CN=b", 8}}, {1, 0, 2}, {0, 255, 7}, 2, {1, 2}};
  SecuritySettings read;
  // Writing the certificates twice shows that a second write replaces the lists and does not
  // append to them.
  for (const SecuritySettings& written : {rights, certificates, certificates}) {
    ASSERT_TRUE(WriteSecuritySettings(document_, written));
    EXPECT_TRUE(ReadSecuritySettings(SavedAndLoaded(), read) && read == written);
  }
  const std::pair<const char*, std::string> damage[] = {
      {"key", EncodeBase64(std::string(257, 'k'))}, {"key", "?"}, {"ByteEv", "AA=="}};
  for (const auto& [key, text] : damage) {
    // Reloading drops the previous damage, so each case spoils one key of an otherwise good file.
    ASSERT_TRUE(document_->Reload());
    document_->WriteByteString("PRT", key, text);
    EXPECT_FALSE(ReadSecuritySettings(document_, read)) << key;
  }
}

}  // namespace
