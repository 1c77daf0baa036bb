/*
 * Expands a printf-style format into byte or UTF-16 text. FormatText builds a Formatter, whose Run
 * copies literal text and calls Convert after a "%"; Convert reads flags, width, precision, size
 * and type in that order into a Conversion. PutArgument then picks a printer by type, which takes
 * the next value from the argument list, so a value read with the wrong size would put the later
 * ones out of step. Output gathers in one buffer, and lack of memory is tested once, when Run
 * ends.
 */
#include "core/text/formatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/containers/byte_buffer.h"

namespace {

// Low enough that ReadField cannot overflow an int: a value that passes the check is at most
// 131,072, and one more digit makes it at most 1,310,729.
constexpr int kMaxField = 0x20000;
constexpr int kDefaultFloatPrecision = 6;

enum class ArgumentSize { Default, Char, Short, Long, Int64, LongDouble };

// Longer prefixes come before those that they start with.
constexpr std::pair<std::string_view, ArgumentSize> kSizePrefixes[] = {
    {"hh", ArgumentSize::Char},     {"h", ArgumentSize::Short},  {"ll", ArgumentSize::Int64},
    {"l", ArgumentSize::Long},      {"w", ArgumentSize::Long},   {"I64", ArgumentSize::Int64},
    {"I32", ArgumentSize::Default}, {"I", ArgumentSize::Int64},  {"z", ArgumentSize::Int64},
    {"j", ArgumentSize::Int64},     {"t", ArgumentSize::Int64},  {"L", ArgumentSize::LongDouble},
    {"F", ArgumentSize::Default},   {"N", ArgumentSize::Default}};

// What stands between the "%" and the end of a conversion.
struct Conversion {
  bool left = false;
  bool zero_padded = false;
  bool alternate = false;
  CQX_ByteStringView positive_sign;
  int width = 0;
  // Empty when none was given, which is not the same as 0: for the value 0, "%d" prints "0" and
  // "%.0d" prints nothing.
  std::optional<int> precision;
  ArgumentSize size = ArgumentSize::Default;
  char type = 0;
};

CQX_ByteString FloatDigits(double value, std::chars_format style, std::optional<int> precision) {
  // The 309 digits of the largest double, its point, or an exponent.
  constexpr int kRoomBesideFraction = 320;
  const int room = precision.value_or(0) + kRoomBesideFraction;
  CQX_ByteString digits;
  if (char* out = digits.GetBuffer(room)) {
    const char* end = precision ? std::to_chars(out, out + room, value, style, *precision).ptr
                                : std::to_chars(out, out + room, value, style).ptr;
    digits.ReleaseBuffer(static_cast<int>(end - out));
  }
  return digits;
}

// "%#g", which keeps its trailing zeros (ISO/IEC 9899, 7.21.6.1).
CQX_ByteString AlternateGeneralDigits(double value, int significant) {
  const CQX_ByteString scientific = FloatDigits(value, std::chars_format::scientific, significant - 1);
  // Taken from the rounded text, so that a carry into a new digit counts: 999999.7 to six digits
  // is "1.00000e+06", with exponent 6 rather than 5.
  const int exponent = scientific.AsView().Mid(scientific.Find('e') + 1).ToInteger();
  if (exponent < -4 || exponent >= significant)
    return scientific;
  // 1234.5 to six digits has exponent 3, so 6 - 1 - 3 = 2 decimals give "1234.50".
  return FloatDigits(value, std::chars_format::fixed, significant - 1 - exponent);
}

CQX_ByteString FloatBody(double magnitude, const Conversion& conversion) {
  if (!std::isfinite(magnitude))
    return std::isnan(magnitude) ? "nan" : "inf";
  const int precision = conversion.precision.value_or(kDefaultFloatPrecision);
  const char type = ToAsciiLower(conversion.type);
  CQX_ByteString body;
  if (type == 'a')
    body = FloatDigits(magnitude, std::chars_format::hex, conversion.precision);
  else if (type != 'g')
    body = FloatDigits(magnitude, type == 'f' ? std::chars_format::fixed : std::chars_format::scientific, precision);
  else if (conversion.alternate)
    body = AlternateGeneralDigits(magnitude, std::max(precision, 1));
  else
    body = FloatDigits(magnitude, std::chars_format::general, std::max(precision, 1));
  if (conversion.alternate && body.Find('.') < 0) {
    // The point goes before the exponent, or at the end without one: "3e+00" becomes "3.e+00" and
    // "3" becomes "3.". In hex an "e" is a digit, so "p" is looked for.
    const int exponent = body.Find(type == 'a' ? 'p' : 'e');
    body.Insert(exponent < 0 ? body.GetLength() : exponent, '.');
  }
  return body;
}

// Prints into a buffer of its own, so that the string that will receive the result may be among the arguments.
template <class Char>
class Formatter {
 public:
  using View = BasicStringView<Char>;

