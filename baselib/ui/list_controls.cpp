#include "baselib/ui/list_controls.h"

#include <windowsx.h>

#include <algorithm>

#include "baselib/ui/gdi.h"
#include "baselib/ui/geometry.h"

namespace {

LVITEMW ListItem(int index, UINT mask) {
  LVITEMW item{};
  item.mask = mask;
  item.iItem = index;
  return item;
}

}  // namespace

std::wstring CBL_TextList::GetText(int index) const {
  const LRESULT length = SendMessageW(window_, messages_.text_length, index, 0);
  if (length <= 0)
    return {};
  std::wstring text(length, L'\0');
  text.resize(
      std::max<LRESULT>(0, SendMessageW(window_, messages_.text, index, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

int CBL_TextList::InsertString(int index, const std::wstring& text, LPARAM data) const {
  const LRESULT position = SendMessageW(window_, messages_.insert, index, reinterpret_cast<LPARAM>(text.c_str()));
  if (position >= 0)
    SendMessageW(window_, messages_.set_data, position, data);
  return static_cast<int>(position);
}

int CBL_TextList::FindInsertIndex(const std::wstring& text) const {
  for (int i = 0, count = GetCount(); i < count; ++i) {
    if (_wcsicmp(text.c_str(), GetText(i).c_str()) < 0)
      return i;
  }
  return kNone;
}

int CBL_TextList::WidestText(HDC dc) const {
  LONG widest = 0;
  for (int i = 0, count = GetCount(); i < count; ++i)
    widest = std::max(widest, TextExtent(dc, GetText(i)).cx);
  return widest;
}

int CBL_ComboBox::AddString(const std::wstring& text) const {
  return static_cast<int>(SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void CBL_ComboBox::FitDroppedWidth() const {
  const WindowDC dc(window_);
  const ScopedSelectObject font(dc.get(), GetWindowFont(window_));
  SendMessageW(window_, CB_SETDROPPEDWIDTH,
               WidestText(dc.get()) + TextExtent(dc.get(), L"0").cx + GetSystemMetrics(SM_CXVSCROLL), 0);
}

int CBL_ListCtrl::InsertColumn(int column, const wchar_t* text, int format, int width, int sub_item) const {
  LVCOLUMNW record{};
  record.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | (sub_item == kDefault ? 0 : LVCF_SUBITEM);
  record.fmt = format;
  record.cx = width == kDefault ? WindowRect(window_).Width() * 4 / 5 : width;
  record.pszText = const_cast<wchar_t*>(text);
  record.iSubItem = sub_item;
  return SendRecord(LVM_INSERTCOLUMNW, column, &record);
}

int CBL_ListCtrl::InsertItem(int index, const wchar_t* text) const {
  LVITEMW record = ListItem(index, LVIF_TEXT);
  record.pszText = const_cast<wchar_t*>(text);
  return SendRecord(LVM_INSERTITEMW, 0, &record);
}

int CBL_ListCtrl::GetItemText(int item, std::span<wchar_t> buffer) const {
  LVITEMW record{};
  record.pszText = buffer.data();
  record.cchTextMax = static_cast<int>(buffer.size());
  return SendRecord(LVM_GETITEMTEXTW, item, &record);
}

bool CBL_ListCtrl::SetItemText(int item, const wchar_t* text, int sub_item) const {
  LVITEMW record{};
  record.iSubItem = sub_item;
  record.pszText = const_cast<wchar_t*>(text);
  return SendRecord(LVM_SETITEMTEXTW, item, &record);
}

LPARAM CBL_ListCtrl::GetItemData(int item) const {
  LVITEMW record = ListItem(item, LVIF_PARAM);
  SendRecord(LVM_GETITEMW, 0, &record);
  return record.lParam;
}

bool CBL_ListCtrl::SetItemData(int item, LPARAM value) const {
  LVITEMW record = ListItem(item, LVIF_PARAM);
  record.lParam = value;
  return SendRecord(LVM_SETITEMW, 0, &record);
}

int CBL_ListCtrl::GetCheck(int item) const {
  return static_cast<int>(GetItemState(item, LVIS_STATEIMAGEMASK) >> kStateImageShift) - 1;
}

bool CBL_ListCtrl::SetCheck(int item, bool checked) const {
  LVITEMW record{};
  record.stateMask = LVIS_STATEIMAGEMASK;
  record.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  return SendRecord(LVM_SETITEMSTATE, item, &record);
}

bool CBL_ListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM parameter) const {
  return !(GetStyle() & LVS_OWNERDATA) && Send(LVM_SORTITEMS, parameter, reinterpret_cast<LPARAM>(compare));
}

int CBL_ListCtrl::GetNextSelectedItem(int64_t& position) const {
  const int item = static_cast<int>(position - 1);
  position = GetNextItem(item, LVNI_SELECTED) + 1;
  return item;
}
