#include "baselib/ui/dialog.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "baselib/ui/filtered_edit.h"
#include "baselib/ui/hint.h"
#include "baselib/ui/list_controls.h"
#include "baselib/ui/paste_replacement.h"
#include "baselib/ui/tooltip.h"
#include "baselib/ui/window_access.h"
#include "tests/baselib/ui/test_dialogs.h"
#include "tests/support/dialog_driver.h"

namespace {

using test::Dialog;
using test::DialogDriver;

class Form : public CBL_Dialog {
 public:
  explicit Form(HWND parent = GetDesktopWindow()) : CBL_Dialog(GetModuleHandleW(nullptr), parent, IDD_FORM) {
    InitCommonControls();
  }
  using CBL_Dialog::AdjustComboBoxes;

  std::atomic<int> refusals_left = 0;
  std::vector<std::string> events;

 protected:
  bool OnInitDialog() override { return SetDlgItemText(IDC_NUMBER, L"") && SetDlgItemText(IDC_NUMBER, L"7"); }
  bool OnOK() override { return refusals_left-- <= 0 && CBL_Dialog::OnOK(); }
  bool OnEditChange(HWND, int) override { return Record("edit"); }
  bool OnSelChange(HWND, int) override { return Record("selection"); }
  bool OnDoubleClicked(HWND, int) override { throw std::runtime_error("a handler failed"); }
  bool DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    if (message == CBL_Tooltip::kGetTextMessage)
      wcscpy(reinterpret_cast<wchar_t*>(lparam), L"From the parent");
    return CBL_Dialog::DialogProc(window, message, wparam, lparam, result);
  }

 private:
  bool Record(const char* event) {
    events.push_back(event);
    return true;
  }
};

LRESULT Command(HWND dialog, int id, int code = 0) {
  return SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class OpenForm : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(form_.Create());
    edit_ = form_.GetDlgItem(IDC_NUMBER);
    SetWindowTextW(edit_, L"");
  }

  std::wstring Type(std::wstring_view keys) {
    for (wchar_t key : keys)
      SendMessageW(edit_, WM_CHAR, key, 1);
    return WindowText(edit_);
  }

  // The clipboard is shared with every other test, so the text is put in directly and an empty paste cleans it.
  std::wstring Paste(const wchar_t* text) {
    SetWindowTextW(edit_, text);
    SendMessageW(edit_, WM_PASTE, 0, 0);
    return WindowText(edit_);
  }

  Form form_;
  HWND edit_ = nullptr;
};

TEST(CblDialog, RefusedOkKeepsTheDialogOpen) {
  Form form;
  form.refusals_left = 1;
  const DialogDriver user([] {
    const Dialog dialog = Dialog::WithControl(IDC_NUMBER);
    EXPECT_EQ(Command(dialog.Handle(), IDOK), 1);
    dialog.Close(IDOK);
  });
  EXPECT_EQ(form.DoModal(), IDOK);
  EXPECT_EQ(form.Handle(), nullptr);
}

TEST(CblDialog, FailedCreationBindsNoLaterWindow) {
  CBL_Dialog missing(GetModuleHandleW(nullptr), nullptr, 999);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create());
  CBL_Window::StaticWindowProc(GetDesktopWindow(), WM_NULL, 0, 0);
  EXPECT_EQ(missing.Handle(), nullptr);
}

TEST(CblDialog, NoWindowOutlivesItsObject) {
  auto form = std::make_unique<Form>();
  ASSERT_TRUE(form->Create());
  HWND window = form->Handle();
  form->EndDialog(IDCANCEL);
  EXPECT_TRUE(IsWindow(window));
  form.reset();
  EXPECT_FALSE(IsWindow(window));
}

// The dialog has no edit control, because Wine's text shaping crashes on several threads at once.
TEST_F(OpenForm, ThreadsCreateDialogsAtOnce) {
  struct Page : CBL_Dialog {
    using CBL_Dialog::CBL_Dialog;
    bool OnInitDialog() override {
      initialized_on = GetCurrentThreadId();
      return true;
    }
    DWORD initialized_on = 0;
  };
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([this] {
      for (int round = 0; round < 15; ++round) {
        Page page(form_.Instance(), nullptr, IDD_PAGE);
        ASSERT_TRUE(page.Create());
        EXPECT_EQ(page.initialized_on, GetCurrentThreadId());
        page.DestroyWindow();
      }
    });
  }
}

