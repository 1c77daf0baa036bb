#include "baselib/product/updater.h"

#include <windows.h>

#include <shellapi.h>

#include "baselib/product/installation.h"
#include "baselib/product/user_folders.h"
#include "baselib/win/path.h"

namespace {

// The updater splits this text by its own rules: it expects the backslash before the closing quotation mark of
// "-regpath" as it stands.
std::wstring UpdaterParameters(const std::wstring& install_folder) {
  return L"-updater -type \"PDF/A\" -readerpath \"" + install_folder + L"\" -regpath \"HKEY_CURRENT_USER\\" +
         GetProductRegistryKey(true) + L"\" -version \"" + GetProductFileVersion(ProductCode::Editor) + L"\"";
}

}  // namespace

void RequestPdfaAddon() {
  const std::wstring install_folder = GetProductInstallPath(ProductCode::Editor);
  if (install_folder.empty())
    return;
  const std::wstring target_folder = JoinPath(GetMakerAppDataFolder(true), L"Addon\\Tolva Quorvel Desk");
  const std::wstring copy = JoinPath(target_folder, L"TolvaQuorvelDeskUpdater.exe");
  if (!EnsureFolderExists(target_folder) ||
      !CopyFileW(JoinPath(install_folder, L"TolvaUpdater.exe").c_str(), copy.c_str(), FALSE))
    return;

  const std::wstring parameters = UpdaterParameters(install_folder);
  SHELLEXECUTEINFOW request = {};
  request.cbSize = sizeof(request);
  request.lpFile = copy.c_str();
  request.lpParameters = parameters.c_str();
  request.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&request);
}
