#pragma once

#include <string_view>

// A plug-in of the suite's editor, by the two names that an administrator's lists use.
struct PluginNames {
  std::wstring_view file;
  std::wstring_view inner_id;
};

inline constexpr PluginNames kRmsPlugin = {L"RmsLinkV2.kpx", L"TolvaInnerPluginTolvaRMS_V2"};

enum class UploadRoute { IManage, SharePoint, EcmBridge };

// A document-management service.
struct Service {
  std::wstring_view button_id;
  PluginNames plugin;
  UploadRoute route;
  // The bridge's export.
  const char* save_entry;
  // False for a plug-in that the user cannot switch off.
  bool has_switch = true;
};

// Null for the id of any other control.
const Service* FindService(std::wstring_view button_id);
// The user's switch for the service's plug-in.
bool IsECMPluginEnabled(const Service& service);

// Whether the administrator lets a plug-in be offered. The profile store stays open from the first question on.
class PluginAdmission {
 public:
  PluginAdmission() = default;
  ~PluginAdmission();
  PluginAdmission(const PluginAdmission&) = delete;
  PluginAdmission& operator=(const PluginAdmission&) = delete;

  bool Admits(const PluginNames& plugin);

 private:
  bool store_open_ = false;
};
