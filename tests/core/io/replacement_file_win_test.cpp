#include <windows.h>
// After windows.h.
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/replacement_file.h"
#include "tests/support/files.h"

namespace {

constexpr FILETIME kCreationTime = {0x12345678, 0x01C00000};
// Full control for the system and the administrators, reading for the users, protected from inheritance.
constexpr wchar_t kAccessList[] = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;BU)";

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

}  // namespace
