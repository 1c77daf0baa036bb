#pragma once

#include "addin/conversion/common_interface.h"

// Turns the open document into a PDF file, then mails or shows it as the core's state asks. True when it was written.
bool RunPdfConversion(ICommonInterface& core);

// A click on one of the ribbon's buttons that create a PDF.
void OnCreateButton(ICommonInterface& core, const Automation& control);
