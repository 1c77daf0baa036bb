#include <windows.h>
// After windows.h.
#include <sddl.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/io/replacement_file.h"
#include "core/platform/raw_file.h"
#include "core/platform/replacement_plan.h"
#include "tests/core/io/killed_save.h"
#include "tests/support/files.h"

namespace {

constexpr FILETIME kCreationTime = {0x12345678, 0x01C00000};
// Full control for the system and the administrators, reading for the users, protected from inheritance.
constexpr wchar_t kAccessList[] = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;BU)";
constexpr GENERIC_MAPPING kFileRights = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};

bool Save(const std::string& path, std::string_view content) {
  ReplacementFile file(CQX_WideString::FromUTF8Text(path));
  return file.Stream() && file.Stream()->WriteBlock(content.data(), content.size()) && file.Commit();
}

std::wstring AccessList(const std::wstring& path) {
  DWORD size = 0;
  GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<uint8_t> descriptor(size);
  wchar_t* text = nullptr;
  if (!size || !GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) ||
      !ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                            DACL_SECURITY_INFORMATION, &text, nullptr))
    return L"none";
  std::wstring result(text);
  LocalFree(text);
  return result;
}

void SetAccessList(const std::wstring& path, const wchar_t* list) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1, &descriptor, nullptr));
  EXPECT_TRUE(SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor));
  LocalFree(descriptor);
}

// This process's handle to a file in the folder whose name begins with "~", which a replacement holds; null without.
HANDLE TemporaryFileHandle(const std::string& folder) {
  const std::wstring prefix = test::WindowsPath(folder) + L"\\~";
  constexpr uintptr_t kHandleStep = 4;
  constexpr uintptr_t kHandleValues = 1 << 16;
  for (uintptr_t value = kHandleStep; value < kHandleValues; value += kHandleStep) {
    const auto handle = reinterpret_cast<HANDLE>(value);
    wchar_t path[MAX_PATH];
    if (GetFileType(handle) != FILE_TYPE_DISK)
      continue;
    const DWORD length = GetFinalPathNameByHandleW(handle, path, MAX_PATH, VOLUME_NAME_DOS | FILE_NAME_NORMALIZED);
    std::wstring name(path, length < MAX_PATH ? length : 0);
    if (name.starts_with(L"\\\\?\\"))
      name.erase(0, 4);
    if (CompareStringOrdinal(name.c_str(), static_cast<int>(std::min(name.size(), prefix.size())), prefix.c_str(),
                             static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL)
      return handle;
  }
  return nullptr;
}

// The rights that the system granted to a handle.
ACCESS_MASK GrantedAccess(HANDLE handle) {
  PUBLIC_OBJECT_BASIC_INFORMATION information = {};
  ULONG size = 0;
  const auto query = reinterpret_cast<decltype(&NtQueryObject)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
  return query && query(handle, ObjectBasicInformation, &information, sizeof information, &size) == 0
             ? information.GrantedAccess
             : 0;
}

WIN32_FILE_ATTRIBUTE_DATA Attributes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  return data;
}

TEST(ReplacementFile, KeepsTheAccessListAttributesAndCreationTime) {
  const test::ScratchFolder folder;
  const std::wstring target = test::WindowsPath(folder.Write("target", "old"));
  SetAccessList(target, kAccessList);
  const std::wstring access_list = AccessList(target);
  ASSERT_NE(access_list, L"none");
  {
    const HANDLE file = CreateFileW(target.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, &kCreationTime, nullptr, nullptr));
    CloseHandle(file);
  }
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  // Only a file system that records a creation time can keep it, which Wine's do not.
  const FILETIME created = Attributes(target).ftCreationTime;
  const bool has_creation_time = CompareFileTime(&created, &kCreationTime) == 0;

  ASSERT_TRUE(Save(folder.Path("target"), "new"));
  const WIN32_FILE_ATTRIBUTE_DATA after = Attributes(target);
  EXPECT_EQ(after.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), FILE_ATTRIBUTE_HIDDEN);
  if (has_creation_time) {
    EXPECT_EQ(CompareFileTime(&after.ftCreationTime, &kCreationTime), 0);
  }
  EXPECT_EQ(AccessList(target), access_list);
  EXPECT_EQ(folder.Read("target"), "new");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"target"});
}

