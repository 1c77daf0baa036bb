/*
 * Drives this process's windows from a second thread. WaitForWindow polls the visible top-level
 * windows until one fits and wraps its handle in a Dialog, whose methods find controls by id and
 * work them with window messages. Those that operate a button or change a selection also give the
 * parent the WM_COMMAND that real input would have caused. DialogDriver runs the script; if it
 * throws, DismissWindowsUntil keeps closing windows until the driver is destroyed, so the test's
 * thread gets out of its modal call.
 */
#include "tests/support/dialog_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/tool.h"

namespace test {
namespace {

constexpr DWORD kPatienceMs = 30000;
constexpr DWORD kPollMs = 10;

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> ShownWindows() {
  std::vector<HWND> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  std::erase_if(windows, [](HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process != GetCurrentProcessId() || !IsWindowVisible(window);
  });
  return windows;
}

HWND FindDescendant(HWND window, const std::function<bool(HWND)>& wanted) {
  std::vector<HWND> children;
  EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&children));
  const auto found = std::ranges::find_if(children, wanted);
  return found == children.end() ? nullptr : *found;
}

HWND FindControl(HWND window, int id) {
  return FindDescendant(window, [id](HWND child) { return GetDlgCtrlID(child) == id; });
}

std::wstring TextOf(HWND window) {
  // The extra character is for the terminator. The reported length may exceed the real one, so the
  // text is then cut to what was copied.
  std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return text;
}

bool IsOfClass(HWND window, std::wstring_view name) {
  wchar_t actual[64] = {};
  GetClassNameW(window, actual, std::size(actual));
  return name == actual;
}

Dialog WaitForWindow(const std::function<bool(HWND)>& wanted, const std::string& what) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> windows = ShownWindows();
        const auto match = std::ranges::find_if(windows, wanted);
        found = match == windows.end() ? nullptr : *match;
        return found != nullptr;
      },
      "a window with " + what);
  return Dialog(found);
}

// Does to a button what the mouse does before its parent is told. Real input would race with other tests' windows.
HWND Operate(HWND button) {
  if (!IsWindowEnabled(button))
    throw std::runtime_error("the button is disabled");
  // The WM_COMMAND from Click and Press goes straight to the parent, past the button, so an
  // automatic check box or radio button would not change by itself.
  const LONG type = GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX)
    SendMessageW(button, BM_SETCHECK, !SendMessageW(button, BM_GETCHECK, 0, 0), 0);
  if (type == BS_AUTORADIOBUTTON)
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
  return button;
}

void DismissWindowsUntil(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    for (HWND window : ShownWindows()) {
      // Whichever of these buttons the window has, each is reported as clicked. Posting keeps this
      // loop going when a handler opens yet another window, which the next round then finds.
      for (int id : {IDNO, IDCANCEL, IDOK}) {
        if (HWND button = GetDlgItem(window, id))
          PostMessageW(window, WM_COMMAND, id, reinterpret_cast<LPARAM>(button));
      }
    }
    Sleep(10 * kPollMs);
  }
}

}  // namespace

void WaitUntil(const std::function<bool()>& condition, const std::string& what) {
  // The condition is tested before the clock, so one that already holds returns without a sleep,
  // and it gets another test after each sleep before time can run out.
  for (const ULONGLONG start = GetTickCount64(); !condition(); Sleep(kPollMs)) {
    if (GetTickCount64() - start > kPatienceMs)
      throw std::runtime_error("waited in vain for " + what);
  }
}

Dialog Dialog::WithControl(int id) {
  return WaitForWindow([id](HWND window) { return FindControl(window, id); }, "the control " + std::to_string(id));
}

Dialog Dialog::WithText(std::wstring_view text) {
  const auto shows = [text](HWND window) {
    // This sends no message, so it gets past the windows of a thread that is busy.
    wchar_t shown[1024] = {};
    InternalGetWindowText(window, shown, std::size(shown));
    return std::wstring_view(shown).find(text) != std::wstring_view::npos;
  };
  return WaitForWindow([&](HWND window) { return shows(window) || FindDescendant(window, shows); },
                       "the text " + testing::PrintToString(std::wstring(text)));
}

