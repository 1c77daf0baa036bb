#pragma once

#include <map>
#include <memory>
#include <string>

#include "addin/com/automation.h"
#include "addin/converter/driver.h"
#include "addin/followup/rights_management.h"
#include "addin/followup/upload_bridges.h"
#include "addin/settings/setting_data.h"
#include "addin/shell/output_file.h"

// What the commands of an add-in keep between them.
struct CommandState {
  // The job_flag bits of the next conversion.
  uint32_t flags = 0;
  // The PDF that the last conversion wrote or will write.
  std::wstring output_path;
  // Given by automation; it holds until it is set again.
  std::wstring target_path;

  // These three describe one conversion.
  bool email_afterwards = false;
  bool standard_redaction = false;
  bool menu_driven = false;
  // A menu-driven conversion leaves it to its caller to accept the PDF, which is not protected yet.
  std::unique_ptr<FileReplacement> uncommitted_output;

  RedactionNames redaction_marks;
  bool redact_by_color_only = false;
  // What the split button for marking does: mark the selection, or let the user draw an area.
  bool mark_by_selection = false;

  ConversionFunction convert = RunConversionJob;
  ProgressCallback progress;
};

// A host's object that marks something for redaction.
class RedactionMark {
 public:
  virtual ~RedactionMark() = default;
};
using MarksCollection = std::map<int, std::unique_ptr<RedactionMark>>;

// The half of the add-in that is the same in every Office application. The commands work through its virtual
// operations, which a host overrides to reach its documents. Only the host's user-interface thread may use it.
class ICommonInterface {
 public:
  enum class Stage { BeforeConvert = 1, AfterConvert = 2 };
  static constexpr uint32_t kNoDocumentKey = 0xFFFFFFFF;
  // An answer of `markSelectedObject`.
  static constexpr int kNothingSelected = 1;

  // A host's two working files of a redaction with a wrapper document.
  struct RedactionFiles {
    std::wstring redacted;
    std::wstring wrapper;
  };

  virtual ~ICommonInterface();

  void connect();
  // Lets go of the host and of every library that a command has loaded.
  void disconnect();

  CommandState& state() { return state_; }
  UploadBridges& bridges() { return bridges_; }
  RightsManagement& rights() { return rights_; }
  PluginAdmission& admission() { return admission_; }
  // The IRibbonUI; null until the ribbon has loaded.
  const Automation& ribbon() const { return ribbon_; }
  void SetRibbon(IDispatch* ribbon) { ribbon_ = Automation(ribbon); }
  // Has Office ask every control's callbacks again. Throws ComError.
  void InvalidateRibbon() const;

  virtual std::string getHostName() { return "General"; }
  virtual int getVbaVersion() = 0;
  virtual COfficeSettingData& getSettingData() = 0;
  virtual std::wstring getDefaultOutputFolder() = 0;

  virtual std::wstring getDocumentFullName() = 0;
  virtual bool saveDocument() = 0;
  virtual bool needSaveBeforeConvert(const std::wstring& name) = 0;
  virtual bool isReadOnly() { return false; }

  // The steps of a conversion, in their order. False ends it.
  virtual void beforeCommand() {}
  // The context is null before the conversion.
  virtual bool customAction(Stage stage, ConversionContext* context);
  // Sees to it that the document is saved, after a question if `ask`.
  virtual bool checkBeforeConvert(bool ask);
  virtual bool GetPageAndTagesInfo() { return true; }
  virtual void conversionCancelled() {}
  virtual void beforeConversion() {}
  virtual bool canConvert() { return true; }
  virtual bool prepareConversion() { return true; }
  virtual std::unique_ptr<COfficeDocmentInfo> createDocumentInfo() { return std::make_unique<COfficeDocmentInfo>(); }
  // False also for a path that does not fit the record.
  virtual bool fillDocumentInfo(COfficeDocmentInfo& job);
  virtual bool finishConversion() { return true; }
  virtual bool afterCommand() { return true; }

  // For hosts with worksheets.
  virtual void setSheetData(const std::wstring& /*range*/, bool /*prompt*/) {}
  virtual std::wstring getSheetData() { return {}; }

  // For hosts in which objects can be marked for redaction.
  virtual uint32_t getDocumentKey() { return kNoDocumentKey; }
  virtual bool hasMarks();
  virtual int markRedactionArea() { return 0; }
  virtual int markSelectedObject() { return 0; }
  virtual bool removeAllMarks() { return true; }
  virtual bool showMarks(bool /*show*/) { return true; }
  virtual RedactionFiles getRedactionFiles() { return {}; }
  virtual bool prepareWrapper(const std::wstring& /*path*/) { return true; }

 protected:
  std::map<uint32_t, MarksCollection> marks_by_document_;

 private:
  bool SaveForConversion();

  CommandState state_;
  Automation ribbon_;
  UploadBridges bridges_;
  RightsManagement rights_;
  PluginAdmission admission_;
  bool m_bUseRedacted = false;
};

// Copies a path into a field of a job record. False, and nothing is copied, when it does not fit.
[[nodiscard]] bool SetJobPath(wchar_t (&field)[CDocumentInfo::kPathCapacity], const std::wstring& path);
