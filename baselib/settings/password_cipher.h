#pragma once

#include <string>
#include <string_view>

// The cipher of the passwords in setting files: AES-128 in CBC mode with a fixed chaining value, zero fill and Base64.
// The key is the first 16 bytes of its text, filled with zeros. A wrong key is not detected.

enum class CryptMode { Encipher = 1, Decipher = 2 };

// Deciphering gives the empty text for anything but the Base64 of whole blocks.
std::string CryptSettingText(CryptMode mode, std::string_view key, std::string_view text);

// The empty text stays empty.
std::wstring EncryptSettingText(std::wstring_view plain, std::string_view key);
std::wstring DecryptSettingText(std::wstring_view cipher, std::string_view key);
