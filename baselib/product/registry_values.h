#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "baselib/win/registry_key.h"

// The 32-bit form of a key below "SOFTWARE\".
std::wstring Wow64KeyOf(const std::wstring& native_key);

// Read exactly the key that is named.
std::wstring ReadRegistryString(HKEY root, const std::wstring& key, const std::wstring& name,
                                const std::wstring& fallback);
std::wstring ReadRegistryWideString(HKEY root, const std::wstring& key, const std::wstring& name);

// A text or REG_DWORD value. A key written with "Wow6432Node" is used only when its native form does not exist, so
// the leftovers of a 32-bit installation never show through a 64-bit one.
std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name);
std::optional<std::wstring> ReadRegistryValueText(HKEY root, const std::wstring& key, const std::wstring& name);
std::optional<uint32_t> ReadRegistryValueNumber(HKEY root, const std::wstring& key, const std::wstring& name);

// The second key is read only when the first has no such value.
std::optional<RegistryValue> ReadRegistryValueEither(HKEY root, const std::wstring& first_key,
                                                     const std::wstring& second_key, const std::wstring& name);
std::optional<std::wstring> ReadRegistryValueTextEither(HKEY root, const std::wstring& first_key,
                                                        const std::wstring& second_key, const std::wstring& name);

// A value under HKLM, from the native key or else from its 32-bit form.
std::optional<std::wstring> ReadMachineText(const std::wstring& native_key, const std::wstring& name);

// Both create the key. False when nothing was written, as for a type that the data cannot have.
bool WriteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, uint32_t number,
                        DWORD type = REG_DWORD);
bool WriteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text,
                        DWORD type = REG_SZ);
