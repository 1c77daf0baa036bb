#pragma once

#include <string>

#include "addin/conversion/common_interface.h"

// The content of the dynamic menu for redaction and rights management.
std::wstring BuildRedactionMenu(ICommonInterface& core);
// A click in that menu, or on a button for marking objects.
void OnRedactionButton(ICommonInterface& core, const std::wstring& control_id);

// Converts the document and protects the PDF with the template of a button of the last menu. On failure no
// unprotected PDF is left, and an earlier file at the output path is as it was.
bool RunTemplateCommand(ICommonInterface& core, const std::wstring& control_id);