// As the system's own replacement would, a save leaves a read-only file as it is.
TEST(ReplacementFile, LeavesAReadOnlyFileAsItIs) {
  const test::ScratchFolder folder;
  const std::wstring target = test::WindowsPath(folder.Write("target", "old"));
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_FALSE(Save(folder.Path("target"), "new"));
  EXPECT_EQ(Attributes(target).dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
            FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(folder.Read("target"), "old");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"target"});
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Few users may change a file's owner, and many may not change its list, so the file asks for neither right unless it
// must: reading, writing and deleting, and the list's only where there is a target whose list is kept.
TEST(ReplacementFile, AsksOnlyForTheRightsThatItsSaveNeeds) {
  for (const bool exists : {false, true}) {
    const test::ScratchFolder folder;
    const std::wstring target = test::WindowsPath(folder.Path("target"));
    if (exists)
      SetAccessList(test::WindowsPath(folder.Write("target", "old")), kAccessList);
    const win32::ReplacementPlan plan = win32::PlanReplacement(target.c_str());
    EXPECT_EQ(plan.target_exists, exists);
    EXPECT_FALSE(plan.access_list_inherited);
    ACCESS_MASK wanted = win32::ReplacementAccess(plan);
    EXPECT_EQ(wanted, GENERIC_READ | GENERIC_WRITE | DELETE | (exists ? WRITE_DAC : 0)) << exists;
    MapGenericMask(&wanted, const_cast<GENERIC_MAPPING*>(&kFileRights));

    ReplacementFile file(CQX_WideString::FromUTF8Text(folder.Path("target")));
    ASSERT_TRUE(file.Stream() && file.Stream()->WriteBlock("new", 3));
    const HANDLE handle = TemporaryFileHandle(folder.Path());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GrantedAccess(handle), wanted) << exists;
    EXPECT_EQ(GrantedAccess(handle) & WRITE_OWNER, 0u);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.Read("target"), "new");
  }
}

TEST(ReplacementFile, TellsAnAccessListThatCameFromTheFolder) {
  const struct {
    const wchar_t* list;
    bool inherited;
  } kLists[] = {
      {L"D:AI(A;ID;FA;;;SY)(A;ID;FR;;;BU)", true},
      {L"D:(A;ID;FA;;;SY)", true},
      {kAccessList, false},
      // Protected, though each entry once came from the folder.
      {L"D:PAI(A;ID;FA;;;SY)", false},
      // One entry of the file's own beside the folder's.
      {L"D:AI(A;;FR;;;WD)(A;ID;FA;;;SY)", false},
      // No list gives everybody everything; an empty one gives nobody anything.
      {L"D:NO_ACCESS_CONTROL", false},
      {L"D:", false},
  };
  for (const auto& [list, inherited] : kLists) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1, &descriptor, nullptr));
    EXPECT_EQ(win32::IsOnlyInherited(descriptor), inherited) << std::string(list, list + wcslen(list));
    LocalFree(descriptor);
  }
}

// A file that was opened with no target to keep has no right to set a list, and Wine gives every file a list of its
// own. A target that turns up before the rename then stays as it was.
TEST(ReplacementFile, KeepsATargetWhoseOwnAccessListItCannotSet) {
  const test::ScratchFolder folder;
  ReplacementFile file(CQX_WideString::FromUTF8Text(folder.Path("target")));
  ASSERT_TRUE(file.Stream() && file.Stream()->WriteBlock("new", 3));
  SetAccessList(test::WindowsPath(folder.Write("target", "old")), kAccessList);
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(folder.Read("target"), "old");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"target"});
}

// Until every step before the rename has passed the file is marked for deletion, and once it has lost the mark, a
// failed rename removes it before the call returns: a process killed after either failure leaves only its target.
TEST(ReplacementFile, LeavesNothingWhenKilledAfterAFailedStep) {
  for (const char* failure : {"AccessList", "Rename"}) {
    const test::ScratchFolder folder;
    folder.Write("target", "old");
    ASSERT_TRUE(KillSaveMidway(folder.Path(), std::string("FailsUntilKilled") + failure)) << failure;
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"ready", "target"})) << failure;
    EXPECT_EQ(folder.Read("target"), "old");
  }
}

// The child's side of the test above.
void FailUntilKilled(bool at_rename) {
  const char* folder = std::getenv(kSaveFolderVariable);
  ASSERT_TRUE(folder);
  const std::string target = std::string(folder) + "/target";
  const std::wstring windows_target = test::WindowsPath(target);
  if (!at_rename) {
    ASSERT_TRUE(DeleteFileW(windows_target.c_str()));
  }
  const RawFilePtr file(QxCreateFileAccess());
  ASSERT_TRUE(file && file->OpenReplacement(CQX_WideString::FromUTF8Text(target)));
  ASSERT_EQ(file->Write("new", 3), 3u);
  if (!at_rename) {
    test::WriteWholeFile(target, "old");
    SetAccessList(windows_target, kAccessList);
  }
  // Open without sharing deletion, so that neither rename can replace it.
  const HANDLE reader = at_rename
                            ? CreateFileW(windows_target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                            : nullptr;
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_FALSE(file->Replace());
  test::WriteWholeFile(std::string(folder) + "/ready", "");
  for (;;)
    Sleep(1000);
}

TEST(ReplacementFile, DISABLED_FailsUntilKilledAccessList) {
  FailUntilKilled(false);
}

TEST(ReplacementFile, DISABLED_FailsUntilKilledRename) {
  FailUntilKilled(true);
}

}  // namespace
