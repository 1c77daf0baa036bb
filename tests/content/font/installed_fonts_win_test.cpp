// The fonts that Windows knows of: those in the registry for the font manager, and GDI's for the font mapper.

#include <windows.h>

#include "content/font/system/font_descriptor.h"
#include "content/resources/font_dictionaries.h"
#include "tests/content/font/font_fixture.h"

namespace {

// Reaches the sample fonts by the two Windows routes, the registry and GDI. Each test sets up its
// route first and then compares PostScript names or metrics.
class InstalledFontsTest : public FontTest {
 protected:
  static std::wstring FontPath(const std::string& name) { return test::WindowsPath(SamplePath("installed/" + name)); }

  static void Register(HKEY root, const std::wstring& subkey, const wchar_t* name, const std::wstring& value) {
    const std::wstring key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts" + subkey;
    // The size is in bytes and includes the terminating null. Writing below HKEY_LOCAL_MACHINE
    // needs administrator rights.
    ASSERT_EQ(RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(), (value.size() + 1) * sizeof(wchar_t)), 0);
  }

  // For this process only.
  static void AddToGdi() {
    for (const char* name : {"quill.ttf", "quill_bold.ttf", "arial.ttf", "mincho.ttc"})
      ASSERT_GT(AddFontResourceExW(FontPath(name).c_str(), FR_PRIVATE, nullptr), 0) << name;
  }

  static std::string Match(const SubstituteRequest& request) {
    CQX_FontFace face;
    return face.LoadSubst(request, false) ? Utf8(face.GetPsName()) : "none";
  }
};

TEST_F(InstalledFontsTest, ManagerFindsRegisteredFonts) {
  Register(HKEY_LOCAL_MACHINE, L"", L"1", L"song.ttf");
  // A path far longer than the usual Windows limit, which must not keep the entries after it from
  // being read.
  Register(HKEY_LOCAL_MACHINE, L"", L"2", L"C:\\" + std::wstring(2000, L'x'));
  Register(HKEY_LOCAL_MACHINE, L"", L"3", FontPath("quill.ttf"));
  Register(HKEY_LOCAL_MACHINE, L"\\Package", L"1", FontPath("mincho.ttc"));
  Register(HKEY_CURRENT_USER, L"", L"1", FontPath("quill_bold.ttf"));
  Register(HKEY_CURRENT_USER, L"", L"2", FontPath("more/quill_again.ttf"));
  // The fixture turned this on in its constructor; off, the manager uses the registered fonts.
  Manager().SetUseCollectionFonts(false);

  EXPECT_EQ(Match({"Quill"}), "Quill-Regular");
  EXPECT_EQ(Match({"Quill,Bold"}), "Quill-Bold");
  // This one was registered by bare file name, without the samples folder, so it isn't found there
  // and the built-in sans face stands in.
  EXPECT_EQ(Match({"Song"}), "TolvaSansMM");
  EXPECT_EQ(Match({.name = "Ryumin-Light", .code_page = 932}), "MSPMincho-Regular");
  const auto fonts = Manager().GetSystemFonts();
  // Three Quill files are registered, but quill_again.ttf adds no third entry.
  EXPECT_EQ(std::ranges::count(fonts, "Quill", &CQXFM_FontDescriptor::family), 2);
}

TEST_F(InstalledFontsTest, MapperFindsGdiFonts) {
  AddToGdi();
  // From here on Manager() must not be called, since it dereferences the manager that is now gone.
  CQX_GraphicsEngine::Get()->SetFontManager(nullptr);
  EXPECT_EQ(Match({"Quill"}), "Quill-Regular");
  EXPECT_EQ(Match({"Quill-Bold"}), "Quill-Bold");
  EXPECT_EQ(Match({"Helvetica"}), "Arial-Regular");
  EXPECT_EQ(Match({"NoSuchFont", false, font_flag::kSymbolic}), "TolvaSansMM");

  // This face stays loaded until the end of the test, so the last match opens a second face of the
  // same collection while the first is in use.
  CQX_FontFace kept;
  ASSERT_TRUE(kept.LoadSubst({.name = "MSMincho,Italic", .code_page = 932}, false));
  EXPECT_EQ(Utf8(kept.GetPsName()), "MSMincho-Regular");
  EXPECT_EQ(kept.GetSubstitute()->flags, substitute_flag::kExact);
  // There is no italic face, so the upright one is returned with the slant still to be applied.
  EXPECT_EQ(kept.GetSubstitute()->italic_angle, -12);
  EXPECT_EQ(Match({.name = "Ryumin-Light", .code_page = 932}), "MSPMincho-Regular") << "from the same collection";
}

TEST_F(InstalledFontsTest, FontDictionariesHaveGdisMetrics) {
  AddToGdi();
  VUZE_Document& document = Open().Document();
  const auto font = AddWindowsFont(document, {"Quill", 400}, false, false);
  EXPECT_EQ(font->StringWidth("AB\xE9"), 600 + 700 + 450);
  EXPECT_EQ(font->GetFontBBox(), CQX_RectI(50, 700, 750, -100));
  const auto japanese = AddWindowsFont(document, {"MS PMincho", 400, false, Charset::ShiftJis}, false, true);
  EXPECT_EQ(japanese->GetBaseFontName(), "MSPMincho-Regular");
  // Three bytes but two characters, since 0x82 is a lead byte in Shift-JIS.
  EXPECT_EQ(japanese->StringWidth("A\x82\xA0"), 1500);
}

}  // namespace
