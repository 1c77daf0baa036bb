#pragma once

#include <string>

#include "baselib/product/product_code.h"

// The product's executable; empty when it is not installed or names none.
std::wstring GetViewerPath(ProductCode product);
// Opens a PDF in the suite's editor, or else in the system's PDF program.
void LaunchViewer(const std::wstring& pdf_path);
// Does not wait for the program.
void StartProgram(const std::wstring& program, const std::wstring& parameters);
// Opens the mail client's compose window with the PDF attached, and waits for it. A failure is logged.
bool SendPdfByEmail(const std::wstring& pdf_path);
