#pragma once

inline constexpr wchar_t kPdfPrinterName[] = L"Tolva Quorvel Desk Printer";

// Whether the printer of that name can be opened.
bool HasPdfPrinter();

enum class PackageLanguage { SimplifiedChinese, Japanese, Korean, Multilingual, TraditionalChinese, Other };

// The language of the package that the editor was installed from.
PackageLanguage GetUiLanguage();
