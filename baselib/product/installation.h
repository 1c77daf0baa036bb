#pragma once

#include <string>

#include "baselib/product/product_code.h"

// Where the suite's products are installed. Every call reads the registry anew. `editor` chooses between the editor
// and the reader.

// The product's key under HKLM, in its native form.
std::wstring GetProductMachineKey(ProductCode product);
inline ProductCode EditorOrReader(bool editor) {
  return editor ? ProductCode::Editor : ProductCode::Reader;
}

bool IsContinuousRelease(bool editor);
// For example "Tolva Quorvel Desk\Classic\14.0".
std::wstring GetProductReleasePath(bool editor);
// The key of the product's preferences under HKCU. It ends with a backslash.
std::wstring GetProductRegistryKey(bool editor);
// The same for the editor, the reader and the redaction add-on; empty for any other product.
std::wstring GetProductKeyByCode(ProductCode product);

// Without a closing separator. Empty when the product is not installed: extend it with JoinPath, which keeps it so.
std::wstring GetProductInstallPath(ProductCode product);
std::wstring GetProductInstallAppName(ProductCode product);
std::wstring GetProductEdition(ProductCode product);

// The file version of the product's executable, as four numbers; empty when it cannot be read.
std::wstring GetProductFileVersion(ProductCode product);
// For example "14.0"; empty when the version cannot be read.
std::wstring GetProductMajorVersionText(bool reader);
// The product version of the product's printer driver; empty when there is none.
std::wstring GetPrinterDriverVersion(ProductCode product);

// 0 when absent, and for products other than the editor and the reader.
int GetAgentID(ProductCode product);
