#pragma once

#include "core/text/byte_string.h"

// Names with and without their "#xx" escapes (ISO 32000-1, 7.3.5). Neither form includes the slash.

CQX_ByteString PDF_NameDecode(CQX_ByteStringView name);
// Drops zero bytes, which a name cannot hold.
CQX_ByteString PDF_NameEncode(const CQX_ByteString& name);
