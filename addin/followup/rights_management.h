#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "addin/shell/named_entry.h"
#include "baselib/win/loaded_module.h"

// A template's name and the index that the library gave it.
using RmsTemplateEntry = NamedEntry;

struct RmsTemplateChoice {
  std::wstring issuer;
  int issuer_index = 0;
  RmsTemplateEntry entry;
  bool custom = false;
};

// The suite's rights-management library, and the templates that the last menu has offered. The library may show
// sign-in windows over the active one.
class RightsManagement {
 public:
  // False when the library or one of its entries is missing. Every operation but `FindTemplate` needs it first.
  [[nodiscard]] bool LoadRmsLibrary();

  // Whether the service has issuers to offer without a question to the user.
  bool IsSignedIn();
  // Lets the library ask the user. True when the service has then answered.
  bool SignIn();

  // The ribbon XML of the issuers' templates, as far as the service answers. It replaces the earlier offer.
  std::wstring BuildRmsMenus();
  void ForgetMenus();
  // Nothing unless the id is that of a button of the last menu.
  std::optional<RmsTemplateChoice> FindTemplate(const std::wstring& control_id) const;

  // Protects the PDF in place. Readers without rights will see the wrapper, if one is named.
  [[nodiscard]] bool ApplyRmsTemplate(const RmsTemplateChoice& choice, const std::wstring& pdf,
                                      const std::wstring& wrapper);

 private:
  // The library keeps the texts that it hands out.
  struct Entries {
    int (*CheckRMSIsAvailable)(const wchar_t* engine, int product, HWND owner, int silent);
    bool (*GetIssuerCount)(int silent, HWND owner, int* count);
    void (*GetIssuer)(int index, HWND owner, const wchar_t** name);
    bool (*GetTemplateCount)(int silent, const wchar_t* issuer, int issuer_index, int reload, HWND owner, int* count);
    void (*GetTemplateName)(int index, const wchar_t* issuer, int issuer_index, HWND owner, const wchar_t** name);
    void (*GetCustomTemplateCount)(int* count);
    void (*GetCustomTemplateInfo)(int index, uint32_t* number, const wchar_t** name, const wchar_t** text, HWND owner);
  };

  struct Issuer {
    int index;
    std::wstring name;
    int template_count;
  };

  bool CheckClient(bool silent) const;
  // Calls `visit(issuer, issuer_count)` for each issuer. False when the service stops answering.
  template <class Visitor>
  bool CheckRmsServer(Visitor visit) const;
  std::vector<RmsTemplateEntry> LoadTemplates(const Issuer& issuer) const;
  std::vector<RmsTemplateEntry> LoadCustomTemplates() const;
  void AppendIssuerMenuXml(std::wstring& xml, const Issuer& issuer, const std::vector<RmsTemplateEntry>& customs,
                           bool flat);
  void AppendButton(std::wstring& xml, const std::wstring& id, RmsTemplateChoice choice);

  LoadedModule library_;
  Entries entries_{};
  // The client check has passed.
  bool m_bRMSSignInClient = false;
  // The service has answered without a question to the user.
  bool m_bSilentRMS = false;
  // The issuer whose templates are loaded anew, or -1 for all.
  int m_nRefreshIssuer = 0;
  std::map<std::wstring, RmsTemplateChoice> choices_by_id_;
};
