/*
 * Checks the add-in's ribbon from both ends: the XML it hands to Visio and the callbacks that this
 * XML names. The fixture queries the XML with xmllint or walks its elements, then calls the add-in
 * as the host would and compares the answers with registry settings, image files and the started
 * browser. Tests that change the host's version or document reconnect or restart it where the
 * add-in has to start afresh.
 */
#include <olectl.h>

#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"
#include "tests/addin/addin_fixture.h"
#include "tests/support/locations.h"
#include "tests/support/tool.h"

namespace {

using testing::ElementsAre;

class Ribbon : public test::AddinFixture {
 protected:
  std::string XPath(const std::string& expression) const {
    // The trailing dash makes xmllint read the ribbon from standard input.
    const std::string result =
        test::ToolOutput({"xmllint", "--xpath", expression, "-"}, WideToUtf8(visio_->RibbonXml()));
    // Drops the final newline. For empty output the search gives npos, and adding one wraps to 0,
    // which yields an empty string.
    return result.substr(0, result.find_last_not_of('\n') + 1);
  }

  // Attributes are printed as id="Name" with a space in front, and line breaks between them depend
  // on the xmllint version. Removing breaks and quotes gives one form, which is why the expected
  // strings begin with a space.
  std::string ChildrenOf(const std::string& id) const {
    std::string ids = XPath("//*[@id='" + id + "']/*/@id");
    std::erase_if(ids, [](char letter) { return letter == '\n' || letter == '"'; });
    return ids;
  }
};

TEST_F(Ribbon, DocumentHasItsControlsInOrder) {
  EXPECT_EQ(XPath("namespace-uri(/*)"), "http://schemas.microsoft.com/office/2009/07/customui");
  EXPECT_EQ(XPath("concat(name(/*/*[1]), ' ', name(/*/*[2]), ' ', /*/*[2]/*/@insertAfterMso)"),
            "ribbon backstage TabSave");
  EXPECT_EQ(ChildrenOf("TolvaTab"), " id=TolvaCreatePDFGroup id=TolvaGeneralSettingGroup id=TolvaWebsitGroup");
  EXPECT_EQ(ChildrenOf("TolvaCreatePDFGroup"), " id=TolvaCreateButton id=TolvaEmailButton id=TolvaECMMenu");
  // Counts only entries that meet all the conditions, so a single entry that lacks a tip or gains
  // a size lowers the number.
  EXPECT_EQ(XPath("count(//*[@id='TolvaECMMenu']/*[@getVisible and @supertip and not(@size or @screentip)])"), "11");
  EXPECT_EQ(XPath("string(//*[@id='TolvaBoxDriveButton']/@label)"), "&Box");
  EXPECT_EQ(XPath("count(//@*[.=''])"), "0") << "a text is missing from the string table";

  EXPECT_EQ(XPath("string(//*[@id='TolvaTab']/@label)"), "Tolva PDF");
  // The new version has to be in place before the add-in connects again. From the same XML source,
  // 15 gives the tab its label in capitals.
  visio_->Disconnect();
  visio_->version = L"15,0";
  visio_->Connect();
  EXPECT_EQ(XPath("string(//*[@id='TolvaTab']/@label)"), "TOLVA PDF");
}

TEST_F(Ribbon, EveryCallbackResolves) {
  int callbacks = 0;
  for (const auto& element : visio_->Elements()) {
    // The pair is copied because GetIDsOfNames takes a pointer to writable text.
    for (auto [attribute, value] : element) {
      if (!attribute.starts_with(L"on") && !attribute.starts_with(L"get") && attribute != L"loadImage")
        continue;
      wchar_t* name = value.data();
      DISPID id;
      EXPECT_EQ(visio_->Addin().get()->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << value;
      ++callbacks;
    }
  }
  // A fixed total keeps the loop from passing when elements or attributes have dropped out of the
  // XML.
  EXPECT_EQ(callbacks, 47);
  EXPECT_FALSE(visio_->Callback(L"OnTolvaSettingGetState", L"any").ToBool());
  EXPECT_EQ(visio_->Callback(L"GetUserName", L"any").ToText(), L"");
}

TEST_F(Ribbon, EveryImageHasThePixelsOfItsFile) {
  const std::map<std::wstring, std::string> files = {{L"980", "create"},   {L"981", "email"}, {L"983", "ecm"},
                                                     {L"985", "advanced"}, {L"992", "about"}, {L"994", "product_info"}};
  size_t images = 0;
  for (const auto& element : visio_->Elements()) {
    if (!element.contains(L"image"))
      continue;
    ++images;
    const Automation picture = visio_->Addin().Get(L"GetImage", {element.at(L"image")}).ToObject();
    DIBSECTION dib{};
    // GetObject fills a whole DIBSECTION only for a bitmap made as one. For other bitmaps it
    // returns a smaller size, and there would be no pixels to read below.
    ASSERT_EQ(GetObjectW(LongToHandle(picture.Get(L"Handle").ToInt()), sizeof(dib), &dib), int{sizeof(dib)});
    const std::string file = test::SourcePath("addin/resources/images/" + files.at(element.at(L"image")) + ".png");
    // Both sides are raw rows of four bytes per pixel, which need no padding. The comparison
    // therefore covers row order, channel order and alpha as well as colour.
    EXPECT_TRUE(std::string(static_cast<char*>(dib.dsBm.bmBits), dib.dsBm.bmWidthBytes * dib.dsBm.bmHeight) ==
                test::ToolOutput({"convert", file, "-depth", "8", "bgra:-"}))
        << file;
  }
  EXPECT_EQ(images, files.size());
  EXPECT_FALSE(visio_->Addin().Get(L"GetImage", {L"unknown"}).ToObject());
}

TEST_F(Ribbon, ControlsNeedAPageAndSomeTheInternet) {
  const auto enabled = [this] {
    std::vector<std::wstring> ids;
    for (const wchar_t* id : {L"TolvaCreateButton", L"TolvaECMMenu", L"TolvaAbout", L"TolvaSignInButton"}) {
      if (visio_->Callback(L"OnTolvaButtonEnable", id).ToBool())
        ids.push_back(id);
    }
    return ids;
  };
  EXPECT_THAT(enabled(), ElementsAre(L"TolvaCreateButton", L"TolvaECMMenu", L"TolvaAbout"));
  // No restart follows, so the setting must be read again at each query. TolvaSignInButton stays
  // disabled in every state.
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kEditorKey, L"bDisableInternet", L"1");
  EXPECT_THAT(enabled(), ElementsAre(L"TolvaCreateButton"));
  visio_->failing_member = L"ActivePage";
  EXPECT_THAT(enabled(), ElementsAre());

  StartVisio();
  visio_->document.reset();
  // The first condition skips elements without the callback, which may have no id to look up.
  for (const auto& element : visio_->Elements())
    EXPECT_FALSE(element.contains(L"getEnabled") && visio_->IsEnabled(element.at(L"id")));
}

TEST_F(Ribbon, WebsiteButtonsOpenAndLogTheirPages) {
  Install("program-standin.exe", "Browser.exe");
  const RegistryKey classes = RegistryKey::Create(HKEY_CURRENT_USER, L"BrowserClasses", KEY_ALL_ACCESS);
  WriteRegistryValue(classes.get(), L"http\\shell\\open\\command", L"", L'"' + Path("Browser.exe") + L"\" %1");
  WriteRegistryValue(HKEY_CURRENT_USER, L"SOFTWARE\\Tolva Software", L"bEnbaleUrllog", 1);
  RegOverridePredefKey(HKEY_CLASSES_ROOT, classes.get());

  const std::string query = "&product=Tolva%20VelmoraPDF&language=en-US&version=12.1&edition=Standard&distributor=";
  const std::string product = "https://www.tolva.example/go.php?do=redirect&title=velmorapdf" + query + "Tolva";
  const std::string about = "http://cn.tolva.example/go.php?do=redirect&title=home" + query + "Orvane";
  visio_->Callback(L"OnClickTolvaWebsit", L"Tol-ProductInfo");
  EXPECT_EQ(ParametersOf("Browser.exe"), product);
  // The package language changes the site, title and distributor, while the language in the query
  // stays en-US.
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kEditorKey, L"packagelang", L"ZH-cn");
  visio_->Click(L"TolvaAbout");
  EXPECT_EQ(ParametersOf("Browser.exe"), about);

  RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  std::string log;
  for (const std::string& day : test::ListFolder(folder_.Path("user/Temp/TolvaUrllog")))
    log += folder_.Read("user/Temp/TolvaUrllog/" + day);
  // Records follow each other with a comma and no enclosing brackets. The first feature loses the
  // "Tol-" of its control id; the second keeps its id whole.
  EXPECT_EQ(log, R"({"url":")" + product + R"(","Feature":"OfficeAddin->ProductInfo"},{"url":")" + about +
                     R"(","Feature":"OfficeAddin->TolvaAbout"})");
}

}  // namespace
