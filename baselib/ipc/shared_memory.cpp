#include "baselib/ipc/shared_memory.h"

#include <cwchar>
#include <stdexcept>

namespace {

// The first eight bytes of block 0 are the offset of the first entry; the heap follows.
constexpr int64_t kListHead = 0;
constexpr int64_t kHeapStart = 8;

// An entry is three offsets from its own start. A next offset of 0 ends the list.
constexpr int64_t kKeyField = 0;
constexpr int64_t kValueField = 8;
constexpr int64_t kNextField = 16;
constexpr int64_t kEntrySize = 24;

// A string record is its length in UTF-16 units, then the units.
constexpr int64_t kLengthSize = sizeof(uint32_t);
constexpr int64_t kUnitSize = sizeof(wchar_t);

int64_t LinkFieldOf(int64_t position) {
  return position == kListHead ? 0 : kNextField;
}

}  // namespace

class USharedMemory::ScopedLock {
 public:
  explicit ScopedLock(const UniqueHandle& mutex) : mutex_(mutex.get()) {
    // A mutex that a dying peer abandoned is ours all the same; what it left is checked like anything else.
    if (WaitForSingleObject(mutex_, INFINITE) == WAIT_FAILED)
      throw std::runtime_error("Could not lock shared memory.");
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;
  ~ScopedLock() { ReleaseMutex(mutex_); }

 private:
  HANDLE mutex_;
};

USharedMemory::USharedMemory(std::wstring name)
    : name_(std::move(name)),
      mutex_(CreateMutexW(nullptr, FALSE, (name_ + L"_mutex").c_str())),
      manager_(AttachManager()) {}

USuperSharedMemoryManager USharedMemory::AttachManager() {
  const ScopedLock lock(mutex_);
  return {name_ + L"_sm", kHeapStart};
}

void USharedMemory::WriteString(const std::wstring& key, const std::wstring& value) {
  if (key.size() > kMaxTextUnits || value.size() > kMaxTextUnits)
    throw std::bad_alloc();
  const ScopedLock lock(mutex_);
  const auto [found, entry] = FindEntry(key);
  if (!found)
    return AppendEntry(entry, key, value);
  const Position old_record = Follow(entry, kValueField);
  manager_.Store(entry + kValueField, USuperSharedMemoryManager::OffsetOf(NewRecord(value), entry));
  manager_.Free(old_record);
}

void USharedMemory::WriteInt(const std::wstring& key, int64_t value) {
  WriteString(key, std::to_wstring(value));
}

void USharedMemory::WriteStringList(const std::wstring& key, const std::vector<std::wstring>& values) {
  WriteInt(key + L"/count", std::ssize(values));
  for (size_t i = 0; i < values.size(); ++i)
    WriteString(key + L'/' + std::to_wstring(i), values[i]);
}

std::wstring USharedMemory::ReadString(const std::wstring& key) {
  const ScopedLock lock(mutex_);
  const auto [found, entry] = FindEntry(key);
  return found ? ReadRecord(Follow(entry, kValueField)) : L"";
}

int64_t USharedMemory::ReadInt(const std::wstring& key) {
  return std::wcstoll(ReadString(key).c_str(), nullptr, 10);
}

USharedMemory::Lookup USharedMemory::FindEntry(const std::wstring& key) {
  Position last = kListHead;
  for (int64_t visited = 0; visited * kEntrySize <= manager_.TotalSize(); ++visited) {
    const Position entry = Follow(last, LinkFieldOf(last));
    if (entry == last)
      return {false, last};
    if (ReadRecord(Follow(entry, kKeyField)) == key)
      return {true, entry};
    last = entry;
  }
  throw std::runtime_error("The entries in shared memory form a loop.");
}

void USharedMemory::AppendEntry(Position last, const std::wstring& key, const std::wstring& value) {
  const Position entry = manager_.Allocate(kEntrySize);
  manager_.Store(entry + kKeyField, USuperSharedMemoryManager::OffsetOf(NewRecord(key), entry));
  manager_.Store(entry + kValueField, USuperSharedMemoryManager::OffsetOf(NewRecord(value), entry));
  manager_.Store(entry + kNextField, int64_t{0});
  manager_.Store(last + LinkFieldOf(last), USuperSharedMemoryManager::OffsetOf(entry, last));
}

USharedMemory::Position USharedMemory::Follow(Position entry, int64_t field) {
  return USuperSharedMemoryManager::AddressOf(entry, manager_.Load<int64_t>(entry + field));
}

USharedMemory::Position USharedMemory::NewRecord(const std::wstring& text) {
  const int64_t size = kLengthSize + std::ssize(text) * kUnitSize;
  const Position record = manager_.Allocate(size);
  manager_.Store(record, static_cast<uint32_t>(text.size()));
  const std::span<std::byte> units = manager_.Bytes(record, size).subspan(kLengthSize);
  std::memcpy(units.data(), text.data(), units.size());
  return record;
}

std::wstring USharedMemory::ReadRecord(Position record) {
  const uint32_t length = manager_.Load<uint32_t>(record);
  const std::span<std::byte> units = manager_.Bytes(record, kLengthSize + length * kUnitSize).subspan(kLengthSize);
  std::wstring text(length, L'\0');
  std::memcpy(text.data(), units.data(), units.size());
  return text;
}

HANDLE USharedMemory::GetEvent(const std::wstring& suffix, bool manual_reset) {
  UniqueHandle& event = events_[suffix];
  if (!event)
    event.reset(CreateEventW(nullptr, manual_reset, FALSE, (name_ + suffix).c_str()));
  return event.get();
}
