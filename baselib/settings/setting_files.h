#pragma once

#include <map>
#include <string>
#include <vector>

#include "baselib/product/product_code.h"
#include "baselib/settings/data_exchange.h"

// Setting name -> full path of its file.
using SettingFileMap = std::map<std::wstring, std::wstring>;

// Adds the built-in settings, then the user's templates, and answers the new names in that order. The first file of a
// name wins; a file whose signature does not hold is left out. Finds nothing when the product is not installed.
std::vector<std::wstring> CollectSettingFiles(SettingFileMap& files, ProductCode product, bool include_ua);
// Empty when there is no such setting.
std::wstring FindSettingFile(const SettingFileMap& files, const std::wstring& name);

// The folder of the user's templates, created as needed; empty on failure.
std::wstring GetSettingTemplateFolder(ProductCode product);
// Whether the document's file lies directly in the product's folder of built-in settings.
bool IsBuiltInSetting(const CBL_DataExchangePtr& document, ProductCode product);
