/*
 * Answers two questions about the installed product from the system's own records: the print
 * spooler tells whether the PDF printer exists, the registry which language package was installed.
 */
#include "addin/shell/product_queries.h"

#include <windows.h>

#include <winspool.h>

#include <utility>

#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/wide_text.h"

bool HasPdfPrinter() {
  HANDLE printer = nullptr;
  // The cast serves the signature, which takes a non-const name. Null defaults are enough, as the
  // handle is closed at once.
  if (!OpenPrinterW(const_cast<wchar_t*>(kPdfPrinterName), &printer, nullptr))
    return false;
  ClosePrinter(printer);
  return true;
}

PackageLanguage GetUiLanguage() {
  using enum PackageLanguage;
  constexpr std::pair<const wchar_t*, PackageLanguage> kTags[] = {
      {L"zh-CN", SimplifiedChinese}, {L"zh-cn-en", SimplifiedChinese}, {L"ja-JP", Japanese}, {L"ko-KR", Korean},
      {L"ml", Multilingual},         {L"zh-TW", TraditionalChinese}};
  const std::wstring key = Wow64KeyOf(GetProductMachineKey(ProductCode::Editor));
  // A missing value becomes an empty text, which matches no tag and so ends as Other.
  const std::wstring installed = ReadRegistryValueText(HKEY_LOCAL_MACHINE, key, L"packagelang").value_or(L"");
  for (const auto& [tag, language] : kTags) {
    if (EqualsIgnoreCase(installed, tag))
      return language;
  }
  return Other;
}
