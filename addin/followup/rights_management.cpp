/*
 * Binds the exports of the rights-management library at run time, asks them for issuers and
 * templates, turns the answers into ribbon buttons, and protects a PDF with the chosen template.
 * `CheckRmsServer` is the shared walk over the issuers: signing in runs it for its result alone,
 * building the menu runs it to collect XML. `AppendButton` stores a choice under each button's id,
 * `FindTemplate` returns it after a click, and `ApplyRmsTemplate` hands its parts back to the
 * library. Two flags keep the results of the client and service checks between calls and decide
 * whether the library may ask the user.
 */
#include "addin/followup/rights_management.h"

#include "addin/module/log.h"
#include "baselib/product/installation.h"
#include "baselib/product/plugins.h"
#include "baselib/text/escaping.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr int kAllIssuers = -1;
constexpr int kProtectWithWrapper = 1;

using RmsEncrypt = int(const wchar_t* issuer, int issuer_index, const wchar_t* name, int index, int custom,
                       const wchar_t* pdf, HWND owner);

std::wstring TextOrEmpty(const wchar_t* text) {
  // A string must not be constructed from null, so a missing text becomes an empty one.
  return text ? text : L"";
}

// A server's text as an attribute value. The ribbon takes a single ampersand for an access key, and drops the whole
// menu for a character that XML forbids.
std::wstring Label(const std::wstring& text) {
  std::wstring label;
  // The round trip replaces unpaired surrogates.
  for (wchar_t unit : Utf8ToWide(WideToUtf8(text))) {
    const bool forbidden = unit < L' ' || unit >= 0xFFFE;
    // "R&D" becomes "R&&D" here and "R&amp;&amp;D" after the escaping. The escaping must come
    // last, or the ampersands of its own entities would be doubled too.
    label.append(unit == L'&' ? 2 : 1, forbidden ? L' ' : unit);
  }
  return EscapeXmlText(label);
}

}  // namespace

// The fields are set only once all required entries are found. A failed attempt leaves the object
// unloaded, and the next call tries again.
bool RightsManagement::LoadRmsLibrary() {
  if (library_)
    return true;
  LoadedModule library = LoadPluginLibrary(L"RmsBridge.dll", PluginLocation::HalvanePlugins, ProductCode::Editor);
  // The type of the field gives the signature under which the export is looked up, so a field's
  // declaration must match the library's function exactly.
  const auto bind = [&library]<class Function>(Function*& entry, const char* name) {
    return (entry = library.Find<Function>(name)) != nullptr;
  };
  Entries found{};
  // A library without custom templates may lack this one.
  bind(found.GetCustomTemplateCount, "GetCustomTemplateCount");
  if (!bind(found.CheckRMSIsAvailable, "CheckRMSIsAvailable") || !bind(found.GetIssuerCount, "GetIssuerCount") ||
      !bind(found.GetIssuer, "GetIssuer") || !bind(found.GetTemplateCount, "GetTemplateCount") ||
      !bind(found.GetTemplateName, "GetTemplateName") || !bind(found.GetCustomTemplateInfo, "GetCustomTemplateInfo"))
    return false;
  entries_ = found;
  library_ = std::move(library);
  return true;
}

bool RightsManagement::CheckClient(bool silent) const {
  const std::wstring engine =
      JoinPath(GetProductInstallPath(ProductCode::Editor), L"plugins\\Halvane\\x64\\YPDFRMS.dll");
  return entries_.CheckRMSIsAvailable(engine.c_str(), static_cast<int>(ProductCode::Editor), GetActiveWindow(),
                                      silent) != 0;
}

