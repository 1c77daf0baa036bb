/*
 * Writes a string as a literal or hexadecimal token, in one pass over a buffer sized for the
 * longest outcome.
 */
#include "document/syntax/string_tokens.h"

#include "core/memory/checked_integer.h"

namespace {

char* PutLiteral(char* out, char byte) {
  const bool line_end = byte == '\n' || byte == '\r';
  if (line_end || byte == '(' || byte == ')' || byte == '\\')
    *out++ = '\\';
  *out++ = !line_end ? byte : byte == '\n' ? 'n' : 'r';
  return out;
}

char* PutHex(char* out, uint8_t byte) {
  *out++ = UpperHexDigit(byte >> 4);
  *out++ = UpperHexDigit(byte);
  return out;
}

}  // namespace

CQX_ByteString PDF_EncodeString(CQX_ByteStringView bytes, bool hex) {
  // Both forms take at most two chars a byte, plus the brackets: 3 bytes need up to 8. A length
  // that overflows gives an empty result.
  const CQX_CheckedInt32 longest = CQX_CheckedInt32(bytes.size()) * 2 + 2;
  CQX_ByteString token;
  char* const start = longest.IsValid() ? token.GetBuffer(longest.Value()) : nullptr;
  if (!start)
    return {};
  char* out = start;
  *out++ = hex ? '<' : '(';
  for (const char byte : bytes)
    out = hex ? PutHex(out, byte) : PutLiteral(out, byte);
  *out++ = hex ? '>' : ')';
  token.ReleaseBuffer(static_cast<int>(out - start));
  return token;
}
