#pragma once

#include <optional>
#include <string>
#include <string_view>

// A setting file is its XML followed by "<Sign>", the Base64 of an RSA signature of that XML, and "</Sign>".

// Replaces the file by the text and its signature. On failure the file is left as it was.
[[nodiscard]] bool WriteSignedSettingFile(const std::wstring& path, std::string_view xml);
// The part of a file's text that its first signature block holds for; nothing when it does not hold.
std::optional<std::string_view> VerifiedSettingText(std::string_view file);

// Signs an existing file as it stands.
[[nodiscard]] bool SignSettingFile(const std::wstring& path);
[[nodiscard]] bool VerifySettingFile(const std::wstring& path);

// The file's UTF-8 text, which ends at the first zero byte.
std::optional<std::string> ReadTextFile(const std::wstring& path);
