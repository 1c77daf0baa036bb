#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace Localization {

// A system message box with its own button labels.
struct MessageBoxContext {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  UINT type = MB_OK;
  std::map<int, std::wstring> button_texts;
};

// Both answer as MessageBoxW does.
int RunMessageBox(const MessageBoxContext& box);
// The caller's messages are pumped meanwhile: the box sends some to its owner.
int RunMessageBoxOnThread(const MessageBoxContext& box);

}  // namespace Localization
