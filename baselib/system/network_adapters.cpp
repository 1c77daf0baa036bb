#include "baselib/system/network_adapters.h"

#include <windows.h>

#include <iphlpapi.h>

#include <algorithm>
#include <vector>

#include "baselib/win/path.h"
#include "baselib/win/registry_key.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr wchar_t kConnectionsKey[] =
    L"System\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
constexpr wchar_t kDriversKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}";
// NCF_PHYSICAL.
constexpr uint32_t kPhysicalCharacteristic = 4;

bool IsPciAdapter(const std::wstring& name) {
  const RegistryKey key = RegistryKey::Open(HKEY_LOCAL_MACHINE, JoinPath(kConnectionsKey, name + L"\\Connection"));
  return key.ReadText(L"PnpInstanceID").value_or(L"").starts_with(L"PCI");
}

bool HasPhysicalDriver(const std::wstring& name) {
  const RegistryKey drivers = RegistryKey::Open(HKEY_LOCAL_MACHINE, kDriversKey);
  for (const std::wstring& driver_name : drivers.SubKeyNames()) {
    const RegistryKey driver = drivers.OpenSubKey(driver_name);
    if (driver.ReadText(L"NetCfgInstanceId") == name)
      return driver.ReadNumber(L"Characteristics").value_or(0) & kPhysicalCharacteristic;
  }
  return false;
}

std::wstring AddressText(const IP_ADAPTER_INFO& adapter) {
  std::wstring text;
  for (size_t i = 0; i < std::min<size_t>(adapter.AddressLength, std::size(adapter.Address)); ++i)
    text += FormatWide(i == 0 ? L"%.2X" : L"-%.2X", adapter.Address[i]);
  return text;
}

}  // namespace

std::string GetPhysicalAdapterAddresses() {
  ULONG size = 0;
  const DWORD network = GetNetworkParams(nullptr, &size);
  if (network != ERROR_SUCCESS && network != ERROR_BUFFER_OVERFLOW)
    return {};
  size = 0;
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW)
    return {};
  std::vector<IP_ADAPTER_INFO> adapters(size / sizeof(IP_ADAPTER_INFO) + 1);
  if (GetAdaptersInfo(adapters.data(), &size) != ERROR_SUCCESS)
    return {};

  std::wstring addresses;
  for (const IP_ADAPTER_INFO* adapter = adapters.data(); adapter; adapter = adapter->Next) {
    const std::wstring name = AnsiToWide(adapter->AdapterName);
    if (IsPciAdapter(name) || HasPhysicalDriver(name))
      addresses += (addresses.empty() ? L"" : L"|") + AddressText(*adapter);
  }
  return WideToUtf8(addresses);
}
