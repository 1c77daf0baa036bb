#include "baselib/win/registry_key.h"

#include <cstring>
#include <cwchar>

namespace {

// Limits of the registry, with the terminator.
constexpr DWORD kMaxKeyNameUnits = 256;
constexpr DWORD kMaxValueNameUnits = 16384;

template <class Enumerate>
std::vector<std::wstring> CollectNames(HKEY key, DWORD max_units, Enumerate enumerate) {
  std::vector<std::wstring> names;
  if (!key)
    return names;
  std::vector<wchar_t> buffer(max_units);
  for (DWORD index = 0;; ++index) {
    DWORD length = max_units;
    if (enumerate(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return names;
    names.emplace_back(buffer.data(), length);
  }
}

}  // namespace

std::wstring RegistryValue::Units() const {
  std::wstring units(data.size() / sizeof(wchar_t), L'\0');
  if (!units.empty())
    std::memcpy(units.data(), data.data(), units.size() * sizeof(wchar_t));
  return units;
}

std::optional<std::wstring> RegistryValue::AsText() const {
  if (!IsText()) {
    const std::optional<uint32_t> number = AsNumber();
    return number ? std::optional(std::to_wstring(*number)) : std::nullopt;
  }
  return Units().c_str();
}

std::optional<uint32_t> RegistryValue::AsNumber() const {
  if (IsText()) {
    const std::wstring text = *AsText();
    wchar_t* end = nullptr;
    const long long number = std::wcstoll(text.c_str(), &end, 10);
    return end != text.c_str() ? std::optional(static_cast<uint32_t>(number)) : std::nullopt;
  }
  uint32_t number = 0;
  if (type != REG_DWORD || data.size() != sizeof(number))
    return std::nullopt;
  std::memcpy(&number, data.data(), sizeof(number));
  return number;
}

RegistryKey RegistryKey::Open(HKEY parent, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (!parent || RegOpenKeyExW(parent, path.c_str(), 0, access, &key) != ERROR_SUCCESS)
    return {};
  return RegistryKey(key);
}

RegistryKey RegistryKey::Create(HKEY parent, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (!parent || RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                                 nullptr) != ERROR_SUCCESS)
    return {};
  return RegistryKey(key);
}

std::vector<std::wstring> RegistryKey::SubKeyNames() const {
  return CollectNames(get(), kMaxKeyNameUnits, RegEnumKeyExW);
}

std::vector<std::wstring> RegistryKey::ValueNames() const {
  return CollectNames(get(), kMaxValueNameUnits, RegEnumValueW);
}

std::optional<RegistryValue> RegistryKey::Read(const wchar_t* name) const {
  if (!key_)
    return std::nullopt;
  RegistryValue value;
  DWORD size = MAX_PATH * sizeof(wchar_t);
  LSTATUS status = ERROR_MORE_DATA;
  // The value may grow between two calls.
  while (status == ERROR_MORE_DATA) {
    value.data.resize(size);
    status = RegQueryValueExW(get(), name, nullptr, &value.type, value.data.data(), &size);
  }
  if (status != ERROR_SUCCESS)
    return std::nullopt;
  value.data.resize(size);
  return value;
}

std::optional<std::wstring> RegistryKey::ReadText(const wchar_t* name) const {
  const std::optional<RegistryValue> value = Read(name);
  return value ? value->AsText() : std::nullopt;
}

std::optional<uint32_t> RegistryKey::ReadNumber(const wchar_t* name) const {
  const std::optional<RegistryValue> value = Read(name);
  return value ? value->AsNumber() : std::nullopt;
}

bool RegistryKey::Write(const wchar_t* name, DWORD type, const void* data, size_t size) const {
  return key_ && size <= MAXDWORD &&
         RegSetValueExW(get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)) ==
             ERROR_SUCCESS;
}

bool RegistryKey::WriteText(const wchar_t* name, const std::wstring& text, DWORD type) const {
  return Write(name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool RegistryKey::WriteNumber(const wchar_t* name, uint32_t number) const {
  return Write(name, REG_DWORD, &number, sizeof(number));
}
