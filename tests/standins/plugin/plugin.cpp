// Stands in, under their names, for the upload bridges, the web loader and the rights-management library. It appends
// every call to "plugin.log" in the current folder. The entries whose names the variable STANDIN_FAILING holds fail.
// "rms.txt" there has the service's offer, in lines of "issuer NAME", "template NAME" and "custom NAME".

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

#define ENTRY extern "C" __declspec(dllexport)

namespace {

std::wstring Variable(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  GetEnvironmentVariableW(name, value, MAX_PATH);
  return value;
}

// Answers whether the entry is to succeed.
bool Record(const std::string& entry, const std::wstring& details = {}) {
  std::ofstream("plugin.log", std::ios::app | std::ios::binary)
      << entry << (details.empty() ? "" : " ") << WideToUtf8(details) << '\n';
  return (L" " + Variable(L"STANDIN_FAILING") + L" ").find(L" " + Utf8ToWide(entry) + L" ") == std::wstring::npos;
}

// Keeps a copy of what was uploaded.
bool Upload(const char* entry, const wchar_t* pdf, unsigned view, const std::wstring& more = {}) {
  const bool copied = CopyFileW(pdf, L"uploaded.pdf", FALSE);
  const std::wstring place = JoinPath(GetFileNameWithExtension(FolderOf(pdf)), GetFileNameWithExtension(pdf));
  return Record(entry, place + L" view=" + std::to_wstring(view) + more) && copied;
}

struct Issuer {
  std::wstring name;
  std::vector<std::wstring> templates;
};

bool g_logged_in = false;
std::vector<Issuer> g_issuers;
std::vector<std::wstring> g_customs;
std::wstring g_wrapper;

void ReadOffer() {
  g_issuers.clear();
  g_customs.clear();
  std::ifstream file("rms.txt");
  for (std::string kind, name; file >> kind && file.ignore() && std::getline(file, name);) {
    if (kind == "issuer")
      g_issuers.push_back({Utf8ToWide(name), {}});
    else
      (kind == "custom" ? g_customs : g_issuers.back().templates).push_back(Utf8ToWide(name));
  }
}

}  // namespace

#define ECM_SAVE_AS(service)                                                           \
  ENTRY int ECMinterface_##service##_SaveAs(HWND, const wchar_t* pdf, unsigned view) { \
    return Upload(__func__, pdf, view);                                                \
  }
ECM_SAVE_AS(Box)
ECM_SAVE_AS(Dmsforlegal)
ECM_SAVE_AS(Dropbox)
ECM_SAVE_AS(GoogleDrive)
ECM_SAVE_AS(Ndoffice)
ECM_SAVE_AS(OneDrive)
ECM_SAVE_AS(OneDriveBusiness)
ECM_SAVE_AS(OpenText)
ECM_SAVE_AS(ShareFile)

ENTRY int ECMinterface_Ndoffice_GetServiceSta() {
  return Record(__func__);
}

ENTRY void ImanageWork_Init() {
  Record(__func__);
}

ENTRY int ImanageWork_LoginSta() {
  return g_logged_in;
}

ENTRY void ImanageWork_Login(HWND) {
  g_logged_in = Record(__func__);
}

// The server's name for the document is the variable STANDIN_DOCUMENT_NAME.
ENTRY int ImanageWork_SaveAsDocToWorkSite(HWND, const wchar_t* source, const wchar_t* pdf, bool view, wchar_t* name) {
  CopyTerminated(Variable(L"STANDIN_DOCUMENT_NAME"), name, MAX_PATH);
  return Upload(__func__, pdf, view, L" source=" + GetFileNameWithExtension(source));
}

ENTRY int SaveFileToSharePoint(const wchar_t* source, const wchar_t* pdf, bool (*convert)(void*), void* context, int,
                               HWND, int view) {
  return convert(context) && Upload(__func__, pdf, view, source ? L" source=" + std::wstring(source) : L"");
}

ENTRY int CheckRMSIsAvailable(const wchar_t* engine, int product, HWND, int silent) {
  ReadOffer();
  return Record(__func__, L"silent=" + std::to_wstring(silent)) && FileExists(engine) && product == 1;
}

ENTRY bool GetIssuerCount(int silent, HWND, int* count) {
  ReadOffer();
  *count = static_cast<int>(g_issuers.size());
  return Record(__func__, L"silent=" + std::to_wstring(silent));
}

ENTRY void GetIssuer(int index, HWND, const wchar_t** name) {
  *name = g_issuers.at(index).name.c_str();
}

ENTRY bool GetTemplateCount(int silent, const wchar_t*, int issuer, int reload, HWND, int* count) {
  *count = static_cast<int>(g_issuers.at(issuer).templates.size());
  return Record(__func__, FormatWide(L"%d silent=%d reload=%d", issuer, silent, reload));
}

ENTRY void GetTemplateName(int index, const wchar_t*, int issuer, HWND, const wchar_t** name) {
  *name = g_issuers.at(issuer).templates.at(index).c_str();
}

ENTRY void GetCustomTemplateCount(int* count) {
  *count = static_cast<int>(g_customs.size());
}

ENTRY void GetCustomTemplateInfo(int index, unsigned*, const wchar_t** name, const wchar_t**, HWND) {
  *name = g_customs.at(index).c_str();
}

ENTRY void SetProtectionMode(int mode) {
  Record(__func__, std::to_wstring(mode));
}

ENTRY void SetWrapperPath(const wchar_t* path) {
  g_wrapper = path;
}

// Keeps a copy of the wrapper, and replaces the PDF by the word "protected".
ENTRY int RMSEncrypt(const wchar_t* issuer, int issuer_index, const wchar_t* name, int index, int custom,
                     const wchar_t* pdf, HWND) {
  CopyFileW(g_wrapper.c_str(), L"wrapper.pdf", FALSE);
  const std::wstring choice =
      issuer + FormatWide(L"[%d] ", issuer_index) + name + FormatWide(L"[%d] custom=%d", index, custom);
  return Record(__func__, choice) && FileExists(pdf) && std::ofstream(std::filesystem::path(pdf)) << "protected";
}
