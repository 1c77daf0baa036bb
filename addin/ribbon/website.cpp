/*
 * Builds the web addresses behind the website buttons and opens them in the browser. A control id
 * becomes a page key, to which the link adds the product name, language, editor version, edition
 * and distributor as query parameters. A Simplified Chinese interface selects another host and
 * distributor. Once the browser has been asked to open the address, it may also be appended to a
 * daily log in the temp folder.
 */
#include "addin/ribbon/website.h"

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>

#include "addin/build_settings.h"
#include "addin/module/language.h"
#include "addin/shell/product_queries.h"
#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/text/escaping.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"
#include "core/io/file_stream.h"

namespace {

bool UsesRegionalDistributor() {
  return GetUiLanguage() == PackageLanguage::SimplifiedChinese;
}

std::wstring GetWebsiteBase() {
  return UsesRegionalDistributor() ? L"http://" HALVANE_REGIONAL_WEB_HOST : L"https://" HALVANE_WEB_HOST;
}

std::wstring GetUiLanguageTag() {
  const std::wstring tag = AddinLanguage().GetLanguageCode();
  return tag.empty() ? L"en-US" : tag;
}

std::wstring EditorMajorAndMinorVersion() {
  const std::wstring version = GetProductFileVersion(ProductCode::Editor);
  return version.substr(0, version.find(L'.', version.find(L'.') + 1));
}

std::wstring BuildWebLink(const std::wstring& prefix, const std::wstring& page_key) {
  const std::wstring product = AnsiToWide(UrlEncode(WideToAnsi(AddinLocalization().GetNamedString(kWebProductName))));
  return prefix + page_key + L"&product=" + product + L"&language=" + GetUiLanguageTag() + L"&version=" +
         EditorMajorAndMinorVersion() + L"&edition=" HALVANE_EDITION L"&distributor=" +
         (UsesRegionalDistributor() ? L"Orvane" : L"Tolva");
}

// An id that is not listed gives an empty key, and the link then carries an empty title.
std::wstring GetWebsitePageKey(const std::wstring& control_id) {
  if (control_id == L"ProductInfo")
    return L"velmorapdf";
  return control_id == L"TolvaAbout" ? L"home" : L"";
}

void OpenUrlInBrowser(std::wstring address) {
  constexpr wchar_t kSoftHyphen = 0xAD;
  std::ranges::replace(address, kSoftHyphen, L'-');
  wchar_t browser[MAX_PATH];
  DWORD capacity = MAX_PATH;
  // The program registered for http also gets the https links. When none is found, nothing opens.
  if (AssocQueryStringW(0, ASSOCSTR_EXECUTABLE, L"http", L"open", browser, &capacity) == S_OK)
    ShellExecuteW(nullptr, nullptr, browser, address.c_str(), nullptr, SW_SHOWNORMAL);
}

// The day's log is a sequence of JSON objects with commas between them and no brackets around it.
void LogUrlUsage(const std::wstring& address, const std::wstring& feature) {
  // Logging stays off unless this value exists and is not zero.
  if (ReadRegistryValueNumber(HKEY_CURRENT_USER, L"SOFTWARE\\Tolva Software\\", L"bEnbaleUrllog").value_or(0) == 0)
    return;
  const std::wstring folder = JoinPath(LongPathOf(TempFolder()), L"TolvaUrllog");
  if (folder.empty() || !EnsureFolderExists(folder))
    return;
  SYSTEMTIME today;
  GetLocalTime(&today);
  const std::wstring path = JoinPath(folder, FormatWide(L"%d%02d%02d.log", today.wYear, today.wMonth, today.wDay));
  const auto file = QxCreateFileStream(path.c_str(), 0);
  if (!file)
    return;
  // Writing at the old end appends the record. Only a file that already has content gets a comma
  // first.
  const int64_t end = file->GetSize();
  const std::string record =
      (end > 0 ? "," : "") + WideToUtf8(L"{\"url\":\"" + address + L"\",\"Feature\":\"" + feature + L"\"}");
  if (file->WriteBlock(record.data(), end, record.size()))
    static_cast<void>(file->Flush());
}

}  // namespace

std::wstring GetWebsiteLink(const std::wstring& page_key) {
  CQX_WideString address(BuildWebLink(GetWebsiteBase() + L"/go.php?do=redirect&title=", page_key));
  // The browser receives the address as an unquoted parameter, which a blank would split in two.
  address.Replace(L" ", L"%20");
  return address.c_str();
}

// The address is logged whether or not a browser started, because OpenUrlInBrowser reports
// nothing.
void OnWebsiteButton(const std::wstring& control_id) {
  const std::wstring address = GetWebsiteLink(GetWebsitePageKey(control_id));
  OpenUrlInBrowser(address);
  LogUrlUsage(address, L"OfficeAddin->" + control_id);
}
