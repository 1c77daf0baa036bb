#include "baselib/product/installation.h"

#include <windows.h>
#include <winspool.h>

#include "baselib/product/registry_values.h"
#include "baselib/system/file_version.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr wchar_t kMakerKey[] = L"SOFTWARE\\Tolva Software";
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct ProductNames {
  const wchar_t* key;
  const wchar_t* uninstall_key = nullptr;
};

ProductNames NamesOf(ProductCode product) {
  switch (product) {
    case ProductCode::Editor:
      return {L"Tolva Quorvel Desk"};
    case ProductCode::RedactionAddOn:
      return {L"Tolva Scarnell for Office"};
    case ProductCode::ReaderPlus:
      return {L"Tolva Pellark Plus", L"Tolva Pellark Plus_is1"};
    default:
      return {L"Tolva Lumeth View", L"Tolva Pellark_is1"};
  }
}

const wchar_t* PrinterDriverFileOf(ProductCode product) {
  switch (product) {
    case ProductCode::Editor:
      return L"kzmvpr_drv.dll";
    case ProductCode::Reader:
      return L"wulvpr_drv.dll";
    case ProductCode::RedactionAddOn:
      return L"bexlavpr_drv.dll";
    case ProductCode::BundledPrinter:
      return L"jotvpr_drv.dll";
    default:
      return nullptr;
  }
}

std::wstring ReadProductText(ProductCode product, const wchar_t* name) {
  return ReadMachineText(GetProductMachineKey(product), name).value_or(L"");
}

}  // namespace

std::wstring GetProductMachineKey(ProductCode product) {
  return JoinPath(kMakerKey, NamesOf(product).key);
}

bool IsContinuousRelease(bool editor) {
  const std::wstring key = GetProductMachineKey(EditorOrReader(editor));
  std::wstring flavour = ReadRegistryWideString(HKEY_LOCAL_MACHINE, key, L"bContinue");
  if (flavour.empty())
    flavour = ReadRegistryString(HKEY_LOCAL_MACHINE, Wow64KeyOf(key), L"bContinue", L"1");
  return flavour == L"1";
}

std::wstring GetProductReleasePath(bool editor) {
  return JoinPath(NamesOf(EditorOrReader(editor)).key, IsContinuousRelease(editor) ? L"Continuous" : L"Classic\\14.0");
}

std::wstring GetProductRegistryKey(bool editor) {
  return JoinPath(kMakerKey, GetProductReleasePath(editor)) + L'\\';
}

std::wstring GetProductKeyByCode(ProductCode product) {
  if (product == ProductCode::Editor || product == ProductCode::Reader)
    return GetProductRegistryKey(product == ProductCode::Editor);
  return product == ProductCode::RedactionAddOn ? L"Software\\Tolva Software\\Tolva Scarnell for Office 1.0" : L"";
}

std::wstring GetProductInstallPath(ProductCode product) {
  if (product == ProductCode::BundledReader || product == ProductCode::BundledPrinter)
    product = ProductCode::Editor;
  std::wstring folder = ReadProductText(product, L"InstallPath");
  if (const wchar_t* uninstall_key = NamesOf(product).uninstall_key; folder.empty() && uninstall_key)
    folder = ReadMachineText(JoinPath(kUninstallKey, uninstall_key), L"InstallLocation").value_or(L"");
  if (folder.ends_with(L'\\') || folder.ends_with(L'/'))
    folder.pop_back();
  return folder;
}

std::wstring GetProductInstallAppName(ProductCode product) {
  return ReadProductText(product, L"InstallAppName");
}

std::wstring GetProductEdition(ProductCode product) {
  return ReadProductText(product, L"Edition");
}

std::wstring GetProductFileVersion(ProductCode product) {
  return GetFileVersionString(JoinPath(GetProductInstallPath(product), GetProductInstallAppName(product)));
}

std::wstring GetProductMajorVersionText(bool reader) {
  const ProductCode product = EditorOrReader(!reader);
  std::wstring executable = GetProductInstallAppName(product);
  if (executable.empty())
    executable = reader ? L"TolvaPellark.exe" : L"TolvaQuorvelDesk.exe";
  const auto info = ReadFixedFileInfo(JoinPath(ReadProductText(product, L"InstallPath"), executable));
  return info ? std::to_wstring(HIWORD(info->dwFileVersionMS)) + L".0" : L"";
}

std::wstring GetPrinterDriverVersion(ProductCode product) {
  const wchar_t* file = PrinterDriverFileOf(product);
  wchar_t folder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!file ||
      !GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof(folder), &needed))
    return {};
  // Version-3 drivers lie in a sub-folder of that name.
  return GetFileVersionString(JoinPath(JoinPath(folder, L"3"), file), VersionKind::Product);
}

int GetAgentID(ProductCode product) {
  if (product != ProductCode::Editor && product != ProductCode::Reader)
    return 0;
  const std::wstring key = JoinPath(GetProductMachineKey(product), L"Tolva Information");
  return ParseLeadingInt(ReadMachineText(key, L"AgentID").value_or(L""));
}
