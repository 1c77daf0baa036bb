#pragma once

#include "addin/converter/converter_api.h"
#include "addin/settings/setting_data.h"

// The add-in's preferences in Visio.
class CVisioSettingData : public COfficeSettingData {
 public:
  uint32_t GetFlags() const override {
    return COfficeSettingData::GetFlags() | (retain_layers ? job_flag::kRetainLayers : 0);
  }

  bool retain_layers = false;

 protected:
  void WriteValues() override {
    COfficeSettingData::WriteValues();
    WriteSwitch("RetainLayers", retain_layers);
  }
  void ReadValues() override {
    COfficeSettingData::ReadValues();
    retain_layers = ReadSwitch("RetainLayers", false);
  }
  std::string GetSectionName() const override { return "Visio"; }
  std::wstring GetFileName() const override { return L"TolvaVisioAddinSetting.xml"; }
};