HWND Dialog::Control(int id) const {
  // GetDlgItem sees direct children only, and these win; the search that follows goes to any
  // depth, for controls on nested pages.
  HWND control = GetDlgItem(window_, id);
  if (!control)
    control = FindControl(window_, id);
  if (!control)
    throw std::runtime_error("no control " + std::to_string(id));
  return control;
}

std::wstring Dialog::Title() const {
  return TextOf(window_);
}

std::wstring Dialog::Text(int id) const {
  return TextOf(Control(id));
}

bool Dialog::IsChecked(int id) const {
  return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Dialog::IsEnabled(int id) const {
  return IsWindowEnabled(Control(id));
}

bool Dialog::IsMirrored() const {
  return GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL;
}

std::vector<std::wstring> Dialog::Items(int id) const {
  HWND list = Control(id);
  const bool combo = IsOfClass(list, L"ComboBox");
  std::vector<std::wstring> items(SendMessageW(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  for (size_t i = 0; i < items.size(); ++i) {
    // The length leaves out the terminator, which the next message writes as well; it lands on the
    // string's own.
    items[i].resize(SendMessageW(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0));
    SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(items[i].data()));
  }
  return items;
}

void Dialog::SetText(int id, const std::wstring& text) const {
  SetWindowTextW(Control(id), text.c_str());
}

void Dialog::Select(int id, const std::wstring& item) const {
  const std::vector<std::wstring> items = Items(id);
  const auto index = std::ranges::find(items, item) - items.begin();
  if (index == std::ssize(items) || !IsEnabled(id))
    throw std::runtime_error("cannot select " + testing::PrintToString(item));
  HWND list = Control(id);
  if (IsOfClass(list, L"ComboBox"))
    SendMessageW(list, CB_SETCURSEL, index, 0);
  else
    SendMessageW(list, LB_SETSEL, TRUE, index);
  // One notification code serves both kinds of list. It has to be sent by hand, since setting a
  // selection by message does not notify the parent.
  static_assert(CBN_SELCHANGE == LBN_SELCHANGE);
  SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void Dialog::Click(int id) const {
  HWND button = Operate(Control(id));
  // The wait lasts until the parent's handler returns. A handler that opens a modal window would
  // hold the script here, with nobody left to work that window; Press is for that.
  SendMessageW(GetParent(button), WM_COMMAND, id, reinterpret_cast<LPARAM>(button));
}

void Dialog::Press(int id) const {
  HWND button = Operate(Control(id));
  PostMessageW(GetParent(button), WM_COMMAND, id, reinterpret_cast<LPARAM>(button));
}

void Dialog::Close(int id) const {
  Press(id);
  WaitUntil([this] { return !IsWindow(window_); }, "the window to close");
}

void Dialog::ChooseFile(const std::wstring& path) const {
  HWND name = FindDescendant(window_, [](HWND child) { return IsOfClass(child, L"Edit") && IsWindowVisible(child); });
  if (!name)
    throw std::runtime_error("no field for the file name");
  SetWindowTextW(name, path.c_str());
  Press(IDOK);
}

void Dialog::TakePicture(const std::string& name) const {
  const char* folder = std::getenv("HALVANE_PICTURES");
  if (!folder)
    return;
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  // The window's own thread does the painting, so this gives it a second, 100 times 10 ms.
  Sleep(100 * kPollMs);
  RECT bounds{};
  GetWindowRect(window_, &bounds);
  // A window from (100, 50) to (500, 350) gives "400x300+100+50". The area is cut from the whole
  // screen, so a window lying on top would be in the picture.
  const std::string area = std::to_string(bounds.right - bounds.left) + "x" +
                           std::to_string(bounds.bottom - bounds.top) + "+" + std::to_string(bounds.left) + "+" +
                           std::to_string(bounds.top);
  ToolOutput({"import", "-window", "root", "-crop", area, "+repage", "-strip", folder + ("/" + name + ".png")});
}

DialogDriver::DialogDriver(std::function<void()> script)
    : thread_([script = std::move(script)](const std::stop_token& stop) {
        // An exception that left the thread's function would end the whole process, so it becomes
        // a test failure here.
        try {
          script();
        } catch (const std::exception& error) {
          ADD_FAILURE() << error.what();
          DismissWindowsUntil(stop);
        }
      }) {}

}  // namespace test
