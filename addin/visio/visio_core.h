#pragma once

#include <string>
#include <vector>

#include "addin/conversion/common_interface.h"
#include "addin/visio/visio_setting_data.h"

// The shared core's way to Visio's active drawing. When Visio does not answer, an operation fails with false or an
// empty text.
class VisioCore : public ICommonInterface {
 public:
  VisioCore() { settings_.Load(); }

  std::string getHostName() override { return "Visio"; }
  int getVbaVersion() override;
  CVisioSettingData& getSettingData() override { return settings_; }
  std::wstring getDefaultOutputFolder() override { return {}; }

  std::wstring getDocumentFullName() override;
  bool saveDocument() override;
  bool needSaveBeforeConvert(const std::wstring& name) override;
  bool isReadOnly() override;

  // Before the conversion it asks for the pages and switches the progress dialog on.
  bool customAction(Stage stage, ConversionContext* context) override;
  bool prepareConversion() override { return canConvert(); }
  std::unique_ptr<COfficeDocmentInfo> createDocumentInfo() override;
  // Takes the record of `createDocumentInfo`.
  bool fillDocumentInfo(COfficeDocmentInfo& job) override;

  // Identifiers kept in the drawing's SolutionXML. An empty one removes the element.
  virtual std::wstring GetDocID() { return ReadIdentifier(L"DocID"); }
  virtual std::wstring GetVersionID() { return ReadIdentifier(L"VersionID"); }
  virtual std::wstring GetEndPoint() { return ReadIdentifier(L"EndPoint"); }
  virtual bool SetDocID(const std::wstring& value) { return WriteIdentifier(L"DocID", value); }
  virtual bool SetVersionID(const std::wstring& value) { return WriteIdentifier(L"VersionID", value); }
  virtual bool SetEndPoint(const std::wstring& value) { return WriteIdentifier(L"EndPoint", value); }

 protected:
  bool HasActivePage() const;

  // Null unless the add-in is connected.
  Automation application_;

 private:
  Automation ActiveDocument() const { return application_.Get(L"ActiveDocument").ToObject(); }
  bool AskForPages();
  bool FillVisioDocumentProperties(CDocumentInfo& job) const;
  std::wstring ReadIdentifier(const std::wstring& name) const;
  bool WriteIdentifier(const std::wstring& name, const std::wstring& value) const;

  CVisioSettingData settings_;
  PageMode page_mode_ = PageMode::All;
  std::vector<std::wstring> page_names_;
};
