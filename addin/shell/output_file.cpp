/*
 * Settles where a PDF goes and guards the file that is already there. CheckOutputFile takes the
 * obvious name when it is free, or may be replaced and can be written; otherwise ShowSaveAsDialog
 * asks until a path passes CanWrite or the user gives up. FileReplacement covers the writing
 * itself: its constructor moves the old file aside, and its destructor deletes that copy or moves
 * it back, depending on Commit.
 */
#include "addin/shell/output_file.h"

#include <windows.h>

#include <commdlg.h>

#include <utility>

#include "addin/module/language.h"
#include "addin/module/log.h"
#include "addin/shell/messages.h"
#include "addin/shell/rtl_layout.h"
#include "baselib/win/path.h"
#include "baselib/win/unique_handle.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr wchar_t kPdfExtension[] = L".pdf";
// The dialog puts the dot in itself.
constexpr const wchar_t* kDialogExtension = kPdfExtension + 1;

// MAX_PATH counts the terminating null, so 259 characters are the most that fit.
bool FitsAPath(const std::wstring& path) {
  return path.size() < MAX_PATH;
}

bool CanWrite(const std::wstring& path) {
  if (!FitsAPath(path))
    return false;
  // OPEN_ALWAYS leaves the content of an existing file alone, and share mode 0 makes the test fail
  // while another program has the file open.
  UniqueHandle file = AdoptFileHandle(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file)
    return false;
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  // The handle shares no delete access, so DeleteFileW would fail while it is open.
  file.reset();
  if (created)
    DeleteFileW(path.c_str());
  return true;
}

bool UserAllowsReplacing() {
  return ShowMessage(nullptr, IDS_CONFIRM_REPLACE, MB_YESNO | MB_ICONEXCLAMATION | MB_SETFOREGROUND) == IDYES;
}

bool UserWantsAnotherFile() {
  return ShowMessage(nullptr, IDS_TRY_ANOTHER_FILE, MB_YESNO | MB_ICONINFORMATION | MB_SETFOREGROUND) == IDYES;
}

struct Proposal {
  std::wstring folder;
  std::wstring file;
};

Proposal SplitProposal(const std::wstring& name) {
  const size_t separator = name.find_last_of(L"\\/:*?\"<>|");
  const size_t base = separator == std::wstring::npos ? 0 : name.find_first_not_of(L' ', separator + 1);
  const size_t stop = name.rfind(L'.');
  // "C:\Docs\Plan.docx" gives the folder "C:\Docs\" and the file "Plan". In "C:\v1.2\Plan" the
  // last dot belongs to a folder, so the whole name is proposed as it stands.
  if (stop == std::wstring::npos || stop <= base)
    return {{}, name};
  return {name.substr(0, base), name.substr(base, stop - base)};
}

// What is too long for the dialog is not proposed at all: cut, it would name another place.
std::optional<std::wstring> AskForPath(const Proposal& proposal, bool confirm) {
  wchar_t path[MAX_PATH] = {};
  wchar_t custom_filter[128] = {};
  if (FitsAPath(proposal.file))
    CopyTerminated(proposal.file, path, MAX_PATH);
  const std::wstring title = AddinTitle();

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = GetActiveWindow() ? GetActiveWindow() : GetDesktopWindow();
  dialog.lpstrFilter = L"*.pdf\0*.pdf\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrCustomFilter = custom_filter;
  dialog.nMaxCustFilter = std::size(custom_filter);
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = FitsAPath(proposal.folder) ? proposal.folder.c_str() : nullptr;
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_ENABLESIZING | (confirm ? OFN_OVERWRITEPROMPT : 0);
  dialog.lpstrDefExt = kDialogExtension;
  if (const RtlLayoutScope mirrored; GetSaveFileNameW(&dialog))
    return path;
  // Zero means that the user cancelled, which needs no message.
  if (CommDlgExtendedError() != 0)
    ShowMessage(nullptr, IDS_NO_FILE_NAME, MB_ICONINFORMATION | MB_SETFOREGROUND);
  return std::nullopt;
}

}  // namespace

std::optional<std::wstring> CheckOutputFile(const std::wstring& source, bool confirm) {
  const std::wstring target = WithoutExtension(source) + kPdfExtension;
  const bool exists = FileExists(target) || FolderExists(target);
  if (!exists && FitsAPath(target))
    return target;
  // A free name that is too long also gets here; it skips the question and fails in CanWrite. A
  // user who refuses to replace goes straight to the dialog.
  if (!exists || !confirm || UserAllowsReplacing()) {
    if (CanWrite(target))
      return target;
    if (!UserWantsAnotherFile())
      return std::nullopt;
  }
  return ShowSaveAsDialog(source, false, true);
}

std::optional<std::wstring> ShowSaveAsDialog(const std::wstring& name, bool keep_name, bool confirm) {
  Proposal proposal = keep_name ? Proposal{{}, name} : SplitProposal(name);
  proposal.file += kPdfExtension;
  while (std::optional<std::wstring> path = AskForPath(proposal, confirm)) {
    // A typed "Plan.docx" becomes "Plan.docx.pdf", which may exist although "Plan.docx" does not.
    const bool extended = !EndsWithIgnoreCase(*path, kPdfExtension);
    if (extended)
      *path += kPdfExtension;
    // Another round opens with the path just tried.
    proposal.file = *path;
    // The dialog's own question was about the name without the extension.
    if (extended && confirm && FileExists(*path) && !UserAllowsReplacing())
      continue;
    if (CanWrite(*path))
      return path;
    if (!UserWantsAnotherFile())
      break;
  }
  return std::nullopt;
}

FileReplacement::FileReplacement(std::wstring path) : path_(std::move(path)), written_(path_) {
  // With no file at the path there is nothing to move: ready_ holds at once and aside_ stays
  // empty.
  ready_ = !FileExists(path_);
  // "Plan.~10" is no longer than "Plan.pdf", and tells its owner what it is should the host die meanwhile.
  for (int number = 10; number < 100 && !ready_; ++number) {
    const std::wstring aside = WithoutExtension(path_) + L".~" + std::to_wstring(number);
    // MoveFileW does not overwrite, so a leftover "Plan.~10" makes it fail and "Plan.~11" is tried
    // next. After 99 the object stays not ready.
    ready_ = MoveFileW(path_.c_str(), aside.c_str());
    if (ready_)
      aside_ = aside;
  }
}

FileReplacement::~FileReplacement() {
  if (!ready_)
    return;
  // Clears the path before the old file returns, since MoveFileW would fail on a half-written one.
  // Unless SetWrittenPath was called, both names are the same and the second call finds nothing.
  if (!committed_) {
    DeleteFileW(path_.c_str());
    DeleteFileW(written_.c_str());
  }
  if (aside_.empty())
    return;
  // The writer may have succeeded at another path, and has then replaced nothing.
  if (committed_ && GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES)
    DeleteFileW(aside_.c_str());
  else if (!MoveFileW(aside_.c_str(), path_.c_str()))
    LogError(L"The earlier file stays at %s", aside_.c_str());
}
