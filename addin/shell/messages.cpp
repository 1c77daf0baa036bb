/*
 * Shows message boxes: a text given by id is loaded and takes the same way as a ready one, which
 * gains right-to-left flags where the language needs them.
 */
#include "addin/shell/messages.h"

#include "addin/module/language.h"

int ShowMessage(HWND owner, UINT text_id, UINT flags) {
  return ShowMessageText(owner, LoadText(text_id), {}, flags);
}

int ShowMessageText(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
  if (IsRightToLeft())
    flags |= MB_RIGHT | MB_RTLREADING;
  return AddinLocalization().ShowMessageBox(owner, text, flags, caption, false);
}
