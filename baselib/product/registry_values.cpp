#include "baselib/product/registry_values.h"

#include <string_view>

namespace {

constexpr std::wstring_view kWow64Node = L"Wow6432Node\\";

RegistryKey OpenNativeFirst(HKEY root, const std::wstring& key) {
  if (const size_t node = key.find(kWow64Node); node != std::wstring::npos) {
    if (RegistryKey native = RegistryKey::Open(root, std::wstring(key).erase(node, kWow64Node.size()), KEY_QUERY_VALUE))
      return native;
  }
  return RegistryKey::Open(root, key, KEY_QUERY_VALUE);
}

bool IsNumberType(DWORD type) {
  return type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN;
}

std::optional<std::wstring> TextOf(const std::optional<RegistryValue>& value) {
  return value ? value->AsText() : std::nullopt;
}

}  // namespace

std::wstring Wow64KeyOf(const std::wstring& native_key) {
  return std::wstring(native_key).insert(native_key.find(L'\\') + 1, kWow64Node);
}

std::wstring ReadRegistryString(HKEY root, const std::wstring& key, const std::wstring& name,
                                const std::wstring& fallback) {
  return RegistryKey::Open(root, key, KEY_QUERY_VALUE).ReadText(name.c_str()).value_or(fallback);
}

std::wstring ReadRegistryWideString(HKEY root, const std::wstring& key, const std::wstring& name) {
  return ReadRegistryString(root, key, name, {});
}

std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name) {
  std::optional<RegistryValue> value = OpenNativeFirst(root, key).Read(name.c_str());
  if (value && !value->IsText() && value->type != REG_DWORD)
    return std::nullopt;
  return value;
}

std::optional<std::wstring> ReadRegistryValueText(HKEY root, const std::wstring& key, const std::wstring& name) {
  return TextOf(ReadRegistryValue(root, key, name));
}

std::optional<uint32_t> ReadRegistryValueNumber(HKEY root, const std::wstring& key, const std::wstring& name) {
  const std::optional<RegistryValue> value = ReadRegistryValue(root, key, name);
  return value ? value->AsNumber() : std::nullopt;
}

std::optional<RegistryValue> ReadRegistryValueEither(HKEY root, const std::wstring& first_key,
                                                     const std::wstring& second_key, const std::wstring& name) {
  const std::optional<RegistryValue> value = ReadRegistryValue(root, first_key, name);
  return value ? value : ReadRegistryValue(root, second_key, name);
}

std::optional<std::wstring> ReadRegistryValueTextEither(HKEY root, const std::wstring& first_key,
                                                        const std::wstring& second_key, const std::wstring& name) {
  return TextOf(ReadRegistryValueEither(root, first_key, second_key, name));
}

std::optional<std::wstring> ReadMachineText(const std::wstring& native_key, const std::wstring& name) {
  return ReadRegistryValueTextEither(HKEY_LOCAL_MACHINE, native_key, Wow64KeyOf(native_key), name);
}

bool WriteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, uint32_t number, DWORD type) {
  const RegistryKey target = RegistryKey::Create(root, key, KEY_SET_VALUE);
  return IsNumberType(type) && target.Write(name.c_str(), type, &number, sizeof(number));
}

bool WriteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text,
                        DWORD type) {
  const RegistryKey target = RegistryKey::Create(root, key, KEY_SET_VALUE);
  return !IsNumberType(type) && type != REG_BINARY && type != REG_MULTI_SZ &&
         target.WriteText(name.c_str(), text, type);
}