TEST(CblDialog, OnlyTheUsersChangesEnableApply) {
  constexpr int kApply = 12321;
  HWND sheet = CreateWindowW(L"Static", L"", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr);
  HWND apply = CreateWindowW(L"Button", L"", WS_CHILD | WS_DISABLED, 0, 0, 9, 9, sheet, reinterpret_cast<HMENU>(kApply),
                             nullptr, nullptr);
  Form form(sheet);
  ASSERT_TRUE(form.Create());
  EXPECT_THAT(form.events, testing::Contains("edit"));
  EXPECT_FALSE(IsWindowEnabled(apply));

  const CBL_ListCtrl list(form.GetDlgItem(IDC_LIST_VIEW));
  list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  list.InsertItem(0, L"item");
  const std::function<void()> changes[] = {
      [&] { Command(form.Handle(), IDC_CHECK); }, [&] { Command(form.Handle(), IDC_COMBO, CBN_SELCHANGE); },
      [&] { form.SetDlgItemText(IDC_NUMBER, L"8"); }, [&] { list.SetCheck(0, true); }};
  for (const auto& change : changes) {
    EnableWindow(apply, FALSE);
    change();
    EXPECT_TRUE(IsWindowEnabled(apply)) << &change - changes;
  }
  DestroyWindow(sheet);
}