  // The copy leaves the caller's list where it stood, and needs the va_end in the destructor.
  Formatter(const Char* format, va_list arguments) : format_(format) { va_copy(arguments_, arguments); }
  ~Formatter() { va_end(arguments_); }

  View Run() {
    while (!format_.empty()) {
      const View literal = format_.substr(0, format_.find('%'));
      Put(literal);
      format_.remove_prefix(literal.size());
      // When Convert answers false, the buffer holds only the error text, and the loop must stop
      // before anything is added to it.
      if (Take("%") && !Convert())
        break;
    }
    if (!out_.Ok())
      return {};
    return View(reinterpret_cast<const Char*>(out_.data()), out_.size() / sizeof(Char)).UpToTerminator();
  }

 private:
  static constexpr bool kIsWide = std::same_as<Char, QxWChar>;

  bool Take(std::string_view wanted) {
    const bool found = std::ranges::equal(format_.substr(0, wanted.size()), wanted);
    if (found)
      format_.remove_prefix(wanted.size());
    return found;
  }

  // Flags may repeat and come in any order. A "+" beats a space on either side, so "%+ d" and "%
  // +d" both print 5 as "+5".
  void ReadFlags(Conversion& conversion) {
    for (;;) {
      if (Take("-"))
        conversion.left = true;
      else if (Take("0"))
        conversion.zero_padded = true;
      else if (Take("#"))
        conversion.alternate = true;
      else if (Take("+"))
        conversion.positive_sign = "+";
      else if (Take(" "))
        conversion.positive_sign = conversion.positive_sign.empty() ? " " : conversion.positive_sign;
      else
        return;
    }
  }

  // A width or precision; nothing when it is out of range.
  std::optional<int> ReadField() {
    int value = 0;
    if (Take("*"))
      value = va_arg(arguments_, int);
    // Without a digit the value stays 0, so "%.f" has a precision of 0.
    for (; value >= 0 && value <= kMaxField && IsAsciiDigit(format_.GetAt(0)); format_.remove_prefix(1))
      value = value * 10 + (format_.front() - '0');
    return value >= 0 && value <= kMaxField ? std::optional(value) : std::nullopt;
  }

  ArgumentSize ReadSize() {
    for (const auto& [prefix, size] : kSizePrefixes) {
      if (Take(prefix))
        return size;
    }
    return ArgumentSize::Default;
  }

  // False when the result has been replaced by an error text.
  bool Convert() {
    Conversion conversion;
    ReadFlags(conversion);
    const std::optional<int> width = ReadField();
    if (!width)
      return Abandon("Bad width");
    conversion.width = *width;
    if (Take(".") && !(conversion.precision = ReadField()))
      return Abandon("Bad precision");
    conversion.size = ReadSize();
    const View type = format_.Left(1);
    format_.remove_prefix(type.size());
    // Units above 127 are no type. Cut to a char, U+0164 would otherwise pass for "d" (0x64). The
    // plus makes the unit an integer, as in_range does not accept character types.
    conversion.type = std::in_range<int8_t>(+type.GetAt(0)) ? static_cast<char>(type.GetAt(0)) : '\0';
    // A character that is no conversion is printed bare, so "%5%" gives "%" without padding. When
    // the format ends after the "%", the type is empty and nothing is printed.
    if (!PutArgument(conversion))
      Put(type);
    return true;
  }

  bool Abandon(CQX_ByteStringView message) {
    out_.Clear();
    PutAscii(message, false);
    return false;
  }

