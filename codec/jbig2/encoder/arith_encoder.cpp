/*
 * Codes the data of JBIG2 segments with the MQ arithmetic coder. Integers, symbol ids and bitmaps
 * are all reduced to calls of EncodeBit, which narrows the interval and adapts the context it is
 * given, while ByteOut moves finished bits to the output one byte late. EncodeSymbolTable fills
 * the symbol map from which EncodeTextRegion takes its ids, and both flush at the end; after the
 * smaller calls the caller has to flush.
 */
#include "codec/jbig2/encoder/arith_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "codec/jbig2/coding/generic_template.h"
#include "codec/jbig2/format.h"

namespace {

using enum jbig2::IntegerKind;
using Neighbourhood = jbig2::GenericNeighbourhood<0>;

// The limit also keeps std::abs away from INT32_MIN, which has no positive counterpart.
constexpr int32_t kMaxMagnitude = 2'000'000'000;

uint32_t Stretch(const Jbig2Bitmap& bitmap, int64_t x, int y) {
  return static_cast<uint32_t>(jbig2::PixelWindow(bitmap, x, y) >> Neighbourhood::kStretch);
}

// Row 0 never counts as a repeat, even when it is blank.
bool RepeatsRowAbove(const Jbig2Bitmap& bitmap, int y) {
  for (int64_t x = 0; x < bitmap.width; x += Neighbourhood::kStretch) {
    if (Stretch(bitmap, x, y) != Stretch(bitmap, x, y - 1))
      return false;
  }
  return y > 0;
}

}  // namespace

void Jbig2ArithEncoder::EncodeBit(JBig2ArithCtx& context, uint32_t bit) {
  const jbig2::ArithState state = jbig2::StateOf(context);
  const bool is_mps = bit == jbig2::MpsOf(context);
  // With an interval of 0x8000 and a qe of 0x5601, 0x29FF is left. That is the smaller part, so
  // the more probable symbol takes the lower 0x5601 instead.
  interval_ -= state.qe;
  // The more probable symbol gets the upper part of the interval, unless that has become the smaller one.
  if (is_mps == (interval_ >= state.qe))
    code_ += state.qe;
  else
    interval_ = state.qe;
  if (interval_ & jbig2::kIntervalTopBit)
    return;
  // A context moves on only when the interval has to be renormalised, not with every bit.
  context = is_mps ? state.after_mps : state.after_lps;
  do {
    interval_ <<= 1;
    code_ <<= 1;
    if (--bits_left_ == 0)
      ByteOut();
  } while (!(interval_ & jbig2::kIntervalTopBit));
}

void Jbig2ArithEncoder::ByteOut() {
  constexpr int kCarryPosition = 27;
  // A carry shows in bit 27 and goes into the held byte. A held 0xFF cannot take it, so the carry
  // stays in code_ and becomes the top bit of the next byte.
  if (held_byte_ != 0xFF && code_ >> kCarryPosition) {
    ++held_byte_;
    code_ &= (1u << kCarryPosition) - 1;
  }
  if (has_begun_)
    output_.AppendByte(held_byte_);
  has_begun_ = true;
  // The byte after 0xFF keeps its top bit free for a carry.
  bits_left_ = held_byte_ == 0xFF ? 7 : 8;
  // After 0xFF the shift is 20 and the byte takes bits 27 to 20, otherwise it is 19 and the byte
  // takes bits 26 to 19.
  const int shift = kCarryPosition - bits_left_;
  held_byte_ = static_cast<uint8_t>(code_ >> shift);
  code_ &= (1u << shift) - 1;
}

void Jbig2ArithEncoder::Flush() {
  constexpr uint8_t kEndMarker = 0xAC;
  // Any value from code_ up to but not including the limit names the same interval. The low bits
  // are filled with ones, and one step is taken back if that goes too far.
  const uint32_t limit = code_ + interval_;
  code_ |= 0xFFFF;
  if (code_ >= limit)
    code_ -= jbig2::kIntervalTopBit;
  for (int i = 0; i < 2; ++i) {
    code_ <<= bits_left_;
    ByteOut();
  }
  output_.AppendByte(held_byte_);
  // A last byte of 0xFF already serves as the first half of the end marker.
  if (held_byte_ != 0xFF)
    output_.AppendByte(0xFF);
  output_.AppendByte(kEndMarker);
}

void Jbig2ArithEncoder::EncodeInt(jbig2::IntegerKind kind, int32_t value) {
  if (value >= -kMaxMagnitude && value <= kMaxMagnitude)
    EncodeSignAndMagnitude(kind, value < 0, static_cast<uint32_t>(std::abs(value)));
}

// Out-of-band goes out as minus zero, which EncodeInt never produces because it calls only values
// below zero negative.
void Jbig2ArithEncoder::EncodeOOB(jbig2::IntegerKind kind) {
  EncodeSignAndMagnitude(kind, true, 0);
}

void Jbig2ArithEncoder::EncodeSignAndMagnitude(jbig2::IntegerKind kind, bool is_negative, uint32_t magnitude) {
  jbig2::IntegerContexts& contexts = integer_contexts_[static_cast<size_t>(kind)];
  uint32_t context = 1;
  const auto put = [&](uint32_t bit) {
    EncodeBit(contexts[context], bit);
    context = jbig2::NextIntegerContext(context, bit);
  };
  put(is_negative);
  size_t range = 0;
  // The prefix has a one for each range passed and a zero to stop; the last range needs no zero.
  // With the ranges of T.88, 6 becomes sign 0, prefix 10 and its distance 2 from 4 in four bits,
  // 0010.
  for (; range + 1 < jbig2::kIntegerRanges.size(); ++range) {
    const bool is_beyond = magnitude >= jbig2::kIntegerRanges[range + 1].start;
    put(is_beyond);
    if (!is_beyond)
      break;
  }
  const uint32_t distance = magnitude - jbig2::kIntegerRanges[range].start;
  for (int bit = jbig2::kIntegerRanges[range].bits; bit-- > 0;)
    put(distance >> bit & 1);
}

