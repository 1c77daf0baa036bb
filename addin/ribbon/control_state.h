#pragma once

#include <string>

#include "addin/conversion/common_interface.h"

// Whether a control of the ribbon can be used now.
bool IsControlEnabled(ICommonInterface& core, const std::wstring& id, bool has_page);
// Whether the button of a document-management service is shown. False for any other control.
bool IsControlVisible(ICommonInterface& core, const std::wstring& id);
