#pragma once

#include <map>
#include <string>
#include <string_view>

// Runs a registrar script (.rgs), to add its keys or to take them away again. It knows the roots HKCR and HKLM, the
// words NoRemove, ForceRemove and val, and the value types s and d. A word or quoted text that is a key of
// `replacements`, such as %MODULE%, stands for its value. Throws ComError.
void RunRegistrarScript(std::wstring_view script, const std::map<std::wstring, std::wstring>& replacements, bool add);
