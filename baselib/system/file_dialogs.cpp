#include "baselib/system/file_dialogs.h"

#include <algorithm>

#include "baselib/system/file_names.h"
#include "baselib/system/host_process.h"
#include "baselib/ui/file_dialog_thread.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr size_t kSimpleFileUnits = 520;
constexpr size_t kFileUnits = 1024;
constexpr size_t kCustomFilterUnits = 128;

const wchar_t* NullIfEmpty(const std::wstring& text) {
  return text.empty() ? nullptr : text.c_str();
}

template <size_t Units>
OPENFILENAMEW MakeRecord(HWND owner, const wchar_t* filter, wchar_t (&file)[Units], const std::wstring& extension) {
  OPENFILENAMEW record = {};
  record.lStructSize = sizeof(record);
  record.hwndOwner = owner;
  record.lpstrFilter = filter;
  record.nFilterIndex = 1;
  record.lpstrFile = file;
  record.nMaxFile = Units;
  record.lpstrDefExt = NullIfEmpty(extension);
  return record;
}

std::wstring DefaultPath(const FileDialogOptions& options) {
  std::wstring name = options.default_name;
  ReplaceInvalidFileNameChars(name, L' ');
  return name.empty() || options.initial_folder.empty() ? name : JoinPath(options.initial_folder, name);
}

}  // namespace

std::wstring ShowSimpleFileDialog(HWND owner, bool open, const wchar_t* filter, const std::wstring& initial_name,
                                  const std::wstring& default_extension) {
  wchar_t file[kSimpleFileUnits] = {};
  OPENFILENAMEW record = MakeRecord(owner, filter, file, default_extension);
  record.Flags = OFN_OVERWRITEPROMPT;
  if (open)
    record.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  else
    CopyTerminated(initial_name, file, std::size(file));
  return ShowFileDialog(open, false, record);
}

std::wstring ShowFileDialog(const FileDialogOptions& options) {
  // The extra separator ends the list even when the caller left the last one out.
  std::wstring filter = options.filter + L'|';
  std::ranges::replace(filter, L'|', L'\0');
  wchar_t custom_filter[kCustomFilterUnits] = {};
  wchar_t file[kFileUnits] = {};
  CopyTerminated(DefaultPath(options), file, std::size(file));

  OPENFILENAMEW record = MakeRecord(options.owner, filter.c_str(), file, options.default_extension);
  record.lpstrCustomFilter = custom_filter;
  record.nMaxCustFilter = std::size(custom_filter);
  record.lpstrInitialDir = NullIfEmpty(options.initial_folder);
  record.lpstrTitle = NullIfEmpty(options.title);
  record.Flags = options.flags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  return ShowFileDialog(options.open, options.threaded_in_print_host, record);
}

std::wstring ShowFileDialog(bool open, bool threaded_in_print_host, OPENFILENAMEW& record) {
  bool chosen = false;
  if (threaded_in_print_host && IsSplwow64Process())
    chosen = ShowFileDialogOnThread(open, record);
  else
    chosen = open ? GetOpenFileNameW(&record) : GetSaveFileNameW(&record);
  return chosen && record.lpstrFile ? record.lpstrFile : L"";
}
