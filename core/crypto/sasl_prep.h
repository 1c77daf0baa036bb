#pragma once

#include "core/text/byte_string.h"

// Turns a password into the bytes that AES-256 security hashes (ISO 32000-2, 7.6.4.3.3): at most 127 bytes of UTF-8.
//
// Of SASLprep (RFC 4013) it does only a part, and the passwords of existing files rely on just that part: compatibility
// decomposition, composition of adjacent pairs without reordering, table C.8 of RFC 3454 and the bidirectional rule.
// False, with `prepared` unchanged, for an empty or refused password.
[[nodiscard]] bool QxSaslPrepPassword(CQX_WideStringView password, CQX_ByteString* prepared);
