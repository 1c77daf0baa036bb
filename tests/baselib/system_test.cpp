/*
 * Checks the helpers for text, dates, fonts, network adapters, files and dialogs, and then the
 * paper code. Many tests are tables of inputs and expected results chosen around a limit or a rule
 * of precedence. The others prepare registry values, files or a printer handle first and compare
 * what the helper makes of them. In the paper tests, forms and built-in sizes are joined into one
 * catalogue, which filters can shorten, and the queries answer from the spooler's forms.
 */
#include <windows.h>

#include <iphlpapi.h>

#include <array>

#include "baselib/paper/paper_catalogue.h"
#include "baselib/paper/paper_queries.h"
#include "baselib/system/file_dialogs.h"
#include "baselib/system/file_names.h"
#include "baselib/system/file_version.h"
#include "baselib/system/installed_fonts.h"
#include "baselib/system/network_adapters.h"
#include "baselib/system/pdf_date.h"
#include "baselib/text/charsets.h"
#include "baselib/text/escaping.h"
#include "baselib/text/random_text.h"
#include "tests/baselib/installed_product.h"
#include "tests/support/dialog_driver.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::Pair;
using System = InstalledProduct;

TEST(Text, Escaping) {
  EXPECT_EQ(EscapeXmlText(L"<a b=\"&'\">\u00E9"), L"&lt;a b=&quot;&amp;&apos;&quot;&gt;\u00E9");
  // Bytes outside ASCII are encoded, while the space, the question mark and even the percent sign
  // stay as they are.
  EXPECT_EQ(UrlEncode("a b?\xC3\xA9%"), "a b?%c3%a9%");
  // Forbidden characters become underscores and the name is cut to 150 units: 4 from the start and
  // 146 of the 200 that follow.
  EXPECT_EQ(MakeValidFileName(L"a:b\t" + std::wstring(200, L'x')), L"a_b_" + std::wstring(146, L'x'));
  EXPECT_EQ(RandomHexText().size(), 32u);
  EXPECT_NE(RandomHexText(), RandomHexText());
}

TEST(Text, CharacterSets) {
  // An ideograph shared by several languages follows the code page, with 134 as the answer under
  // 1252. Kana and the Turkish and Polish letters give their own character set even if the code
  // page belongs to another language.
  const struct {
    wchar_t unit;
    UINT code_page;
    int charset;
  } cases[] = {{0x4E00, 932, 128}, {0x4E00, 950, 136},  {0x4E00, 1252, 134}, {0x3042, 936, 128},
               {0x0131, 932, 162}, {0x0141, 1252, 238}, {0x00E9, 1252, 0}};
  for (const auto& [unit, code_page, charset] : cases)
    EXPECT_EQ(GetCharsetForCharacter(unit, code_page), charset) << int{unit} << ' ' << code_page;
}

TEST(Text, PdfDates) {
  // The third member of SYSTEMTIME is the day of the week, so the day is the 9; the text does not
  // depend on the 0.
  const SYSTEMTIME time = {2024, 3, 0, 9, 8, 7, 6, 0};
  EXPECT_EQ(FormatPdfDate(time, std::nullopt), "D:20240309080706Z");
  EXPECT_EQ(FormatPdfDate(time, -210), "D:20240309080706-03'30'");
  EXPECT_EQ(FormatPdfDate(time, 0), "D:20240309080706Z00'00'");
  // The prefix takes 2 characters, the time 14 and the offset 7, so 23 means that the offset was
  // written.
  EXPECT_EQ(GetPdfDateText(true).size(), 23u);
}

TEST(Fonts, CoverageOfAnInstalledFace) {
  EXPECT_TRUE(IsCharInFont(L"DejaVu Sans", L'Z'));
  EXPECT_FALSE(IsCharInFont(L"DejaVu Sans", 0x4E00));
  EXPECT_TRUE(GetFontCharSet(L"DejaVu Sans"));
  EXPECT_FALSE(GetFontCharSet(std::wstring(100, L'x')));
  // A range is its first character and a count, so 26 from A ends at Z, and the bracket right
  // after it lies outside.
  const WCRANGE capitals[] = {{L'A', 26}};
  EXPECT_TRUE(IsCharInGlyphSet(capitals, L'Z'));
  EXPECT_FALSE(IsCharInGlyphSet(capitals, L'['));
}

