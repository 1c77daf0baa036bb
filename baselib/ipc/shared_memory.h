#pragma once

#include <map>
#include <string>
#include <vector>

#include "baselib/ipc/memory_manager.h"
#include "baselib/win/unique_handle.h"

// Named texts and events shared by the processes that know the channel's name. The layout is a contract with the mail
// agent: see docs/base-library.md. Operations throw std::runtime_error when the memory is corrupt or cannot be had.
class USharedMemory {
 public:
  // What fits into one block.
  static constexpr size_t kMaxTextUnits = 2041;

  explicit USharedMemory(std::wstring name);

  // A longer key or text throws std::bad_alloc and changes nothing.
  void WriteString(const std::wstring& key, const std::wstring& value);
  void WriteInt(const std::wstring& key, int64_t value);
  // Under "<key>/count", then "<key>/0" and so on.
  void WriteStringList(const std::wstring& key, const std::vector<std::wstring>& values);

  // Empty, and 0, for a missing key.
  std::wstring ReadString(const std::wstring& key);
  int64_t ReadInt(const std::wstring& key);

  // Owned by the channel; null when the event cannot be created.
  HANDLE GetManualResetEvent(const std::wstring& event) { return GetEvent(L"_m_" + event, true); }
  HANDLE GetAutoResetEvent(const std::wstring& event) { return GetEvent(L"_a_" + event, false); }

 private:
  using Position = USuperSharedMemoryManager::Position;
  class ScopedLock;

  struct Lookup {
    bool found;
    // Otherwise the last entry, or the list's head when there is none.
    Position position;
  };

  USuperSharedMemoryManager AttachManager();
  Lookup FindEntry(const std::wstring& key);
  void AppendEntry(Position last, const std::wstring& key, const std::wstring& value);
  Position Follow(Position entry, int64_t field);
  Position NewRecord(const std::wstring& text);
  std::wstring ReadRecord(Position record);
  HANDLE GetEvent(const std::wstring& suffix, bool manual_reset);

  std::wstring name_;
  UniqueHandle mutex_;
  USuperSharedMemoryManager manager_;
  std::map<std::wstring, UniqueHandle> events_;
};
