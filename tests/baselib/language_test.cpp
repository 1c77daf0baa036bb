#include "baselib/lang/dialog_layout.h"
#include "baselib/lang/language_choice.h"
#include "baselib/lang/language_font.h"
#include "baselib/lang/localization.h"
#include "baselib/lang/message_box.h"
#include "baselib/ui/window_access.h"
#include "tests/baselib/installed_product.h"
#include "tests/baselib/test_resources.h"
#include "tests/support/dialog_driver.h"

namespace {

using namespace Localization;
using namespace test;
using testing::ElementsAre;

const std::wstring kLanguagesKey = kEditorKey + L"\\Continuous\\Preferences\\Languages";
constexpr char kGermanFile[] = "install/Lang/de-DE/kzmhalvanelang_de-DE.xml";
constexpr std::string_view kGermanPack = R"(<Pack>
  <Font><PreFont FaceName="DejaVu Sans"/></Font>
  <Strings><S id="1" text="Grüße\n\tan\q\n"/><S id="2" text=""/><S id="3" text="Ja"/></Strings>
  <Dialogs><D id="100" text="Optionen" left="0" top="0" width="400" height="300">
    <C id="10" text="a|||b" left="10" top="20" width="100" height="30"/>
    <Group><C id="11" text="Tief" left="-1" top="5" width="5" height="5"/></Group>
  </D></Dialogs>
  <Other><Strings><S id="1" text="Servus"/></Strings></Other>
</Pack>)";

