// Flate, LZW, the predictors, run-length and the ASCII codecs. The first bytes choose the parameters.

#include "codec/filters/ascii85_decoder.h"
#include "codec/filters/ascii85_module.h"
#include "codec/filters/ascii_hex_module.h"
#include "codec/filters/basic_module.h"
#include "codec/filters/flate_module.h"
#include "core/io/byte_reader.h"
#include "core/io/memory_stream.h"
#include "tests/fuzz/scanline_rows.h"

namespace {

// Results on arbitrary data are mostly discarded, since the decoders only have to survive it. Just
// the round trip at the end has a known answer.
void FuzzFlateAndLzw(std::span<const uint8_t> data, const PredictorParams& params, const ScanlineFormat& format) {
  CCodec_FlateModule flate;
  // A few bytes can inflate to a great many, so output stops at 1 MiB.
  flate.SetOutputLimit(1 << 20);
  for (const bool lzw : {false, true})
    flate.DecodeFlateOrLzw(lzw, data, format.height % 2, params, 0);
  CheckScanlineRows(flate.CreateDecoder(data, format, params).get());

  // Random bytes seldom inflate, so the predictors also get them deflated.
  CheckScanlineRows(flate.CreateDecoder(*flate.Encode(data), format, params).get());
  // Parameters the encoder refuses give no value and are skipped. If it accepts them, decoding
  // with the same ones must return the data exactly.
  if (const std::optional<HeapBytes> encoded = flate.EncodeWithPredictor(data, params)) {
    if (!std::ranges::equal(flate.DecodeFlateOrLzw(false, *encoded, true, params, 0)->bytes, data))
      std::abort();
  }
}

void FuzzTextAndRunLength(std::span<const uint8_t> data, const ScanlineFormat& format) {
  CheckScanlineRows(CCodec_ASCIIHexModule().CreateDecoder(data, format, false).get());
  CCodec_BasicModule basic;
  CheckScanlineRows(basic.CreateRunLengthDecoderFromMemory(data, format).get());
  CheckScanlineRows(basic.CreateRunLengthDecoder(*QxCreateMemoryReader(data), format).get());
  basic.RunLengthEncode(data);

  using enum Ascii85Decoder::OnStrayByte;
  for (const auto on_stray_byte : {Skip, End, Fail}) {
    Ascii85Decoder decoder(on_stray_byte);
    DecodeAll(decoder, data, 0);
  }
  // The decoder gets exactly what A85Encode wrote, so any difference is an error in one of the
  // two. Empty input is left out.
  if (!data.empty() && !std::ranges::equal(*CCodec_ASCII85Module().Decode(*basic.A85Encode(data)), data))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader({data, size});
  // The first eight bytes fill the two structs in order. The remainder of a signed byte keeps its
  // sign, so I8() % 6 runs from -5 to 5 and negative parameters are tried too.
  const PredictorParams params = {reader.U8() % 16, reader.I8() % 6, reader.I8() % 18, reader.I8()};
  const ScanlineFormat format = {reader.I8(), reader.I8(), reader.I8() % 6, reader.I8() % 18};
  FuzzFlateAndLzw(reader.Rest(), params, format);
  FuzzTextAndRunLength(reader.Rest(), format);
  return 0;
}
