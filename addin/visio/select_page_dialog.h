#pragma once

#include <string>
#include <vector>

#include "addin/com/automation.h"
#include "addin/converter/converter_api.h"
#include "addin/shell/dialog_frame.h"
#include "baselib/ui/list_controls.h"

// Asks which foreground pages of the active drawing go into the PDF. `DoModal` answers IDOK when the user has chosen,
// and throws ComError when Visio does not answer.
class CSelectPageDlg : public DialogFrame {
 public:
  explicit CSelectPageDlg(Automation application);

  PageMode mode() const { return mode_; }
  // In the drawing's order.
  const std::vector<std::wstring>& page_names() const { return page_names_; }

 private:
  INT_PTR ProcessWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  bool OnCommand(int id);
  void FillLists();
  void SetMode(PageMode mode);
  void AddPages(bool selected_only);
  void RemoveSelectedPages();
  void FitHorizontalExtent(const CBL_ListBox& list) const;
  void Confirm();

  // The item data of both lists is the page's position in the drawing.
  CBL_ListBox Source() const;
  CBL_ListBox Target() const;

  Automation application_;
  PageMode mode_ = PageMode::Current;
  std::vector<std::wstring> page_names_;
};
