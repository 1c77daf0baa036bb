#pragma once

#include "baselib/product/product_code.h"

// Registry switches of the suite.

// Creates a missing "EnableLog" value as 0, so that support staff find it.
bool IsLogEnabled();
bool IsOpenAppendLogAllowed();
bool IsFIPSModeEnabled(bool reader);
// True unless the first policy that sets "UseMicrosoftIRMV1" turns it on.
bool IsMicrosoftIRMV1Disabled();

// Whether start-up leaves SetBrowserFeatureControl out. At present no product needs it.
bool SkipBrowserFeatureSetup(ProductCode product);
// Selects the version-10 mode of the embedded browser engine for the host executable.
void SetBrowserFeatureControl();
