#include "baselib/product/user_folders.h"

#include <shlobj.h>

#include "baselib/product/installation.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

const wchar_t* UserFolderNameOf(ProductCode product) {
  switch (product) {
    case ProductCode::Reader:
      return L"Tolva Lumeth View";
    case ProductCode::RedactionAddOn:
      return L"Tolva PDF Vantrel";
    case ProductCode::ReaderPlus:
      return L"Tolva PDF PellarkPlus";
    default:
      return L"Tolva Quorvel Desk";
  }
}

}  // namespace

std::wstring GetMakerAppDataFolder(bool editor) {
  const std::wstring maker = JoinPath(SpecialFolder(CSIDL_APPDATA), L"Tolva Software");
  const std::wstring folder = JoinPath(maker, IsContinuousRelease(editor) ? L"Continuous" : L"Classic");
  return EnsureFolderExists(folder) ? folder + L'\\' : L"";
}

std::wstring GetProductUserFolder(ProductCode product, const std::wstring& sub_folder) {
  const std::wstring product_folder = JoinPath(SpecialFolder(CSIDL_APPDATA), UserFolderNameOf(product));
  const std::wstring folder = JoinPath(product_folder, L"Tolva files\\" + sub_folder);
  if (FolderExists(folder))
    return folder;
  if (!EnsureFolderExists(folder))
    return {};
  if (EqualsIgnoreCase(sub_folder, L"Temp"))
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
  return folder;
}

std::wstring GetMyDocumentsFolder() {
  return SpecialFolder(CSIDL_PERSONAL);
}