TEST(Network, OnlyPhysicalAdaptersAreListed) {
  EXPECT_EQ(GetPhysicalAdapterAddresses(), "");
  std::array<IP_ADAPTER_INFO, 64> adapters;
  ULONG size = sizeof(adapters);
  if (GetAdaptersInfo(adapters.data(), &size) != ERROR_SUCCESS)
    GTEST_SKIP() << "no network adapter";
  // Until its registry entry names a PCI device an adapter does not count as physical. The first
  // adapter alone receives one, so its address is the whole result.
  SetMachineValue(L"System\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\" +
                      AnsiToWide(adapters[0].AdapterName) + L"\\Connection",
                  L"PnpInstanceID", L"PCI\\VEN_1");
  const BYTE* address = adapters[0].Address;
  EXPECT_EQ(Utf8ToWide(GetPhysicalAdapterAddresses()),
            FormatWide(L"%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1], address[2], address[3], address[4],
                       address[5]));
}

TEST_F(System, FilesAreFoundByExtension) {
  // The extension matches regardless of case but must come last, and a folder called folder.xml is
  // not taken for a file. Its content turns up only in the search through subfolders, with a path
  // relative to f.
  for (const char* name : {"f/a.XML", "f/b.xml.bak", "f/folder.xml/c.xml"})
    scratch_.Write(name, "");
  std::map<std::wstring, std::wstring> files;
  EXPECT_TRUE(FindFilesByExtension(Path("f"), {L"xml"}, files, false));
  EXPECT_THAT(files, ElementsAre(Pair(L"a.XML", L"a.XML")));
  EXPECT_TRUE(FindFilesByExtension(Path("f"), {L"xml"}, files, true));
  EXPECT_EQ(files[L"c.xml"], L"folder.xml\\c.xml");
  EXPECT_FALSE(FindFilesByExtension(L"", {L"xml"}, files, false));
}

TEST_F(System, TemporaryNamesAndVersions) {
  SetEnvironmentVariableW(L"TMP", Path("data").c_str());
  const std::wstring path = MakeTempFilePath(L"abc", L"pdf", false);
  EXPECT_TRUE(path.starts_with(Path("data/abc")) && path.ends_with(L".pdf"));
  // The .tmp file of the same name stays beside the new path, although the path itself has the
  // requested extension.
  EXPECT_TRUE(::FileExists(WithoutExtension(path) + L".tmp"));
  EXPECT_EQ(GetFileNameWithExtension(MakeTempFilePath({}, {}, true)).size(), wcslen(L"20240309-080706000.tmp"));
  EXPECT_EQ(GetFileVersionString(HostExecutablePath(), VersionKind::Product), L"9.8.7.6");
}

TEST_F(System, TheSaveDialogProposesTheCleanedName) {
  ASSERT_TRUE(SetCurrentDirectoryW(Path("data").c_str()));
  FileDialogOptions options;
  options.open = false;
  options.default_name = L"plan:1";
  options.filter = L"PDF|*.pdf|";
  options.title = L"Save the plan";
  options.default_extension = L"pdf";
  for (const std::wstring& folder : {std::wstring(), Path("install")}) {
    options.initial_folder = folder;
    // ShowFileDialog blocks until the dialog closes, so the driver that presses OK must exist
    // before the call.
    const DialogDriver user([] { Dialog::WithText(L"Save the plan").Close(IDOK); });
    // The colon in the proposed name turns into a space and the default extension is added.
    // Without an initial folder the current one is used.
    EXPECT_EQ(ShowFileDialog(options), JoinPath(folder.empty() ? Path("data") : folder, L"plan 1.pdf"));
  }
  SetCurrentDirectoryW(L"\\");
}

