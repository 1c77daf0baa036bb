#pragma once

#include <windows.h>
// Needs windows.h first.
#include <commctrl.h>

#include <cstdint>
#include <span>
#include <string>

// What combo boxes and list boxes share: a list of texts, each with a number. It does not own the control.
class CBL_TextList {
 public:
  static constexpr int kNone = -1;

  bool EnableWindow(bool enable) const { return ::EnableWindow(window_, enable); }
  int GetCount() const { return static_cast<int>(SendMessageW(window_, messages_.count, 0, 0)); }
  // Empty for an index that is not in the list.
  std::wstring GetText(int index) const;
  LPARAM GetItemData(int index) const { return SendMessageW(window_, messages_.get_data, index, 0); }
  // Inserts at `index` (at the end for kNone), also in a sorted list. Returns the position.
  int InsertString(int index, const std::wstring& text, LPARAM data = 0) const;
  // The first item that sorts after `text`, ignoring case, or kNone.
  int FindInsertIndex(const std::wstring& text) const;
  // The width of the widest item in the font selected into `dc`.
  int WidestText(HDC dc) const;

 protected:
  struct Messages {
    UINT count, text_length, text, insert, get_data, set_data;
  };
  CBL_TextList(HWND window, const Messages& messages) : window_(window), messages_(messages) {}

  HWND window_;

 private:
  Messages messages_;
};

class CBL_ComboBox : public CBL_TextList {
 public:
  explicit CBL_ComboBox(HWND window)
      : CBL_TextList(window,
                     {CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_INSERTSTRING, CB_GETITEMDATA, CB_SETITEMDATA}) {}

  // Appends, or in a sorted list puts the text in its place. Returns the position.
  int AddString(const std::wstring& text) const;
  void Clear() const { SendMessageW(window_, CB_RESETCONTENT, 0, 0); }
  int GetSelection() const { return static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0)); }
  void Select(int index) const { SendMessageW(window_, CB_SETCURSEL, index, 0); }
  void FitDroppedWidth() const;
};

class CBL_ListBox : public CBL_TextList {
 public:
  explicit CBL_ListBox(HWND window)
      : CBL_TextList(window,
                     {LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_INSERTSTRING, LB_GETITEMDATA, LB_SETITEMDATA}) {}

  bool IsSelected(int index) const { return SendMessageW(window_, LB_GETSEL, index, 0) > 0; }
  void DeleteString(int index) const { SendMessageW(window_, LB_DELETESTRING, index, 0); }
  void SetHorizontalExtent(int width) const { SendMessageW(window_, LB_SETHORIZONTALEXTENT, width, 0); }
};

// A list view. It does not own the control.
class CBL_ListCtrl {
 public:
  static constexpr int kStateImageShift = 12;
  // For `InsertColumn`: four fifths of the control's width, and no sub-item.
  static constexpr int kDefault = -1;

  explicit CBL_ListCtrl(HWND window) : window_(window) {}

  bool EnableWindow(bool enable) const { return ::EnableWindow(window_, enable); }
  int InsertColumn(int column, const wchar_t* text, int format = LVCFMT_LEFT, int width = kDefault,
                   int sub_item = kDefault) const;
  int InsertItem(int index, const wchar_t* text) const;
  int GetItemText(int item, std::span<wchar_t> buffer) const;
  bool SetItemText(int item, const wchar_t* text, int sub_item) const;
  LPARAM GetItemData(int item) const;
  bool SetItemData(int item, LPARAM value) const;
  // 1 checked, 0 unchecked, -1 when the item has no check box.
  int GetCheck(int item) const;
  bool SetCheck(int item, bool checked) const;
  // False for a list whose owner holds the data.
  bool SortItems(PFNLVCOMPARE compare, LPARAM parameter) const;
  DWORD GetStyle() const { return GetWindowLongW(window_, GWL_STYLE); }
  DWORD GetExStyle() const { return GetWindowLongW(window_, GWL_EXSTYLE); }
  void SetExtendedStyle(DWORD style) const { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style); }
  int GetItemCount() const { return Send(LVM_GETITEMCOUNT); }
  int GetSelectedCount() const { return Send(LVM_GETSELECTEDCOUNT); }
  UINT GetItemState(int item, UINT mask) const { return Send(LVM_GETITEMSTATE, item, mask); }
  int GetNextItem(int item, uint16_t flags) const { return Send(LVM_GETNEXTITEM, item, flags); }
  bool DeleteItem(int item) const { return Send(LVM_DELETEITEM, item); }
  bool DeleteAllItems() const { return Send(LVM_DELETEALLITEMS); }
  // Walks the selection; position 0 is its end.
  int64_t GetFirstSelectedItemPosition() const { return GetNextItem(-1, LVNI_SELECTED) + 1; }
  int GetNextSelectedItem(int64_t& position) const;

 private:
  int Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
    return static_cast<int>(SendMessageW(window_, message, wparam, lparam));
  }
  int SendRecord(UINT message, WPARAM wparam, void* record) const {
    return Send(message, wparam, reinterpret_cast<LPARAM>(record));
  }

  HWND window_;
};
