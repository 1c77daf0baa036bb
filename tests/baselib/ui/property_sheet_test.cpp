#include "baselib/ui/property_sheet.h"

#include <commctrl.h>
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "tests/baselib/ui/test_dialogs.h"
#include "tests/support/dialog_driver.h"

namespace {

using test::Dialog;
using test::DialogDriver;

template <UINT kTemplate>
class Page : public CBL_PropertyPage {
 public:
  explicit Page(CBL_Size preferred = {}) : CBL_PropertyPage(GetModuleHandleW(nullptr), nullptr, kTemplate) {
    preferred_size_ = preferred;
  }

  const wchar_t* GetTitle() override { return kTemplate == IDD_PAGE ? L"One" : L"Two"; }
  bool OnValidate() override { return valid; }
  void AttachToSheet(HWND) override {
    static Page* page;
    page = this;
    SetDialogProc([](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> INT_PTR {
      page->SetParentWindow(GetParent(window));
      SetCreatingWindow(page);
      return StaticWindowProc(window, message, wparam, lparam);
    });
  }

  std::atomic<bool> valid = true;
  std::atomic<bool> accepts = true;
  std::atomic<int> oks_seen = 0;

 protected:
  bool OnOK() override {
    ++oks_seen;
    return accepts && CBL_PropertyPage::OnOK();
  }
};

bool NewWindowsAreMirrored() {
  HWND window = CreateWindowW(L"Static", L"", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr);
  const bool mirrored = Dialog(window).IsMirrored();
  DestroyWindow(window);
  return mirrored;
}

TEST(CblSheet, PagesRefuseOkWhileAnotherThreadRunsADialog) {
  Page<IDD_PAGE> first;
  Page<IDD_LARGE_PAGE> second;
  CBL_PropertySheet sheet(nullptr, nullptr);
  CBL_PropertySheet::SetActiveSheet(&sheet);
  sheet.AddPage(&first, nullptr);
  sheet.AddPage(&second, nullptr);

  const std::jthread other([] {
    InitCommonControls();
    EXPECT_EQ(CBL_Dialog(GetModuleHandleW(nullptr), GetDesktopWindow(), IDD_FORM).DoModal(), IDCANCEL);
  });
  const Dialog form = Dialog::WithText(L"Form");
  const DialogDriver user([&] {
    const Dialog dialog = Dialog::WithText(L"Sheet");
    SendMessageW(dialog.Handle(), PSM_SETCURSEL, 1, 0);

    first.valid = false;
    dialog.Click(IDOK);
    EXPECT_EQ(first.oks_seen + second.oks_seen, 0);
    first.valid = true;
    first.accepts = false;
    dialog.Click(IDOK);
    EXPECT_EQ(second.oks_seen, 1);
    EXPECT_TRUE(IsWindowVisible(dialog.Control(IDC_CHECK))) << "the page that accepted is still there";

    form.Close(IDCANCEL);
    first.accepts = true;
    dialog.Close(IDOK);
  });
  EXPECT_GT(sheet.DoModal(L"Sheet", false), 0);
  EXPECT_EQ(second.oks_seen, 2);
  EXPECT_EQ(first.Handle(), nullptr);
}

TEST(CblSheet, TakesTheSizeOfItsLargestPageInBothDirections) {
  for (bool mirrored : {false, true}) {
    Page<IDD_PAGE> page({500, 300});
    CBL_PropertySheet sheet;
    CBL_PropertySheet::SetActiveSheet(&sheet);
    sheet.AddPage(&page, nullptr);
    EXPECT_EQ(sheet.GetMaxPageSize(1.5), CBL_Size(750, 450));

    const DialogDriver user([mirrored] {
      const Dialog dialog = Dialog::WithText(L"Sheet");
      const auto tabs = [&dialog] { return WindowRect(PropSheet_GetTabControl(dialog.Handle())); };
      const auto cancel = [&dialog] { return WindowRect(dialog.Control(IDCANCEL)); };
      test::WaitUntil([&] { return tabs().Width() == 500 && cancel().top == tabs().bottom + 5; }, "the layout");
      EXPECT_EQ(dialog.IsMirrored(), mirrored);
      EXPECT_EQ(tabs().Height(), 300 + cancel().Height());
      EXPECT_EQ(mirrored ? cancel().left : cancel().right, mirrored ? tabs().left : tabs().right);
      EXPECT_LT(cancel().bottom, WindowRect(dialog.Handle()).bottom);
      dialog.TakePicture(mirrored ? "sheet-mirrored" : "sheet");
      dialog.Close(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(L"Sheet", mirrored), 0);
  }
}

TEST(CblSheet, FailedSheetStopsMirroring) {
  EXPECT_EQ(CBL_PropertySheet().DoModal(L"Empty", true), -1);
  EXPECT_FALSE(NewWindowsAreMirrored());
}

}  // namespace
