/*
 * Prepares a password in stages: decomposition of each unit, composition in place, the checks for
 * prohibited and bidirectional text, UTF-8 encoding and a cut to the byte limit. Internally an
 * empty byte string stands for refusal, and the public function turns it into false before it
 * touches the output.
 */
#include "core/crypto/sasl_prep.h"

#include <algorithm>

#include "core/crypto/unicode_data.h"
#include "core/text/wide_string.h"

namespace {

constexpr int kMaxPasswordBytes = 127;

bool QxSaslPrepNormalize(CQX_WideStringView password, HeapArray<QxWChar>& units) {
  for (const QxWChar unit : password.UpToTerminator()) {
    if (!QxUnicodeDecompose(unit, units))
      return false;
  }
  // `length` is the end of the composed text and never passes the unit being read, so that writing
  // in place destroys nothing still needed. A composite can combine again with the next unit:
  // U+0041, U+030A, U+0301 becomes U+00C5, U+0301 and then U+01FA.
  size_t length = 0;
  for (const QxWChar unit : units) {
    const std::optional<QxWChar> composite = length ? QxUnicodeCompose(units[length - 1], unit) : std::nullopt;
    if (composite)
      units[length - 1] = *composite;
    else
      units[length++] = unit;
  }
  units.Truncate(length);
  return true;
}

// RFC 3454, table C.8.
bool QxSaslPrepIsProhibited(QxWChar unit) {
  return unit == 0x0340 || unit == 0x0341 || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E) ||
         (unit >= 0x206A && unit <= 0x206F);
}

bool IsRightToLeft(QxWChar unit) {
  const BidiClass bidi_class = QxUnicodeGetBidiClass(unit);
  return bidi_class == BidiClass::R || bidi_class == BidiClass::AL;
}

bool IsLeftToRight(QxWChar unit) {
  return QxUnicodeGetBidiClass(unit) == BidiClass::L;
}

bool QxSaslPrepCheckText(std::span<const QxWChar> units) {
  if (units.empty() || std::ranges::any_of(units, QxSaslPrepIsProhibited))
    return false;
  // RFC 3454, section 6.
  return std::ranges::none_of(units, IsRightToLeft) ||
         (std::ranges::none_of(units, IsLeftToRight) && IsRightToLeft(units.front()) && IsRightToLeft(units.back()));
}

// Empty for a password that is refused.
CQX_ByteString QxSaslPrepToUtf8(CQX_WideStringView password) {
  HeapArray<QxWChar> units;
  if (!QxSaslPrepNormalize(password, units) || !QxSaslPrepCheckText(units))
    return {};
  return CQX_WideString(units.data(), units.size()).EncodeUTF8();
}

}  // namespace

bool QxSaslPrepPassword(CQX_WideStringView password, CQX_ByteString* prepared) {
  // The cut counts bytes, not characters, so it can fall inside a multi-byte sequence.
  const CQX_ByteString bytes = QxSaslPrepToUtf8(password).Left(kMaxPasswordBytes);
  if (bytes.IsEmpty())
    return false;
  *prepared = bytes;
  return true;
}
