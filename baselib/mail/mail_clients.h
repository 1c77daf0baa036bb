#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr wchar_t kMailClientsKey[] = L"SOFTWARE\\Clients\\Mail";
inline constexpr wchar_t kOutlookClient[] = L"Microsoft Outlook";

// The user's choice when that client is installed, else the machine's; empty when none is recorded.
std::wstring GetDefaultMailClient();
std::vector<std::wstring> GetInstalledMailClients();

struct OutlookComponent {
  std::wstring path;
  bool is_64_bit = false;
};

// These ask Windows Installer, which may be slow.
std::optional<OutlookComponent> FindOutlookComponentPath(const wchar_t* component_id);
// True for an Outlook that is not known to be 64-bit, as this process is.
bool IsOutlookBitnessDifferent(const std::wstring& client);
// Empty, and 0, when Outlook is not found.
std::wstring GetOutlookVersion();
int GetOutlookMajorVersion();
