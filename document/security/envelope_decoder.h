#pragma once

#include <cstdint>

// The decoder behind QxDecodeEnvelopedData, whose contract it has. It uses the optional PKCS #7 library when that lies
// beside this program's own module, and the user's personal certificate store otherwise. Outside Windows it has
// neither, and answers false.
bool PDF_DecodeEnvelopedData(const uint8_t* data, uint32_t size, uint8_t* content, uint32_t* content_length);
