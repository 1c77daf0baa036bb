// What no click reaches: these tests link the add-in's library and resources in place of loading its DLL.

#include <gmock/gmock.h>

#include "addin/com/com_object.h"
#include "addin/module/language.h"
#include "addin/module/module.h"
#include "addin/shell/named_entry.h"
#include "addin/shell/output_file.h"
#include "addin/visio/visio_addin.h"
#include "document/module_manager.h"
#include "tests/standins/visio/visio_model.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/files.h"

namespace {

// Runs the add-in's classes inside the test process against a model of Visio that the fixture
// inherits, so a test sets up a drawing or a failing member by assigning to its own fields and
// reads back what the add-in stored or published. The suite attaches and starts the module once,
// before the first test builds a core around the model's application. The last two tests need
// neither and use no fixture.
class Core : public testing::Test, protected standin::VisioModel {
 protected:
  struct ConnectedCore : VisioCore {
    explicit ConnectedCore(Automation application) { application_ = application; }
  };

  static void SetUpTestSuite() {
    AttachAddinModule(GetModuleHandleW(nullptr));
    StartAddinModule();
  }

  ConnectedCore core_{Application()};
};

TEST_F(Core, IdentifiersGoThroughSolutionXmlUnharmed) {
  // With no document open the write still reports success, though nothing can be read back; a
  // failing ActiveDocument, further down, makes the same call return false.
  EXPECT_TRUE(core_.SetDocID(L"without a drawing"));
  EXPECT_EQ(core_.GetDocID(), L"");

  document.emplace();
  const std::wstring hostile = L"a\"/><b c='&' 港";
  ASSERT_TRUE(core_.SetEndPoint(hostile) && core_.SetVersionID(L"7"));
  EXPECT_EQ(document->solution_xml.at(L"VersionID"), L"<SolutionXML Name=\"VersionID\" Value=\"7\"/>");
  EXPECT_EQ(core_.GetEndPoint(), hostile);
  // An empty value removes the element, so EndPoint is the only key left.
  ASSERT_TRUE(core_.SetVersionID(L""));
  EXPECT_THAT(document->solution_xml, testing::ElementsAre(testing::Key(L"EndPoint")));

  document->solution_xml[L"DocID"] = L"no element";
  EXPECT_EQ(core_.GetDocID(), L"");
  failing_member = L"ActiveDocument";
  EXPECT_FALSE(core_.SetDocID(L"1"));
  EXPECT_EQ(core_.GetEndPoint(), L"");
}

TEST_F(Core, ConnectingDoesNotStartThePdfLibrary) {
  const auto addin = CComObject<CVisioAddinVL>::Create();
  ASSERT_EQ(addin->OnConnection(Application().get(), 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(addin->GetCustomUI(nullptr, nullptr), E_POINTER);
  EXPECT_NE(published_object.Get(L"GetCommenInterfaceImp").ToText(), L"0");
  EXPECT_EQ(VUZE_ModuleManager::Get(), nullptr);
  EXPECT_EQ(addin->OnDisconnection(0, nullptr), S_OK);
}

TEST_F(Core, TheSaveDialogAddsTheExtensionOnce) {
  const test::ScratchFolder folder;
  const std::wstring plan = test::WindowsPath(folder.Path("Plan"));
  for (const wchar_t* typed : {L"Plan", L"Plan.pdf"}) {
    // The call below blocks until the dialog closes, so its answer must be in place first.
    const test::DialogDriver user([&] { test::Dialog::WithText(AddinTitle()).ChooseFile(typed); });
    EXPECT_EQ(ShowSaveAsDialog(plan + L".drawing", false, false), plan + L".pdf") << typed;
  }
}

TEST(JobRecord, CloneIsADeepCopyOfTheSameClass) {
  CVisioDocmentInfo job;
  job.page_names = {L"North"};
  job.SetOutputKind(2);
  const std::unique_ptr<CDocumentInfo> copy(static_cast<CDocumentInfo&>(job).Clone());
  // Cleared before the check, so a copy that shared the list would be empty.
  job.page_names.clear();
  EXPECT_THAT(dynamic_cast<CVisioDocmentInfo&>(*copy).page_names, testing::ElementsAre(L"North"));
  EXPECT_EQ(copy->output_kind_flag, 1u);
}

TEST(NamedEntries, SortIgnoresCaseAndKeepsValues) {
  NamedEntry entries[] = {{L"beta", 0}, {L"Gamma", 1}, {L"alpha", 2}};
  // By character code Gamma would come first and give 1, 2, 0.
  SortNamedEntryList(entries);
  EXPECT_THAT((std::vector{entries[0].value, entries[1].value, entries[2].value}), testing::ElementsAre(2, 0, 1));
}

}  // namespace