template <class Visitor>
bool RightsManagement::CheckRmsServer(Visitor visit) const {
  // A client check that `IsSignedIn` has passed is not repeated. Otherwise it runs here, and the
  // library may ask the user.
  if (!m_bRMSSignInClient) {
    LogDebug(L"m_bRMSSignInClient");
    if (!CheckClient(false))
      return false;
  }
  int count = 0;
  LogDebug(L"GetIssuerCount bSilent is %d", m_bSilentRMS);
  if (!entries_.GetIssuerCount(m_bSilentRMS, GetActiveWindow(), &count))
    return false;
  LogDebug(L"rms issuer count is %d", count);
  for (int i = 0; i < count; ++i) {
    const wchar_t* name = nullptr;
    entries_.GetIssuer(i, GetActiveWindow(), &name);
    Issuer issuer{i, TextOrEmpty(name), 0};
    LogDebug(L"GetTemplateCount");
    LogDebug(L"m_nRefreshIssuer = %d, m_bCheckRmsServer = %d.", m_nRefreshIssuer, m_bSilentRMS);
    // Reloading and silence exclude each other in the call below. With the initial 0 and a silent
    // service, no issuer is reloaded. After `SignIn` the value is -1 and stays so, and every
    // issuer is reloaded, also for later menus.
    const bool reload = m_nRefreshIssuer == kAllIssuers || (m_nRefreshIssuer == i && !m_bSilentRMS);
    // A failure ends the walk, but what the visitor has done for earlier issuers remains, so a
    // menu may hold just the first of them.
    if (!entries_.GetTemplateCount(!reload, issuer.name.c_str(), i, reload, GetActiveWindow(), &issuer.template_count))
      return false;
    LogDebug(L"Reload template");
    visit(issuer, count);
  }
  return true;
}

bool RightsManagement::IsSignedIn() {
  LogDebug(L"Check rms");
  // Both questions here are silent, because this runs while the menu is being built. A service
  // without issuers counts as not signed in.
  m_bRMSSignInClient = CheckClient(true);
  if (!m_bRMSSignInClient)
    return false;
  int count = 0;
  m_bSilentRMS = entries_.GetIssuerCount(true, GetActiveWindow(), &count) && count > 0;
  LogDebug(m_bSilentRMS ? L"pCommenInterfaceImp->m_bSilentRMS" : L"!pCommenInterfaceImp->m_bSilentRMS");
  return m_bSilentRMS;
}

bool RightsManagement::SignIn() {
  // Clearing the flag first is what lets the library ask the user during the walk.
  m_bSilentRMS = false;
  m_nRefreshIssuer = kAllIssuers;
  // The visitor does nothing, as it only matters that the walk reaches its end. It also does so
  // when there are no issuers.
  m_bSilentRMS = CheckRmsServer([](const Issuer&, int) {});
  if (m_bSilentRMS)
    LogDebug(L"CheckSuccess");
  return m_bSilentRMS;
}

std::wstring RightsManagement::BuildRmsMenus() {
  ForgetMenus();
  // The custom templates are fetched once and repeated under each issuer.
  const std::vector<RmsTemplateEntry> customs = LoadCustomTemplates();
  std::wstring xml;
  CheckRmsServer([&](const Issuer& issuer, int count) { AppendIssuerMenuXml(xml, issuer, customs, count == 1); });
  return xml;
}

void RightsManagement::ForgetMenus() {
  choices_by_id_.clear();
}

std::optional<RmsTemplateChoice> RightsManagement::FindTemplate(const std::wstring& control_id) const {
  const auto choice = choices_by_id_.find(control_id);
  // `LoadTemplates` keeps a template without a name, so it gets a button, but a click on that
  // button finds nothing.
  if (choice == choices_by_id_.end() || choice->second.entry.name.empty())
    return std::nullopt;
  return choice->second;
}

std::vector<RmsTemplateEntry> RightsManagement::LoadTemplates(const Issuer& issuer) const {
  LogDebug(L"rms temp count is %d", issuer.template_count);
  std::vector<RmsTemplateEntry> templates;
  for (int i = 0; i < issuer.template_count; ++i) {
    const wchar_t* name = nullptr;
    entries_.GetTemplateName(i, issuer.name.c_str(), issuer.index, GetActiveWindow(), &name);
    // The library's index is stored before the sorting, because the library needs it again for the
    // encryption. If sorting puts template 1 first, button 0 still carries index 1.
    templates.push_back({TextOrEmpty(name), static_cast<uint32_t>(i)});
    LogDebug(L"%s", templates.back().name.c_str());
  }
  SortNamedEntryList(templates);
  return templates;
}

