#include "baselib/system/combo_box.h"

void SetComboBoxVisibleItems(HWND combo_box, int count) {
  // The top and bottom edges of the selection field and of the list.
  constexpr int kEdges = 4;
  RECT client;
  if (!GetClientRect(combo_box, &client))
    return;
  const int item_height = static_cast<int>(SendMessageW(combo_box, CB_GETITEMHEIGHT, 0, 0));
  const int height = item_height * count + client.bottom + kEdges * GetSystemMetrics(SM_CYEDGE);
  SetWindowPos(combo_box, nullptr, 0, 0, client.right, height, SWP_NOMOVE | SWP_NOZORDER);
}
