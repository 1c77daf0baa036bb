#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AddinCheckOptions {
  std::optional<bool> output_pdf;
  std::optional<bool> view_pdf;
  std::optional<bool> attachments;
};

struct PortRange {
  uint32_t min = 0;
  uint32_t max = 0;
};

struct TemplateFile {
  std::optional<std::wstring> path;
  std::optional<bool> used;
};

struct TemplatePaths {
  TemplateFile watermark;
  TemplateFile background;
  TemplateFile header_footer;
  TemplateFile stamp;
};

// What an administrator has fixed. Every getter asks the store file, then machine policy, then user policy, and
// answers nothing when none of them has the setting; lists are the union of all three. For one thread.
class IProfstore {
 public:
  virtual ~IProfstore() = default;

  virtual std::optional<std::wstring> GetPrinterName() = 0;
  virtual std::optional<std::wstring> GetDistName() = 0;
  virtual std::optional<std::wstring> GetMainFrameName() = 0;
  // Trimmed, and never empty.
  virtual std::optional<std::wstring> GetKVDFServer() = 0;
  virtual std::optional<std::wstring> GetInternalUpdate() = 0;
  virtual std::optional<std::wstring> GetTutorialsUrl() = 0;

  // Every module followed by ";".
  virtual std::optional<std::wstring> GetModules() = 0;
  // The document-management plug-ins that are allowed although internet access is off.
  virtual std::vector<std::wstring> GetECMPlugins() = 0;
  virtual std::vector<std::wstring> GetUnloadPlugins() = 0;

  // These three answer whether the administrator set the value; if not, they take it from the product's preferences.
  // The caller's value is the default: for internet access and advertising, no per-user preference undoes a `true`.
  // The reader's advertising always counts as set.
  virtual bool GetInternetConnectionMode(bool& internet_off) = 0;
  virtual bool GetCollectDataMode(bool& collect) = 0;
  virtual bool GetAdvertiseMode(bool& advertising_off) = 0;

  virtual AddinCheckOptions GetAddinCheckOptions() = 0;
  virtual std::optional<uint32_t> GetCheckAddinOutputPDF() = 0;
  virtual std::optional<uint32_t> GetCheckAddinViewPDF() = 0;
  virtual std::optional<uint32_t> GetCheckAddinAttachments() = 0;
  // Only a range with both ends, in order.
  virtual std::optional<PortRange> GetHalvanePortRange() = 0;
  virtual TemplatePaths GetTemplatePaths() = 0;

  virtual std::optional<bool> GetAlwaysTrue() = 0;
  virtual std::optional<bool> GetGPOAppendMode() = 0;
  virtual std::optional<bool> GetAutoConvertKelvaPDF() = 0;
  virtual std::optional<bool> GetOfficeAutoConvertKelvaPDF() = 0;
  virtual std::optional<bool> GetDisableMajorUpdate() = 0;

  // The product generation that the store was opened for, such as "11.0".
  virtual const std::wstring& GetVersion() const = 0;
};

// The process-wide store. The first call reads the file; later calls ignore their arguments until the store has been
// released. An empty path means "ProfStore\ProfStore.xml" beside the host executable.
IProfstore& GetProfileStore(bool editor, const std::wstring& store_path, const std::wstring& version = {});
void ReleaseProfileStore();
