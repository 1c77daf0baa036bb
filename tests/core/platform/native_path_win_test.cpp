/*
 * Checks when ToNativePath adds the long-path prefix and how it tidies the path on the way.
 */
#include "core/platform/native_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(NativePath, PrefixesTheFullPathFrom260Units) {
  const std::wstring name(256, L'n');
  const std::wstring here = std::filesystem::current_path().wstring();
  // "C:/" and 256 units make 259, which stays as given; one unit more is prefixed and gets
  // backslashes. The length that counts is that of the resolved path, so the ".." case ends up
  // short and bare.
  const std::pair<std::wstring, std::wstring> cases[] = {{L"C:/" + name, L"C:/" + name},
                                                         {L"C:/x" + name, LR"(\\?\C:\x)" + name},
                                                         {L"C:\\" + name + L"\\..\\a", L"C:\\a"},
                                                         {LR"(\\host\share\)" + name, LR"(\\?\UNC\host\share\)" + name},
                                                         {LR"(\\?\C:\x)" + name, LR"(\\?\C:\x)" + name},
                                                         {name, LR"(\\?\)" + here + L"\\" + name}};
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(ToNativePath(given).c_str(), expected);
}

}  // namespace
