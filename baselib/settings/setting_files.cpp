#include "baselib/settings/setting_files.h"

#include "baselib/product/installation.h"
#include "baselib/product/user_folders.h"
#include "baselib/settings/setting_signature.h"
#include "baselib/system/file_names.h"
#include "baselib/win/path.h"

namespace {

constexpr wchar_t kPdfUaSetting[] = L"PDF/UA-1";

struct SettingScan {
  bool include_ua;
  SettingFileMap& files;
  std::vector<std::wstring> names;
};

std::wstring BuiltInFolder(ProductCode product) {
  return JoinPath(GetProductInstallPath(product), L"Setting");
}

// A file name cannot hold the slash of these two.
std::wstring BuiltInName(const std::wstring& file_title) {
  if (file_title == L"PDF A-1b")
    return L"PDF/A-1b";
  return file_title == L"PDF UA-1" ? kPdfUaSetting : file_title;
}

void ScanSettingFolder(SettingScan& scan, const std::wstring& folder, bool built_in) {
  std::map<std::wstring, std::wstring> found;
  FindFilesByExtension(folder, {L"xml"}, found, /*recursive=*/false);
  for (const auto& [file_name, relative_path] : found) {
    const std::wstring title = WithoutExtension(file_name);
    const std::wstring name = built_in ? BuiltInName(title) : title;
    const std::wstring path = JoinPath(folder, relative_path);
    if ((name == kPdfUaSetting && !scan.include_ua) || scan.files.contains(name) || !VerifySettingFile(path))
      continue;
    scan.files[name] = path;
    scan.names.push_back(name);
  }
}

}  // namespace

std::vector<std::wstring> CollectSettingFiles(SettingFileMap& files, ProductCode product, bool include_ua) {
  const std::wstring built_in_folder = BuiltInFolder(product);
  if (built_in_folder.empty())
    return {};
  SettingScan scan = {include_ua, files, {}};
  ScanSettingFolder(scan, built_in_folder, /*built_in=*/true);
  ScanSettingFolder(scan, GetSettingTemplateFolder(product), /*built_in=*/false);
  return scan.names;
}

std::wstring FindSettingFile(const SettingFileMap& files, const std::wstring& name) {
  const auto found = files.find(name);
  return found != files.end() ? found->second : L"";
}

std::wstring GetSettingTemplateFolder(ProductCode product) {
  const std::wstring folder =
      JoinPath(GetMakerAppDataFolder(/*editor=*/true),
               product == ProductCode::Editor ? L"Halvane\\VL\\SettingTemplate" : L"Halvane\\LV\\SettingTemplate");
  return EnsureFolderExists(folder) ? folder : L"";
}

bool IsBuiltInSetting(const CBL_DataExchangePtr& document, ProductCode product) {
  const std::wstring folder = BuiltInFolder(product);
  return document && !folder.empty() && FolderOf(document->path()) == folder;
}
