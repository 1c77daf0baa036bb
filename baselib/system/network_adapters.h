#pragma once

#include <string>

// The hardware addresses of the physical network adapters, as in "00-1A-2B-3C-4D-5E", joined by "|".
std::string GetPhysicalAdapterAddresses();
