#pragma once

#include "addin/conversion/common_interface.h"
#include "addin/followup/services.h"

// Converts the document into the temporary folder and hands the PDF to a service. True when the service has it.
bool RunPdfConversionForECM(ICommonInterface& core, const Service& service);