TEST(Paper, TheCatalogueJoinsPrinterFormsAndBuiltInSizes) {
  std::vector<PaperForm> forms = {{FORM_BUILTIN, L"Letter"},
                                  {FORM_USER, L"legal"},
                                  {FORM_USER, L"\u00C9tiquette"},
                                  {FORM_PRINTER, L"Roll"},
                                  {FORM_BUILTIN, L"C5"}};
  // A form's paper number is its index plus one. Poster at index 119 therefore becomes 120, while
  // the empty forms before it leave 119 free for Tabloid; Ledger steps over Poster to 121.
  forms.resize(119);
  forms.push_back({FORM_USER, L"Poster"});
  PaperCatalogue papers = MakePaperCatalogue(forms, {});
  EXPECT_EQ(papers.size(), 44u);
  EXPECT_EQ(papers[1].size.cx, 215900);
  EXPECT_EQ(papers[3].name + papers[119].name + papers[120].name + papers[121].name,
            L"\u00C9tiquetteTabloidPosterLedger");

  // Of 44 papers the first filter removes one, matching the name regardless of case even for the
  // accented letter, and the second removes two. The third names Poster and removes none; neither
  // do the last two, whose keywords are not recognised.
  const std::pair<const char*, size_t> filters[] = {{"\r\nEnabled:1\r\nFilter:8\r\n\xC3\xA9TIQUETTE\r\n", 43},
                                                    {"\nEnabled:1\nFilter:4", 42},
                                                    {"\nEnabled:1\nFilter:3\nPoster", 44},
                                                    {"\nEnable:1\nFilter:4", 44},
                                                    {"\nEnabled:1\nFlags:4", 44}};
  for (const auto& [file, count] : filters)
    EXPECT_EQ(MakePaperCatalogue(forms, ReadPaperFilterList(file)).size(), count) << file;
}

TEST(Paper, TheUnitedStatesCanadaAndLatinAmericaUseLetter) {
  // The cases sit at the edges: 1, 2, 50 to 59 and 500 to 599 mean Letter, while the neighbours
  // 49, 60, 499 and 600 mean A4.
  const std::pair<const wchar_t*, bool> cases[] = {{L"1", false},   {L"2", false},   {L"7", true},  {L"49", true},
                                                   {L"50", false},  {L"59", false},  {L"60", true}, {L"499", true},
                                                   {L"500", false}, {L"599", false}, {L"600", true}};
  for (const auto& [country, is_a4] : cases) {
    SetUserValue(L"Control Panel\\International", L"iCountry", country);
    EXPECT_EQ(IsA4PaperCountry(), is_a4) << country;
  }
}

TEST(Paper, QueriesUseTheSpoolersForms) {
  const ProductCode product = ProductCode::Editor;
  HANDLE server = nullptr;
  ASSERT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
  const UniqueResource<HANDLE, ClosePrinter> owner(server);
  std::array<POINT, 2> sizes = {};
  // The buffer has room for one size. The return value is still the full count of 42, and the
  // second element must stay untouched.
  EXPECT_EQ(GetPaperCapabilities(server, DC_PAPERSIZE, std::as_writable_bytes(std::span(sizes).first(1)), product), 42);
  EXPECT_TRUE(sizes[0].x == 2159 && sizes[0].y == 2794 && sizes[1].x == 0);
  EXPECT_EQ(GetStandardPaperIds().letter, DMPAPER_LETTER);
  EXPECT_EQ(GetPaperNameBySize(server, {2100, 2970}, product).value().id, DMPAPER_A4);

  SetUserValue(L"Control Panel\\International", L"iCountry", L"52");
  // A valid paper number wins over the form name, and an unknown one gives no size. DMPAPER_USER
  // takes the custom 11 by 22, as do length and width without DM_PAPERSIZE, even though
  // dmPaperSize says A3. A length alone is not enough and falls back to the country's default,
  // which is Letter for 52.
  const std::tuple<DWORD, short, std::optional<PaperSize>> cases[] = {
      {DM_PAPERSIZE | DM_FORMNAME, DMPAPER_A3, PaperSize{2970, 4200}},
      {DM_PAPERSIZE, DMPAPER_USER, PaperSize{11, 22}},
      {DM_PAPERSIZE, 999, std::nullopt},
      {DM_PAPERLENGTH | DM_PAPERWIDTH, DMPAPER_A3, PaperSize{11, 22}},
      {DM_FORMNAME, 0, PaperSize{5940, 8410}},
      {DM_PAPERLENGTH, 0, PaperSize{2159, 2794}}};
  for (const auto& [fields, id, size] : cases) {
    DEVMODEW mode = {};
    mode.dmFields = fields;
    mode.dmPaperSize = id;
    mode.dmPaperWidth = 11;
    mode.dmPaperLength = 22;
    CopyTerminated(L"a1", mode.dmFormName, CCHFORMNAME);
    EXPECT_EQ(GetPaperSizeFromDevMode(server, mode, product), size) << fields << ' ' << id;
  }
}

}  // namespace
