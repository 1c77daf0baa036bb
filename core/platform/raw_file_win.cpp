#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/object.h"
#include "core/platform/file_handle.h"
#include "core/platform/raw_file.h"
#include "core/platform/replacement_plan.h"
#include "core/platform/system.h"

namespace {

constexpr int kNameAttempts = 16;
// What a replacement takes over from its target. Read-only is not among them: such a target is not replaced.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr SECURITY_INFORMATION kOwnerAndGroup = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring FolderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"/\\");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// The file that a symbolic link or junction ends at; empty when it cannot be found.
std::wstring FollowLinks(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  const win32::Handle file =
      win32::OwnFileHandle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const DWORD size = file ? GetFinalPathNameByHandleW(file.get(), nullptr, 0, VOLUME_NAME_DOS) : 0;
  std::wstring final_path(size, L'\0');
  if (size == 0 || GetFinalPathNameByHandleW(file.get(), final_path.data(), size, VOLUME_NAME_DOS) != size - 1)
    return {};
  final_path.pop_back();
  return final_path;
}

std::wstring TemporaryName(const std::wstring& folder) {
  uint32_t random[2];
  if (!QxSystemRandom(random, std::size(random)))
    return {};
  wchar_t name[32];
  std::swprintf(name, std::size(name), L"~%08x%08x.tmp", random[0], random[1]);
  return folder + name;
}

bool SetDeletion(HANDLE file, bool delete_on_close) {
  FILE_DISPOSITION_INFO disposition = {.DeleteFile = delete_on_close};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Empty when the parts cannot be read.
std::vector<uint8_t> ReadSecurity(const std::wstring& path, SECURITY_INFORMATION parts) {
  DWORD size = 0;
  GetFileSecurityW(path.c_str(), parts, nullptr, 0, &size);
  std::vector<uint8_t> descriptor(size);
  if (size == 0 || !GetFileSecurityW(path.c_str(), parts, descriptor.data(), size, &size))
    descriptor.clear();
  return descriptor;
}

std::vector<uint8_t> ReadSecurity(HANDLE file, SECURITY_INFORMATION parts) {
  DWORD size = 0;
  GetKernelObjectSecurity(file, parts, nullptr, 0, &size);
  std::vector<uint8_t> descriptor(size);
  if (size == 0 || !GetKernelObjectSecurity(file, parts, descriptor.data(), size, &size))
    descriptor.clear();
  return descriptor;
}

bool SameOwnerAndGroup(std::vector<uint8_t> first, std::vector<uint8_t> second) {
  const auto sids = [](std::vector<uint8_t>& descriptor) {
    PSID owner = nullptr;
    PSID group = nullptr;
    BOOL defaulted = FALSE;
    const bool read = !descriptor.empty() && GetSecurityDescriptorOwner(descriptor.data(), &owner, &defaulted) &&
                      GetSecurityDescriptorGroup(descriptor.data(), &group, &defaulted) && owner && group;
    return std::pair(read ? owner : nullptr, read ? group : nullptr);
  };
  const auto [first_owner, first_group] = sids(first);
  const auto [second_owner, second_group] = sids(second);
  return first_owner && second_owner && EqualSid(first_owner, second_owner) && EqualSid(first_group, second_group);
}

bool KeepAttributes(const WIN32_FILE_ATTRIBUTE_DATA& target, HANDLE file) {
  FILE_BASIC_INFO basic = {};
  basic.CreationTime.LowPart = target.ftCreationTime.dwLowDateTime;
  basic.CreationTime.HighPart = static_cast<LONG>(target.ftCreationTime.dwHighDateTime);
  basic.FileAttributes =
      (target.dwFileAttributes & kKeptAttributes) ? target.dwFileAttributes & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}

bool RenameTo(HANDLE file, const std::wstring& target) {
  const size_t name_bytes = target.size() * sizeof(wchar_t);
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::copy(target.begin(), target.end(), rename->FileName);
  return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
}

// Larger requests can fail for lack of system resources, above all on network drives.
constexpr size_t kMaxPieceSize = 0x2000000;

size_t Transfer(auto move, HANDLE handle, auto* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    DWORD moved = 0;
    const auto piece = static_cast<DWORD>(std::min(size - done, kMaxPieceSize));
    if (!move(handle, bytes + done, piece, &moved, nullptr) || moved == 0)
      break;
    done += moved;
  }
  return done;
}

int64_t MoveFilePointer(HANDLE handle, int64_t distance, DWORD origin) {
  LARGE_INTEGER position;
  return SetFilePointerEx(handle, {.QuadPart = distance}, &position, origin) ? position.QuadPart : -1;
}

struct FileOpenFlags {
  DWORD access;
  DWORD creation;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
};

FileOpenFlags QxGetFileOpenFlags(uint32_t modes) {
  if (modes & kFileModeReadOnly)
    return {GENERIC_READ, OPEN_EXISTING};
  if (modes & kFileModeCreateNew)
    return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW};
  return {GENERIC_READ | GENERIC_WRITE, static_cast<DWORD>(modes & kFileModeTruncate ? CREATE_ALWAYS : OPEN_ALWAYS)};
}