std::array<LONG, 4> PlaceOf(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

class Language : public InstalledProduct {
 protected:
  Language() {
    scratch_.Write(kGermanFile, kGermanPack);
    SetMachineValue(kEditorKey, L"installLangid", L"49016");
    localization_.Init(ProductCode::Editor, Path("install"), GetModuleHandleW(nullptr));
  }

  ILanguage& language() { return *localization_.GetLanguage(); }
  HWND Control(int id) { return GetDlgItem(dialog_.get(), id); }

  CLocalization localization_;
  const UniqueResource<HWND, DestroyWindow> dialog_{
      CreateDialogW(nullptr, MAKEINTRESOURCEW(IDD_TRANSLATED), nullptr, nullptr)};
};

TEST_F(Language, StringsComeFromThePackThenFromTheModule) {
  EXPECT_EQ(language().GetString(IDS_GREETING), L"Grüße\n\tan\\q\\n");
  EXPECT_EQ(language().GetString(IDS_GREETING, "Other"), L"Servus");
  EXPECT_EQ(language().GetString(IDS_FAREWELL), L"Goodbye");
  EXPECT_EQ(language().GetString(99), L"");
  wchar_t buffer[4];
  EXPECT_TRUE(language().GetText(IDS_GREETING, buffer));
  EXPECT_STREQ(buffer, L"Grü");
  std::wstring number = L"1,5.2";
  localization_.NormaliseDecimalSeparators(number, false);
  EXPECT_EQ(number, L"1,5,2");
}

TEST_F(Language, ADialogGetsTextsPlacesAndFont) {
  const auto nested_place = PlaceOf(Control(IDC_NESTED));
  const auto no_id_place = PlaceOf(Control(0));
  language().TranslateDialog(dialog_.get(), IDD_TRANSLATED);
  EXPECT_EQ(WindowText(dialog_.get()), L"Optionen");
  EXPECT_EQ(PlaceOf(dialog_.get())[2], 400);
  EXPECT_EQ(WindowText(Control(IDC_LABEL)), L"a|||b");
  EXPECT_THAT(PlaceOf(Control(IDC_LABEL)), ElementsAre(10, 20, 100, 30));
  EXPECT_EQ(WindowText(Control(IDC_NESTED)), L"Tief");
  EXPECT_EQ(PlaceOf(Control(IDC_NESTED)), nested_place);
  EXPECT_EQ(WindowText(Control(IDC_UNTRANSLATED)), L"Untranslated");
  EXPECT_EQ(WindowText(Control(0)), L"No id");
  EXPECT_EQ(PlaceOf(Control(0)), no_id_place);
  EXPECT_STREQ(DescribeWindowFont(Control(IDC_UNTRANSLATED)).lfFaceName, L"DejaVu Sans");

  const LRESULT font = SendMessageW(Control(IDC_LABEL), WM_GETFONT, 0, 0);
  language().ApplyControlFont(Control(IDC_LABEL));
  EXPECT_EQ(SendMessageW(Control(IDC_LABEL), WM_GETFONT, 0, 0), font);
}

TEST_F(Language, LayoutFollowsTheDisplayScale) {
  const LanguagePack pack(CXML_ElementNode::Parse(kGermanPack.data(), kGermanPack.size()));
  ApplyDialogEntries(pack, dialog_.get(), IDD_TRANSLATED, {}, 1.25);
  EnlargeAtUnevenScale(dialog_.get(), 1.5);
  EXPECT_THAT(PlaceOf(Control(IDC_LABEL)), ElementsAre(12, 25, 125, 37));
  EnlargeAtUnevenScale(dialog_.get(), 1.25);
  EXPECT_THAT(PlaceOf(Control(IDC_LABEL)), ElementsAre(testing::Ge(12), testing::Ge(26), 134, 39));
}

TEST_F(Language, ABrokenOrMissingPackLeavesEnglish) {
  scratch_.Write("install/Lang/lt-IT/kzmhalvanelang_lt-IT.xml", "<Pack broken");
  const std::pair<uint32_t, bool> switches[] = {{49021, true}, {49014, false}, {49047, false}, {49001, true}};
  for (const auto& [id, opened] : switches) {
    ASSERT_TRUE(language().RefreshLanguage());
    EXPECT_EQ(language().SetLanguageId(LanguageId{id}), opened) << id;
    EXPECT_EQ(language().GetString(IDS_GREETING), L"Hello");
    language().TranslateDialog(dialog_.get(), IDD_TRANSLATED);
    EXPECT_EQ(WindowText(dialog_.get()), L"Options");
    LOGFONTW font = {};
    language().GetLanguageFont(font);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
  }
  EXPECT_FALSE(language().SetLanguageId(LanguageId{49000}));
  EXPECT_EQ(CreateLanguage(nullptr, ProductCode::Editor, L"")->GetLanguageFilePath(), L"");
}

TEST_F(Language, MessageBoxButtonsAreRelabelled) {
  localization_.SetButtonTexts({{IDYES, language().GetString(3)}});
  localization_.SetDefaultCaption(L"Halvane");
  const DialogDriver user([] {
    const Dialog box = Dialog::WithText(L"Weiter?");
    WaitUntil([&] { return box.Text(IDYES) == L"Ja"; }, "the label");
    EXPECT_EQ(box.Title(), L"Halvane");
    EXPECT_EQ(box.Text(IDNO), L"&No");
    box.Close(IDNO);
  });
  EXPECT_EQ(localization_.ShowMessageBox(nullptr, L"Weiter?", MB_YESNO), IDNO);
}

TEST_F(Language, ABoxOnItsOwnThreadDoesNotBlockItsOwner) {
  const DialogDriver user([] { Dialog::WithText(L"Threaded").Close(IDCANCEL); });
  EXPECT_EQ(RunMessageBoxOnThread({dialog_.get(), L"Threaded", L"Caption", MB_OKCANCEL, {}}), IDCANCEL);
}

struct SystemSpeaking : CExtraModuleOfLang {
  explicit SystemSpeaking(LANGID spoken) : language(spoken) {}
  LANGID GetUILanguage() const override { return language; }
  LANGID language;
};

uint32_t Chosen(const CExtraModuleOfLang& system) {
  return static_cast<uint32_t>(DetermineLanguageId(ProductCode::Editor, system));
}

TEST(LanguageChoice, TheSystemsLanguage) {
  const std::pair<LANGID, uint32_t> cases[] = {{0x0407, 49016}, {0x0C04, 49037}, {0x0804, 49007},
                                               {0x0816, 49024}, {0x0416, 49025}, {0x041F, 49001}};
  SetMachineValue(L"SOFTWARE\\Classes\\MIME\\Database\\Rfc1766", L"001F", L"tr-de;Turkish");
  for (const auto& [language, id] : cases)
    EXPECT_EQ(Chosen(SystemSpeaking(language)), id) << language;
  SystemSpeaking turkish(0x041F);
  turkish.useRfc1766Lookup = true;
  EXPECT_EQ(Chosen(turkish), 49016u);
}

TEST(LanguageChoice, TheRegistryBeatsTheSystem) {
  const SystemSpeaking russian(0x0419);
  SetMachineValue(Wow64KeyOf(kEditorKey), L"installLangid", L"49014");
  SetMachineValue(kEditorKey, L"InstallPath", L"C:\\Editor");
  SetUserValue(kLanguagesKey, L"langid", 49047u);
  EXPECT_EQ(Chosen(russian), 49014u);
  const std::pair<uint32_t, uint32_t> choices[] = {{0, 49027}, {0xFFFFFFFF, 49014}, {1, 49047}};
  for (const auto& [choice, id] : choices) {
    SetUserValue(kLanguagesKey, L"nChooseLan", choice);
    EXPECT_EQ(Chosen(russian), id) << choice;
  }
  SetUserValue(kLanguagesKey, L"langid", L"49048");
  EXPECT_EQ(Chosen(russian), 49027u);
}

TEST(OrderedFormat, MarkersReorderAndAHostileFormatGivesNothing) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {{L"%s %03d %.1f%%", L"a 007 2.5%"},
                                                             {L"%.1f%[3] %d%[2] %s%[1]", L"2.5 7 a"},
                                                             {L"%d%[2]%s%[1", L"7a"},
                                                             {L"%s%[1x] 5%", L"a%[1x] 5%"},
                                                             {L"%s%[1] %d%[1]", L""},
                                                             {L"%s%[1] %d", L""},
                                                             {L"%s%[0]", L""},
                                                             {L"%s %ln", L""},
                                                             {L"%s %s", L""},
                                                             {L"%s %d %f %d", L""},
                                                             {L"%s %*d", L""},
                                                             {L"%99999999999s", L""}};
  for (const auto& [format, text] : cases)
    EXPECT_EQ(ILocalization::FormatOrdered(format, L"a", 7, 2.5), text) << format;
}

}  // namespace