std::vector<RmsTemplateEntry> RightsManagement::LoadCustomTemplates() const {
  if (!entries_.GetCustomTemplateCount)
    return {};
  LogDebug(L"Get Custom template");
  int count = 0;
  entries_.GetCustomTemplateCount(&count);
  LogDebug(L"custom rms count is %d", count);
  std::vector<RmsTemplateEntry> templates;
  for (int i = 0; i < count; ++i) {
    uint32_t number = 0;
    const wchar_t* name = nullptr;
    const wchar_t* text = nullptr;
    entries_.GetCustomTemplateInfo(i, &number, &name, &text, GetActiveWindow());
    LogDebug(L"%s %s", TextOrEmpty(name).c_str(), TextOrEmpty(text).c_str());
    // Nameless templates are left out, but the others keep their index: if 1 of 0 to 2 has no
    // name, the values are 0 and 2.
    if (name)
      templates.push_back({name, static_cast<uint32_t>(i)});
  }
  SortNamedEntryList(templates);
  return templates;
}

// The issuer's index keeps ids distinct between issuers, and the prefix keeps the two kinds of
// template apart. The third own template of issuer 1 is "Menu1Button2", its first custom one
// "CustomMenu1Button0". The last number is the position in the sorted list, not the library's
// index. A flat menu leaves out the submenu around the buttons.
void RightsManagement::AppendIssuerMenuXml(std::wstring& xml, const Issuer& issuer,
                                           const std::vector<RmsTemplateEntry>& customs, bool flat) {
  if (issuer.name.empty())
    return;
  const std::vector<RmsTemplateEntry> own = LoadTemplates(issuer);
  const std::wstring number = std::to_wstring(issuer.index);
  if (!flat)
    xml += L"<menu id=\"Menu" + number + L"\" label =\"" + Label(issuer.name) + L"\">";
  for (size_t i = 0; i < own.size(); ++i)
    AppendButton(xml, L"Menu" + number + L"Button" + std::to_wstring(i), {issuer.name, issuer.index, own[i], false});
  if (!own.empty() && !customs.empty())
    xml += L"<menuSeparator id=\"separatorMessage" + number + L"\" />";
  for (size_t i = 0; i < customs.size(); ++i)
    AppendButton(xml, L"CustomMenu" + number + L"Button" + std::to_wstring(i),
                 {issuer.name, issuer.index, customs[i], true});
  if (!flat)
    xml += L"</menu>";
}

void RightsManagement::AppendButton(std::wstring& xml, const std::wstring& id, RmsTemplateChoice choice) {
  xml +=
      L"<button id=\"" + id + L"\" label =\"" + Label(choice.entry.name) + L"\" onAction =\"OnClickTolvaRedacted\" />";
  // The id must be the one written into the XML, since a click brings back nothing else. The move
  // comes last because the label is read from the choice.
  choices_by_id_[id] = std::move(choice);
}

bool RightsManagement::ApplyRmsTemplate(const RmsTemplateChoice& choice, const std::wstring& pdf,
                                        const std::wstring& wrapper) {
  LogDebug(L"set mode and wapper rms protect...");
  auto* set_mode = library_.Find<void(int)>("SetProtectionMode");
  auto* set_wrapper = library_.Find<void(const wchar_t*)>("SetWrapperPath");
  auto* encrypt = library_.Find<RmsEncrypt>("RMSEncrypt");
  // All three exports must be there before the first is called, so a missing one leaves the
  // library's settings untouched.
  if (!set_mode || !set_wrapper || !encrypt)
    return false;
  // The encryption takes neither mode nor wrapper as an argument, so both must be set before it.
  set_mode(kProtectWithWrapper);
  set_wrapper(wrapper.c_str());
  // The index counts in the custom list or in the issuer's own, as `custom` tells the library.
  const int index = static_cast<int>(choice.entry.value);
  LogDebug(L"index is %d,template is %s,issuser is %s,bIsCusTemplate is %d", index, choice.entry.name.c_str(),
           choice.issuer.c_str(), choice.custom);
  return encrypt(choice.issuer.c_str(), choice.issuer_index, choice.entry.name.c_str(), index, choice.custom,
                 pdf.c_str(), GetActiveWindow()) != 0;
}
