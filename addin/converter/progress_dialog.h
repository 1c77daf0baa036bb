#pragma once

#include <atomic>

#include "baselib/ui/dialog.h"
#include "baselib/win/unique_handle.h"

// The progress window. One thread runs it with `Run`; the converting thread calls everything else.
class CProgressDLG : public CBL_Dialog {
 public:
  CProgressDLG(HINSTANCE instance, HWND parent);

  void Run();
  // Returns once the window exists or is known not to come.
  void WaitUntilReady() const;
  // Answers as a ProgressCallback does. While it waits for the cancel question, it dispatches the calling thread's
  // messages.
  int Report(bool may_block, unsigned position, unsigned bound);
  void ShowPercentage(unsigned percent) const;
  // Makes `Run` return soon, also while the cancel question is open.
  void RequestClose() const;

 protected:
  bool DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  bool OnInitDialog() override;
  bool OnCancel() override;
  bool OnClose() override { return OnCancel(); }

 private:
  void OnCloseRequested();

  const UniqueHandle ready_;
  // Signalled except while the cancel question is open.
  const UniqueHandle answered_;
  std::atomic<HWND> shared_window_ = nullptr;
  std::atomic<bool> paused_ = false;
  std::atomic<bool> cancelled_ = false;
  bool closing_ = false;
};