// Contexts of the right size are kept with what they have learnt, so the symbols of a dictionary
// share their statistics. After one failure every later call fails too.
bool Jbig2ArithEncoder::EnsureContexts(HeapArray<JBig2ArithCtx>& contexts, size_t count) {
  has_contexts_ = has_contexts_ && (contexts.size() == count || contexts.Allocate(count));
  return has_contexts_;
}

void Jbig2ArithEncoder::EncodeIAID(int code_length, uint32_t id) {
  if (!EnsureContexts(id_contexts_, size_t{1} << code_length))
    return;
  // The leading one tells prefixes of different lengths apart. Id 5 in three bits uses contexts 1,
  // 3 and 6, so 2^code_length contexts are enough.
  size_t context = 1;
  for (int position = code_length; position-- > 0;) {
    const uint32_t bit = id >> position & 1;
    EncodeBit(id_contexts_[context], bit);
    context = context << 1 | bit;
  }
}

void Jbig2ArithEncoder::EncodeGenericBitmap(const Jbig2Bitmap& bitmap, bool typical_prediction) {
  const jbig2::GenericTemplate& shape = jbig2::kGenericTemplates[0];
  if (!EnsureContexts(generic_contexts_, shape.ContextCount()))
    return;
  bool is_typical = false;
  for (int y = 0; y < bitmap.height; ++y) {
    if (typical_prediction) {
      const bool was_typical = std::exchange(is_typical, RepeatsRowAbove(bitmap, y));
      // Only a change is coded: rows that are new, repeated and repeated again send 0, 1, 0.
      EncodeBit(generic_contexts_[shape.typical_context], is_typical != was_typical);
    }
    if (!is_typical)
      EncodeGenericRow(bitmap, y);
  }
}

void Jbig2ArithEncoder::EncodeGenericRow(const Jbig2Bitmap& bitmap, int y) {
  Neighbourhood around;
  for (int left = bitmap.width; left > 0; left -= Neighbourhood::kStretch) {
    around.Load(bitmap, bitmap.width - left, y);
    uint32_t pixels = Stretch(bitmap, bitmap.width - left, y);
    for (int count = std::min(left, Neighbourhood::kStretch); count > 0; --count, pixels <<= 1) {
      // The context must be read before Advance takes in the pixel, since a decoder knows only the
      // earlier pixels at this point.
      EncodeBit(generic_contexts_[around.Context()], pixels >> 31);
      around.Advance(pixels >> 31);
    }
  }
}

void Jbig2ArithEncoder::EncodeSymbolTable(std::vector<jbig2::ClassTemplate> templates, jbig2::SymbolMap& symbols) {
  if (templates.empty())
    return;
  // Heights and widths are coded as differences from the symbol before, so equal heights must lie
  // together. The class settles ties.
  std::ranges::sort(templates, {}, [](const jbig2::ClassTemplate& symbol) {
    return std::tuple(symbol.bitmap.height, symbol.bitmap.width, symbol.symbol_class);
  });
  int height = 0;
  for (auto symbol = templates.begin(); symbol != templates.end();) {
    EncodeInt(IADH, symbol->bitmap.height - height);
    height = symbol->bitmap.height;
    for (int width = 0; symbol != templates.end() && symbol->bitmap.height == height; ++symbol) {
      EncodeInt(IADW, symbol->bitmap.width - width);
      width = symbol->bitmap.width;
      EncodeGenericBitmap(symbol->bitmap, false);
      // Ids go on from the symbols already in the map, in the order of coding.
      symbols.emplace(symbol->symbol_class, jbig2::CodedSymbol{static_cast<uint32_t>(symbols.size()), width});
    }
    EncodeOOB(IADW);
  }
  // Export flags are run lengths, starting with the symbols left out: none of them, then all.
  EncodeInt(IAEX, 0);
  EncodeInt(IAEX, static_cast<int32_t>(templates.size()));
  Flush();
}

void Jbig2ArithEncoder::EncodeTextRegion(const jbig2::SymbolMap& symbols, std::vector<jbig2::Component> components,
                                         int strip_size) {
  // Rounds down to a multiple of the strip size, which works only for powers of two: with strips
  // of 4, y = 13 gives 12.
  const auto strip_of = [&](const jbig2::Component& component) { return component.y & -strip_size; };
  std::ranges::stable_sort(
      components, {}, [&](const jbig2::Component& component) { return std::pair(strip_of(component), component.x); });
  EncodeInt(IADT, 0);
  int strip = 0;
  int first_s = 0;
  for (auto component = components.begin(); component != components.end();) {
    EncodeInt(IADT, (strip_of(*component) - strip) / strip_size);
    strip = strip_of(*component);
    // The first shape of a strip is placed relative to the first of the strip before, the others
    // relative to the right edge of their predecessor. After a symbol 5 wide at x = 10, s is 14,
    // and a next one at 17 is coded as 3.
    int s = std::exchange(first_s, component->x);
    for (auto kind = IAFS; component != components.end() && strip_of(*component) == strip; ++component, kind = IADS) {
      const jbig2::CodedSymbol& symbol = symbols.at(component->symbol_class);
      EncodeInt(kind, component->x - s);
      if (strip_size > 1)
        EncodeInt(IAIT, component->y - strip);
      EncodeIAID(Jbig2Log2Up(symbols.size()), symbol.id);
      s = component->x + symbol.width - 1;
    }
    EncodeOOB(IADS);
  }
  Flush();
}