TEST_F(OpenForm, CommandWithoutControlAndThrowingHandlerDoNothing) {
  Command(form_.Handle(), IDC_CHECK, BN_DOUBLECLICKED);
  SendMessageW(form_.Handle(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_NE(form_.Handle(), nullptr);
}

TEST_F(OpenForm, ComboIsRefittedButItsHeightChangesOnce) {
  HWND window = form_.GetDlgItem(IDC_COMBO);
  const CBL_ComboBox combo(window);
  combo.AddString(L"alpha");
  combo.AddString(L"Gamma, a text much wider than the box");
  EXPECT_EQ(combo.FindInsertIndex(L"BETA"), 1);
  EXPECT_EQ(combo.FindInsertIndex(L"omega"), CBL_TextList::kNone);

  const LRESULT height = SendMessageW(window, CB_GETITEMHEIGHT, -1, 0);
  form_.AdjustComboBoxes({}, CBL_Dialog::kFitDroppedWidth | CBL_Dialog::kAdjustItemHeight);
  EXPECT_EQ(SendMessageW(window, CB_GETITEMHEIGHT, -1, 0), height);
  EXPECT_GT(SendMessageW(window, CB_GETDROPPEDWIDTH, 0, 0), 2 * WindowRect(window).Width());
}

TEST_F(OpenForm, ListViewKeepsTextsDataChecksAndSelection) {
  HWND window = form_.GetDlgItem(IDC_LIST_VIEW);
  const CBL_ListCtrl list(window);
  list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  list.InsertColumn(0, L"Name");
  EXPECT_EQ(ListView_GetColumnWidth(window, 0), WindowRect(window).Width() * 4 / 5);
  for (int i = 0; i < 3; ++i)
    list.SetItemData(list.InsertItem(i, std::to_wstring(i).c_str()), 10 - i);
  list.SetCheck(0, true);
  ASSERT_TRUE(list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0));

  wchar_t text[8];
  list.GetItemText(0, text);
  EXPECT_STREQ(text, L"2");
  EXPECT_EQ(list.GetItemData(2), 10);
  EXPECT_EQ(list.GetCheck(2), 1);
  EXPECT_EQ(list.GetCheck(0), 0);

  for (int item : {0, 2})
    ListView_SetItemState(window, item, LVIS_SELECTED, LVIS_SELECTED);
  std::vector<int> selected;
  for (int64_t at = list.GetFirstSelectedItemPosition(); at;)
    selected.push_back(list.GetNextSelectedItem(at));
  EXPECT_THAT(selected, testing::ElementsAre(0, 2));
}

TEST_F(OpenForm, WholeNumberEditRefusesBadKeys) {
  const struct {
    const char* name;
    std::function<void(CBL_Edit&)> set_up;
    const wchar_t* keys;
    const wchar_t* expected;
  } kCases[] = {
      {"zero by default", [](CBL_Edit&) {}, L"0", L"0"},
      {"letters", [](CBL_Edit&) {}, L"1a-.2\b3", L"13"},
      {"maximum", [](CBL_Edit& edit) { edit.SetRange(0, 100); }, L"1010", L"100"},
      {"digits", [](CBL_Edit& edit) { edit.SetRange(0, 100); }, L"00001", L"000"},
      {"minimum", [](CBL_Edit& edit) { edit.SetRange(5, 9); }, L"47", L"7"},
      {"callback",
       [](CBL_Edit& edit) {
         edit.SetRange(0, 5);
         edit.SetValidation([](CBL_Edit&, unsigned faults, unsigned) { return faults == CBL_Edit::kAboveMaximum; },
                            CBL_Edit::kWhileTyping, CBL_Edit::kCheckDigits | CBL_Edit::kCheckRange);
       },
       L"99", L"9"},
  };
  for (const auto& row : kCases) {
    SetWindowTextW(edit_, L"");
    CBL_Edit edit(form_.Handle(), IDC_NUMBER);
    row.set_up(edit);
    EXPECT_EQ(Type(row.keys), row.expected) << row.name;
  }
  EXPECT_EQ(Type(L"x"), L"9x") << "the control is its old self again";
}

TEST_F(OpenForm, WholeNumberEditChecksSettersSelectionsAndPastes) {
  CBL_Edit edit(form_.Handle(), IDC_NUMBER);
  edit.SetRange(0, 500);
  edit.SetValue(123.4);
  edit.SetValue(501);
  edit.SetText(L"9999");
  EXPECT_EQ(edit.GetValueInt64(), 123);
  edit.SetSel(5, 2);
  EXPECT_EQ(Type(L"9"), L"129");
  EXPECT_EQ(Paste(L"12a3"), L"123");

  edit.SetValidation(nullptr, CBL_Edit::kWhileTyping, 0);
  edit.SetText(std::wstring(400, L'1').c_str());
  edit.SetSel(400, 400);
  EXPECT_EQ(Type(L"2"), std::wstring(400, L'1') + L"2");
}

TEST_F(OpenForm, DecimalEditKeepsDigitsAndItsSeparator) {
  CBL_EditEx edit(form_.Handle(), IDC_NUMBER, L',');
  SendMessageW(edit_, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(edit.GetText(), L"0,00");
  edit.SetText(L"");
  EXPECT_EQ(Type(L"1.x,5"), L"1,5");
  EXPECT_EQ(Paste(L"2.5,0"), L"25,0");
}

TEST_F(OpenForm, ReplacedPasteKeepsALongText) {
  const std::wstring tail(300, L'z');
  SetWindowTextW(edit_, (L"abcd" + tail).c_str());
  SendMessageW(edit_, EM_SETSEL, 1, 4);
  ASSERT_TRUE(ReplaceNextPaste(L"XY"));
  SendMessageW(edit_, WM_PASTE, 0, 0);
  EXPECT_EQ(Type(L"!"), L"aXY!" + tail);
}

TEST_F(OpenForm, TooltipAsksItsParentAndStandsAboveTheControl) {
  CBL_Tooltip tip(form_.Instance());
  ASSERT_TRUE(tip.Create(form_.Handle(), 0, 0));
  tip.Show(edit_, true);
  const CBL_Rect shown = WindowRect(tip.Handle());
  EXPECT_EQ(shown.Width(), TextExtent(WindowDC(tip.Handle()).get(), L"From the parent").cx + 2);
  EXPECT_EQ(CBL_Point(shown.left, shown.bottom), CBL_Point(WindowRect(edit_).left, WindowRect(edit_).top));

  CBL_ToolTipCtrl balloon(form_.Instance(), form_.Handle());
  balloon.AddTool(edit_, L"");
  EXPECT_EQ(balloon.Handle(), nullptr);
  balloon.AddTool(edit_, L"A number");
  EXPECT_EQ(SendMessageW(balloon.Handle(), TTM_GETTOOLCOUNT, 0, 0), 1);
}

void ShowHint(CBL_Hint& hint) {
  ASSERT_TRUE(hint.Create());
  hint.SetText(L"Enter a number from 0 to 100.");
  hint.MoveTo({600, 400});
  EXPECT_FALSE(IsWindowVisible(hint.Handle()));
  hint.Show(SW_SHOWNOACTIVATE);
}

TEST_F(OpenForm, HintPointsAtItsAnchorAndHidesItselfAlsoAfterBeingClosed) {
  CBL_Hint plain(form_.Instance(), form_.Handle(), CBL_Hint::Style::CloseBox);
  ShowHint(plain);
  const int body_height = WindowRect(plain.Handle()).Height();
  plain.DestroyWindow();

  CBL_Hint hint(form_.Instance(), form_.Handle(), CBL_Hint::Style::TailAndCloseBox);
  ShowHint(hint);
  const CBL_Rect bounds = WindowRect(hint.Handle());
  EXPECT_EQ(bounds.Height(), body_height + 25);
  EXPECT_EQ(CBL_Point(bounds.right - 12, bounds.bottom - 10), CBL_Point(600, 400));
  SendMessageW(hint.Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(bounds.Width() - 10, 15));
  ASSERT_EQ(hint.Handle(), nullptr);

  ShowHint(hint);
  const DialogDriver camera([&hint] { Dialog(hint.Handle()).TakePicture("hint"); });
  test::WaitUntil(
      [&hint] {
        for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
          DispatchMessageW(&message);
        return !IsWindowVisible(hint.Handle());
      },
      "the hint to hide");
}

}  // namespace
