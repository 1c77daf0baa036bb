#pragma once

#include <string>

#include "addin/com/automation.h"

// Enters the name under which Office will ask for a PNG resource.
void RegisterRibbonImage(const std::wstring& name, UINT resource_id);
// A new IPictureDisp that owns a 32-bit bitmap with straight alpha. Null for a name that was never entered.
ComPtr<IDispatch> GetRibbonImage(const std::wstring& name);

// Ends the decoder that the first image started. It waits for a thread, so it must not be called from DllMain.
void StopRibbonImageDecoder();
