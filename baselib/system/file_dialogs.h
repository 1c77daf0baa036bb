#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>

// The system's open and save dialogs. Each answers the chosen path, or an empty text when cancelled or failed.

// `filter` is a list of texts that ends with an empty one. The initial name is used only for saving.
std::wstring ShowSimpleFileDialog(HWND owner, bool open, const wchar_t* filter, const std::wstring& initial_name,
                                  const std::wstring& default_extension);

struct FileDialogOptions {
  bool open = true;
  HWND owner = nullptr;
  // Inside the print host, run the dialog on a thread of its own.
  bool threaded_in_print_host = false;
  std::wstring initial_folder;
  std::wstring default_name;
  // Descriptions and patterns, each followed by "|".
  std::wstring filter;
  std::wstring title;
  std::wstring default_extension;
  // Further OFN_ flags.
  DWORD flags = 0;
};

std::wstring ShowFileDialog(const FileDialogOptions& options);
// With the caller's own dialog record.
std::wstring ShowFileDialog(bool open, bool threaded_in_print_host, OPENFILENAMEW& record);
