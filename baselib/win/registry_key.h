#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "baselib/win/unique_handle.h"

// A registry value as it is stored. The data need not be terminated, nor fit its type.
struct RegistryValue {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;

  bool IsText() const { return type == REG_SZ || type == REG_EXPAND_SZ; }
  // All the data as UTF-16, with any NULs in it.
  std::wstring Units() const;
  // The text up to its first NUL, unexpanded; a REG_DWORD as unsigned decimal text; nothing for other types.
  std::optional<std::wstring> AsText() const;
  // A REG_DWORD, or a text that begins with a decimal number; nothing otherwise.
  std::optional<uint32_t> AsNumber() const;
};

// An open registry key. Every operation on a key that failed to open fails quietly, so calls can be chained.
// A null or empty value name means the key's default value.
class RegistryKey {
 public:
  RegistryKey() = default;

  static RegistryKey Open(HKEY parent, const std::wstring& path, REGSAM access = KEY_READ);
  // Opens the key, first making it and its missing parents.
  static RegistryKey Create(HKEY parent, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE);

  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_.get(); }

  RegistryKey OpenSubKey(const std::wstring& path) const { return Open(get(), path); }
  std::vector<std::wstring> SubKeyNames() const;
  std::vector<std::wstring> ValueNames() const;

  std::optional<RegistryValue> Read(const wchar_t* name) const;
  // Both read by type: see RegistryValue.
  std::optional<std::wstring> ReadText(const wchar_t* name) const;
  std::optional<uint32_t> ReadNumber(const wchar_t* name) const;

  bool Write(const wchar_t* name, DWORD type, const void* data, size_t size) const;
  bool WriteText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) const;
  bool WriteNumber(const wchar_t* name, uint32_t number) const;

 private:
  explicit RegistryKey(HKEY key) : key_(key) {}

  UniqueResource<HKEY, RegCloseKey> key_;
};