// While it is closed, the system refuses the null handle in every call.
class CQXCRT_FileAccess_Win64 final : public IQXCRT_FileAccess, public CQX_Object {
 public:
  ~CQXCRT_FileAccess_Win64() override { Close(); }

  void Close() override {
    file_.reset();
    if (!named_.empty())
      DeleteFileW(named_.c_str());
    named_.clear();
    target_.clear();
  }

  void Release(IQX_Allocator* allocator) override { QxDeleteWithAllocator(this, allocator); }
  int64_t GetSize() const override { return win32::FileSize(file_.get()); }
  int64_t GetPosition() const override { return MoveFilePointer(file_.get(), 0, FILE_CURRENT); }
  int64_t SetPosition(int64_t position) override { return win32::Seek(file_.get(), position); }

  size_t Read(void* buffer, size_t size) override {
    return Transfer(ReadFile, file_.get(), static_cast<uint8_t*>(buffer), size);
  }

  size_t Write(const void* buffer, size_t size) override { return win32::Write(file_.get(), buffer, size); }
  bool Flush() override { return FlushFileBuffers(file_.get()); }
  bool Truncate(int64_t size) override { return win32::QxTruncateFileHandle(file_.get(), size); }

  bool Replace() override try {
    if (!file_ || target_.empty() || !FlushFileBuffers(file_.get()))
      return false;
    WIN32_FILE_ATTRIBUTE_DATA target;
    if (GetFileAttributesExW(target_.c_str(), GetFileExInfoStandard, &target)) {
      if ((target.dwFileAttributes & FILE_ATTRIBUTE_READONLY) || !KeepAccessList() ||
          !KeepAttributes(target, file_.get()))
        return false;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND) {
      return false;
    }
    // The deletion is withdrawn only now, and the file is renamed through its handle, so that a process that ends on
    // the way leaves at most a moment in which the file has a name of its own.
    if (named_.empty()) {
      named_ = name_;
      if (!SetDeletion(file_.get(), false))
        return false;
    }
    // A system that takes only a name in the same folder there still moves the closed file, which is removed at
    // once where that fails too, since nothing marks it for deletion any more.
    if (!RenameTo(file_.get(), target_)) {
      file_.reset();
      if (!MoveFileExW(named_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        Close();
        SetLastError(error);
        return false;
      }
    }
    named_.clear();
    Close();
    return true;
  } catch (const std::bad_alloc&) {
    Close();
    return false;
  }

 private:
  bool OpenNative(const NativePath& path, uint32_t modes) override {
    if (file_)
      return false;
    const FileOpenFlags flags = QxGetFileOpenFlags(modes);
    file_ = win32::OwnFileHandle(
        CreateFileW(path.c_str(), flags.access, flags.share, nullptr, flags.creation, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_ != nullptr;
  }

  bool OpenReplacementNative(const NativePath& target) override try {
    if (file_ || target.IsEmpty())
      return false;
    target_ = FollowLinks(std::wstring(target.AsView()));
    const DWORD attributes = target_.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(target_.c_str());
    // The system would refuse it at the end, after all the work.
    if (target_.empty() || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))) {
      Close();
      return false;
    }
    const win32::ReplacementPlan plan = win32::PlanReplacement(target_.c_str());
    DWORD access = win32::ReplacementAccess(plan);
    for (int attempt = 0; !file_ && attempt < kNameAttempts; ++attempt) {
      name_ = TemporaryName(FolderOf(target_));
      file_ = win32::OwnFileHandle(
          name_.empty() ? INVALID_HANDLE_VALUE
                        : CreateFileW(name_.c_str(), access, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      // Where the folder's list denies even the creator a change of the list, the new file has the folder's list,
      // which is all that the target's was; a list of the target's own is not to be lost.
      if (!file_ && GetLastError() == ERROR_ACCESS_DENIED && (access & WRITE_DAC) && plan.access_list_inherited)
        access &= ~WRITE_DAC;
      else if (!file_ && GetLastError() != ERROR_FILE_EXISTS)
        break;
    }
    sets_access_list_ = access & WRITE_DAC;
    // Before the mark, which bars a second handle.
    if (file_ && plan.target_exists)
      KeepOwnerAndGroup();
    // Where the mark is refused, the file keeps its name until Close.
    if (file_ && !SetDeletion(file_.get(), true))
      named_ = name_;
    if (!file_)
      Close();
    return file_ != nullptr;
  } catch (const std::bad_alloc&) {
    Close();
    return false;
  }

  // The access list decides who may read the new file, so it must come across, unless the target's came from the
  // folder alone as the new file's did. Otherwise the target stays, with ERROR_ACCESS_DENIED as the reason.
  bool KeepAccessList() const {
    std::vector<uint8_t> descriptor = ReadSecurity(target_, DACL_SECURITY_INFORMATION);
    if (!descriptor.empty() &&
        ((sets_access_list_ && SetKernelObjectSecurity(file_.get(), DACL_SECURITY_INFORMATION, descriptor.data())) ||
         win32::IsOnlyInherited(descriptor.data())))
      return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }

  // Owner and group come across where the system lets this user give them, through a handle that asks for nothing
  // else; otherwise the file has this user's, as any file that the user makes.
  void KeepOwnerAndGroup() const {
    std::vector<uint8_t> descriptor = ReadSecurity(target_, kOwnerAndGroup);
    if (descriptor.empty() || SameOwnerAndGroup(descriptor, ReadSecurity(file_.get(), kOwnerAndGroup)))
      return;
    const win32::Handle owner = win32::OwnFileHandle(
        CreateFileW(name_.c_str(), WRITE_OWNER, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    [[maybe_unused]] const bool kept =
        owner && (SetKernelObjectSecurity(owner.get(), kOwnerAndGroup, descriptor.data()) ||
                  SetKernelObjectSecurity(owner.get(), GROUP_SECURITY_INFORMATION, descriptor.data()));
  }

  win32::Handle file_;
  // Of a replacement: the file to replace, our file's name, and that name again while the system does not know that
  // it is to be deleted; and whether our file may take the target's access list.
  std::wstring target_;
  std::wstring name_;
  std::wstring named_;
  bool sets_access_list_ = false;
};

}  // namespace

namespace win32 {

ReplacementPlan PlanReplacement(const wchar_t* target) {
  if (GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES)
    return {};
  std::vector<uint8_t> descriptor = ReadSecurity(target, DACL_SECURITY_INFORMATION);
  return {.target_exists = true, .access_list_inherited = !descriptor.empty() && IsOnlyInherited(descriptor.data())};
}

bool IsOnlyInherited(void* descriptor) {
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  ACL* list = nullptr;
  if (!GetSecurityDescriptorControl(descriptor, &control, &revision) || (control & SE_DACL_PROTECTED) ||
      !GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) || !present || !list || list->AceCount == 0)
    return false;
  for (DWORD index = 0; index < list->AceCount; ++index) {
    void* entry = nullptr;
    if (!GetAce(list, index, &entry) || !(static_cast<const ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE))
      return false;
  }
  return true;
}

uint32_t ReplacementAccess(const ReplacementPlan& plan) {
  return GENERIC_READ | GENERIC_WRITE | DELETE | (plan.target_exists ? WRITE_DAC : 0);
}

void HandleCloser::operator()(void* handle) const {
  CloseHandle(handle);
}

Handle OwnFileHandle(void* handle) {
  return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

int64_t FileSize(void* handle) {
  LARGE_INTEGER size;
  return GetFileSizeEx(handle, &size) ? size.QuadPart : 0;
}

int64_t Seek(void* handle, int64_t position) {
  return position < 0 ? -1 : MoveFilePointer(handle, position, FILE_BEGIN);
}

size_t Write(void* handle, const void* data, size_t size) {
  return Transfer(WriteFile, handle, static_cast<const uint8_t*>(data), size);
}

bool QxTruncateFileHandle(void* handle, int64_t size) {
  return Seek(handle, size) >= 0 && SetEndOfFile(handle);
}

}  // namespace win32

IQXCRT_FileAccess* QxCreateFileAccess(IQX_Allocator* allocator) {
  return QxNewWithAllocator<CQXCRT_FileAccess_Win64>(allocator);
}

bool QxRemoveFile(CQX_WideStringView path) {
  return DeleteFileW(ToNativePath(path).c_str());
}

bool QxRenameFile(CQX_WideStringView source, CQX_WideStringView target) {
  return MoveFileExW(ToNativePath(source).c_str(), ToNativePath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
