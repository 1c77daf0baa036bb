#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test {

// Waits until `condition` holds. Throws, naming `what`, when it does not within half a minute.
void WaitUntil(const std::function<bool()>& condition, const std::string& what);

// A visible top-level window of this process, worked from another thread as a user would. Controls are found by id at
// any depth. Whatever cannot be done, such as pressing a disabled button, throws.
class Dialog {
 public:
  explicit Dialog(HWND window) : window_(window) {}

  // Waits for a window that has this control, or that shows this text in its caption or in a control.
  static Dialog WithControl(int id);
  static Dialog WithText(std::wstring_view text);

  HWND Handle() const { return window_; }
  HWND Control(int id) const;
  std::wstring Title() const;
  std::wstring Text(int id) const;
  bool IsChecked(int id) const;
  bool IsEnabled(int id) const;
  bool IsMirrored() const;
  // The entries of a list box or combo box.
  std::vector<std::wstring> Items(int id) const;

  void SetText(int id, const std::wstring& text) const;
  // Picks the entry of a combo box, or adds it to the selection of a list box.
  void Select(int id, const std::wstring& item) const;
  // Returns once the dialog has dealt with the click.
  void Click(int id) const;
  // Returns at once: for buttons that open another window.
  void Press(int id) const;
  // Presses a button and waits for the window to go.
  void Close(int id) const;
  // Types a path into the common file dialog and confirms it.
  void ChooseFile(const std::wstring& path) const;

  // Writes NAME.png into the folder that HALVANE_PICTURES names; does nothing without that variable.
  void TakePicture(const std::string& name) const;

 private:
  HWND window_;
};

// Plays the user on a thread of its own while the test's thread is inside a modal call. A script that throws fails the
// test; every window is then dismissed, so that the call returns. The destructor waits for the script.
class DialogDriver {
 public:
  explicit DialogDriver(std::function<void()> script);

 private:
  std::jthread thread_;
};

}  // namespace test