  // False for a character that is no conversion, such as the second of "%%".
  bool PutArgument(const Conversion& conversion) {
    // "%p" becomes an "%X" with two digits for each byte of a pointer: where pointers have 8
    // bytes, 0x1234 prints as "0000000000001234". "%n" still has to take its argument, or the next
    // conversion would read it.
    const auto is_one_of = [&](std::string_view types) { return types.find(conversion.type) != types.npos; };
    if (is_one_of("diouxX"))
      PutInteger(conversion);
    else if (is_one_of("sScC"))
      TakesWideText(conversion) ? PutTextArgument<QxWChar>(conversion) : PutTextArgument<char>(conversion);
    else if (is_one_of("feEgGaA"))
      PutFloat(conversion);
    else if (conversion.type == 'p')
      PutInteger({.left = conversion.left,
                  .positive_sign = {},
                  .width = conversion.width,
                  .precision = 2 * sizeof(void*),
                  .size = ArgumentSize::Int64,
                  .type = 'X'});
    else if (conversion.type == 'n')
      static_cast<void>(va_arg(arguments_, void*));
    else
      return false;
    return true;
  }

  // "h" and "l" decide by themselves. Otherwise lower case means the format's own kind: in a byte
  // format kIsWide is false, so "%s" answers false and "%S" true.
  static bool TakesWideText(const Conversion& conversion) {
    if (conversion.size == ArgumentSize::Short || conversion.size == ArgumentSize::Long)
      return conversion.size == ArgumentSize::Long;
    return kIsWide == IsAsciiLower(conversion.type);
  }

  // Sign-extended or not, as the conversion asks.
  uint64_t NextInteger(ArgumentSize size, bool is_signed) {
    // A direct cast to 64 bits repeats the sign bit, while a detour through the unsigned type of
    // the same width fills up with zeros: an int8_t of -1 stays -1 for "%hhd" and becomes 255 for
    // "%hhu".
    const auto extend = [is_signed]<class T>(T value) {
      return is_signed ? static_cast<uint64_t>(value) : static_cast<std::make_unsigned_t<T>>(value);
    };
    switch (size) {
      case ArgumentSize::Char:
        // Types narrower than int are promoted when passed through "...", so they are read as int
        // and cut down here.
        return extend(static_cast<int8_t>(va_arg(arguments_, int)));
      case ArgumentSize::Short:
        return extend(static_cast<int16_t>(va_arg(arguments_, int)));
      case ArgumentSize::Long:
        return extend(va_arg(arguments_, long));
      case ArgumentSize::Int64:
        return extend(va_arg(arguments_, int64_t));
      default:
        return extend(va_arg(arguments_, int));
    }
  }

  void PutInteger(Conversion conversion) {
    const bool is_signed = conversion.type == 'd' || conversion.type == 'i';
    const int radix = conversion.type == 'o' ? 8 : ToAsciiLower(conversion.type) == 'x' ? 16 : 10;
    const uint64_t bits = NextInteger(conversion.size, is_signed);
    const bool negative = is_signed && static_cast<int64_t>(bits) < 0;
    char buffer[kNumberTextSize];
    // Zero gives no digits at all; the default precision of 1 then supplies its "0". Negating the
    // unsigned bits also works for the smallest int64_t, whose magnitude has no signed
    // counterpart.
    const char* end = bits ? std::to_chars(buffer, std::end(buffer), negative ? -bits : bits, radix).ptr : buffer;
    const CQX_ByteStringView digits(buffer, end - buffer);

    const bool needs_leading_zero = conversion.alternate && radix == 8;
    // Never below 0. "%#o" of 8 has the digits "10", and max(1 - 2, 1) = 1 zero makes it "010";
    // for 0 the single zero is the whole number.
    const int zeros = std::max<int>(conversion.precision.value_or(1) - digits.GetLength(), needs_leading_zero);
    CQX_ByteStringView prefix = conversion.alternate && radix == 16 && bits ? "0x" : "";
    if (is_signed)
      prefix = negative ? "-" : conversion.positive_sign;
    // A precision turns the "0" flag off: "%05.2d" of 7 is three spaces and "07".
    conversion.zero_padded &= !conversion.precision;
    PutNumber(conversion, prefix, zeros, digits);
  }

  void PutFloat(Conversion conversion) {
    const double value = conversion.size == ArgumentSize::LongDouble
                             ? static_cast<double>(va_arg(arguments_, long double))
                             : va_arg(arguments_, double);
    const bool is_hex = ToAsciiLower(conversion.type) == 'a' && std::isfinite(value);
    // signbit also sees the minus of -0.0, which a comparison with 0 would miss.
    const CQX_ByteString prefix(std::signbit(value) ? "-" : conversion.positive_sign, is_hex ? "0x" : "");
    conversion.zero_padded &= std::isfinite(value);
    PutNumber(conversion, prefix, 0, FloatBody(std::fabs(value), conversion));
  }

