#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "baselib/ui/property_page.h"

// A modal property sheet that takes the size of its largest page and lets every page refuse OK. The pages are the
// caller's and must outlive it. One sheet runs at a time; name it with `SetActiveSheet` before `DoModal`.
class CBL_PropertySheet {
 public:
  // A command that the sheet passes on to every page.
  static constexpr int kBroadcastCommand = 10000;

  CBL_PropertySheet() = default;
  CBL_PropertySheet(HINSTANCE instance, HWND parent) : instance_(instance), parent_(parent) {}
  virtual ~CBL_PropertySheet();
  CBL_PropertySheet(const CBL_PropertySheet&) = delete;
  CBL_PropertySheet& operator=(const CBL_PropertySheet&) = delete;

  virtual void AddPage(CBL_PropertyPage* page, HWND parent);
  virtual void SetUserData(int64_t value) { user_data_ = value; }
  virtual int64_t GetUserData() const { return user_data_; }
  virtual void SetUserData2(int64_t value) { user_data2_ = value; }
  virtual int64_t GetUserData2() const { return user_data2_; }
  // For derived sheets; nothing here calls them.
  virtual void Reserved1() {}
  virtual int Reserved2() { return 0; }
  // Walks the pages; position 0 is the end.
  virtual int64_t GetFirstPagePosition() const { return pages_.empty() ? 0 : 1; }
  virtual CBL_PropertyPage* GetNextPage(int64_t& position) const;

  static void SetActiveSheet(CBL_PropertySheet* sheet);
  void SetParentWindow(HWND parent) { parent_ = parent; }
  // Positive after OK, 0 after Cancel, -1 on failure.
  INT_PTR DoModal(const wchar_t* caption, bool right_to_left);
  // Preferred sizes are multiplied by `scale`; measured ones are device pixels already. Nothing without pages.
  std::optional<CBL_Size> GetMaxPageSize(double scale) const;

  // While the hook is installed, every window created on this thread is mirrored.
  static bool InstallRtlHook();
  static void RemoveRtlHook();
  // Its WH_CALLWNDPROC procedure, for callers that keep a hook of their own.
  static LRESULT CALLBACK RtlHookProc(int code, WPARAM wparam, LPARAM lparam);

 protected:
  // Called after the pages have seen OK or Cancel.
  virtual bool OnSheetOK() { return true; }
  virtual bool OnSheetCancel() { return true; }

 private:
  static int CALLBACK PropSheetCallback(HWND window, UINT message, LPARAM value);
  static LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK MeasureDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static CBL_Size MeasurePage(const CBL_PropertyPage& page);
  static void PlaceButton(HWND window, int id, int gap);

  // Each answers a value when the system's sheet must not see the message.
  std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  std::optional<LRESULT> OnCommand(HWND window, int id, HWND control);
  // True when some page refused the command.
  bool SendToPages(int id, HWND control) const;
  void FitToLargestPage(HWND window) const;

  std::vector<CBL_PropertyPage*> pages_;
  int64_t user_data_ = 0;
  int64_t user_data2_ = 0;
  HINSTANCE instance_ = nullptr;
  HWND parent_ = nullptr;
  CBL_Size largest_page_;
};
