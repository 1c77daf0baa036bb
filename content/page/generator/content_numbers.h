#pragma once

#include "core/containers/text_buffer.h"
#include "core/geometry/precise_matrix.h"

// Numbers in generated content: no exponent, no trailing zeros, and never fewer digits than a matrix could make
// visible.
namespace content {

// The exponent of the leading decimal digit, held between -18 and 18.
int DecimalExponent(double value);
double RoundToDigits(double value, int fraction_digits);
// The short decimal number from which a float was read. Sums and differences of these are short too.
double Decimal(float value);
PreciseMatrix Decimal(const CQX_AffineMatrix& matrix);

CQX_ByteTextBuffer& AppendFixed(CQX_ByteTextBuffer& out, double value, int fraction_digits);
// Seven significant digits, of which at least three follow the point.
CQX_ByteTextBuffer& AppendNumber(CQX_ByteTextBuffer& out, float value);
// The number that AppendNumber writes for `value`, as readers read it.
double AppendedNumber(double value);
// The double that a reader makes of the shortest decimal for `value` when it adds up the digits after the point one by
// one, each weighted by a tenth taken to its place by multiplying on. Readers of double precision read content numbers
// so, which for many decimals of four digits or more is not the double nearest to them.
double ReadByDigits(double value);
// The operand of Tz for a horizontal scale given as a fraction: that of `120 Tz` is 120, where a float product would
// make it 120.00001.
inline float Percentage(float scale) {
  return static_cast<float>(Decimal(scale) * 100);
}
// Whether AppendNumber writes the number that Decimal gives for it, as it does for any float read from seven digits.
bool IsWrittenExactly(float value);
// "a b c d e f", with ten significant digits each.
// The number that AppendMatrix writes for a term, as readers read it.
double MatrixTerm(double term);
CQX_ByteTextBuffer& AppendMatrix(CQX_ByteTextBuffer& out, const PreciseMatrix& matrix);
inline CQX_ByteTextBuffer& AppendMatrix(CQX_ByteTextBuffer& out, const CQX_AffineMatrix& matrix) {
  return AppendMatrix(out, Decimal(matrix));
}

}  // namespace content