  // Padding zeros stand between the prefix and the digits: "%06d" of -42 gets 6 - 1 - 2 = 3 of
  // them and prints "-00042". The field then has its full width, so PutPadded adds no spaces. The
  // "-" flag overrides "0".
  void PutNumber(const Conversion& conversion, CQX_ByteStringView prefix, int zeros, CQX_ByteStringView digits) {
    if (conversion.zero_padded && !conversion.left)
      zeros = std::max(zeros, conversion.width - prefix.GetLength() - digits.GetLength());
    PutPadded(conversion, prefix.GetLength() + zeros + digits.GetLength(), [&] {
      PutAscii(prefix, IsAsciiUpper(conversion.type));
      Repeat('0', zeros);
      PutAscii(digits, IsAsciiUpper(conversion.type));
    });
  }

  template <class Source>
  void PutTextArgument(const Conversion& conversion) {
    if (ToAsciiLower(conversion.type) == 'c') {
      const auto unit = static_cast<Source>(va_arg(arguments_, int));
      return PutText(conversion, &unit, 1);
    }
    const Source* text = va_arg(arguments_, const Source*);
    // No length equals -1, so without a precision only the terminator ends the text.
    const int limit = conversion.precision.value_or(-1);
    // The precision applies here too: "%.3s" prints a null text as "(nu".
    if (!text)
      return PutText(conversion, "(null)", BoundedLength("(null)", limit));
    PutText(conversion, text, BoundedLength(text, limit));
  }

  // A text with a precision need not be terminated.
  static int BoundedLength(const auto* text, int limit) {
    int length = 0;
    while (length != limit && text[length])
      ++length;
    return length;
  }

  // The precision has already cut the source text, whereas the width counts units after
  // conversion, when the length may differ.
  template <class Source>
  void PutText(const Conversion& conversion, const Source* text, int length) {
    const auto put = [&](View view) { PutPadded(conversion, view.GetLength(), [&] { Put(view); }); };
    if constexpr (std::same_as<Source, Char>)
      put(View(text, length));
    else if constexpr (kIsWide)
      put(CQX_WideString::FromCodePageText(text, length));
    else
      put(CQX_ByteString::FromWideText(text, length));
  }

  // A width never shortens a field, because Repeat ignores a negative count.
  void PutPadded(const Conversion& conversion, int length, auto put_field) {
    if (!conversion.left)
      Repeat(' ', conversion.width - length);
    put_field();
    if (conversion.left)
      Repeat(' ', conversion.width - length);
  }

  void PutAscii(CQX_ByteStringView text, bool upper_case) {
    for (const char c : text)
      Repeat(static_cast<Char>(upper_case ? ToAsciiUpper(c) : c), 1);
  }

  void Repeat(Char unit, int count) {
    // Kept as an offset, and data() is asked again after the append, so the fill is right even if
    // the buffer has moved.
    const size_t start = out_.size();
    if (count > 0 && out_.AppendBlock(nullptr, count * sizeof(Char)))
      std::fill_n(reinterpret_cast<Char*>(out_.data() + start), count, unit);
  }

  void Put(View text) { out_.AppendBlock(text.data(), text.size() * sizeof(Char)); }

  View format_;
  va_list arguments_;
  CQX_ByteBuffer out_;
};

}  // namespace

// The Formatter lives until the returned string has copied the view that Run gives into its
// buffer.
CQX_ByteString FormatText(const char* format, va_list arguments) {
  return Formatter<char>(format, arguments).Run();
}

CQX_WideString FormatText(const QxWChar* format, va_list arguments) {
  return Formatter<QxWChar>(format, arguments).Run();
}

int QxSnprintf(char* buffer, size_t size, const char* format, ...) {
  if (!buffer || size == 0)
    return -1;
  va_list arguments;
  va_start(arguments, format);
  const CQX_ByteString text = FormatText(format, arguments);
  va_end(arguments);
  // With a size of 4, "abcd" is stored as "abc" and answers -1, while "abc" fits and answers 3.
  buffer[text.AsView().copy(buffer, size - 1)] = '\0';
  return text.size() < size ? text.GetLength() : -1;
}
