#pragma once

#include <cstdint>
#include <string>

#include "addin/settings/setting_templates.h"
#include "baselib/settings/conversion_settings.h"

// The preferences that are the same in every host, and what the chosen setting template says about the PDF.
struct CGeneralSettingData {
  // The job_flag bits that these settings decide.
  uint32_t GetFlags() const;
  // Reads the chosen template, or "Standard" when it is gone. What the template lacks keeps its value.
  void LoadSettingTemplate();
  void ReadTemplate(const CBL_DataExchangePtr& document);
  bool IsUSPTOTemplate() const;
  int GetPDFStandard() const;
  int GetPDFVersion() const { return general_record.pdf_version; }

  bool view_result = true;
  bool overwrite_existing_file = false;
  bool add_doc_info = false;
  // A folder. Empty means that the user is asked for a file name.
  std::wstring target_path;
  std::wstring default_setting_name = kStandardTemplate;
  GeneralSettings general_record;
  int pdf_standard = 0;
};

// A host's preferences and the signed per-user file that keeps them. A missing or altered file gives the defaults.
class COfficeSettingData {
 public:
  virtual ~COfficeSettingData() = default;

  // The settings flag word.
  virtual uint32_t GetFlags() const;
  [[nodiscard]] bool Save();
  void Load();
  void ReloadSettingTemplate() { general.LoadSettingTemplate(); }

  bool create_bookmark = false;
  bool add_tag = false;
  CGeneralSettingData general;

 protected:
  virtual void WriteValues();
  virtual void ReadValues();
  virtual std::string GetSectionName() const = 0;
  virtual std::wstring GetFileName() const = 0;

  bool ReadSwitch(const char* key, bool fallback) { return document_.ReadInt(GetSectionName(), key, fallback) != 0; }
  void WriteSwitch(const char* key, bool value) { document_.WriteInt(GetSectionName(), key, value); }

 private:
  // Empty when the user has no folder for it.
  std::wstring FilePath() const;

  CBL_DataExchange document_;
};
