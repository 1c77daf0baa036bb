#pragma once

#include <string>

// The keys of the suite's stored data. Each is the text value of the same name under the editor's machine key; where
// that is missing or empty, the build's default holds (baselib/key_defaults.cmake).

// The RC4 key text of profile-store files.
std::string ProfileStoreKey();
// The RSA key blobs of setting files, in Base64.
std::string SettingSigningKey();
std::string SettingVerifyKey();
// The AES key text and chaining value of the passwords in setting files.
std::string SettingPasswordKey();
std::string SettingPasswordIV();
