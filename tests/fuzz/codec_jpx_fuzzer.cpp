/*
 * Takes the input apart with CJPX_Planes and recodes it, then decodes it afresh through the module
 * and reads its rows twice. Bits of the input's size pick the options of both the module and the
 * decoder.
 */
#include <algorithm>

#include "codec/jpx/jpx_module.h"
#include "codec/jpx/jpx_planes.h"
#include "tests/fuzz/scanline_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kMaxSamples = 1 << 20;
  constexpr uint8_t kMap[] = {2, 1, 0};
  CCodec_JpxModule jpx;
  if (size & 4)
    jpx.SetOptions(100, 100);
  // The components strip by strip, painted in part and coded again with an entry added to a palette, and a row of
  // them in the same boxes.
  if (const std::unique_ptr<CJPX_Planes> planes = CJPX_Planes::Open({data, size})) {
    uint64_t samples = 0;
    for (const CJPX_Planes::Plane& plane : planes->Planes())
      samples += uint64_t{plane.width} * plane.height;
    if (samples <= kMaxSamples) {
      (void)planes->SetAddedPaletteEntries(std::vector(1, std::vector<int32_t>(planes->PaletteColumns().size())));
      (void)planes->Recode([](std::span<const CJPX_Planes::StripRows> strip) {
        for (const CJPX_Planes::StripRows& rows : strip)
          std::fill_n(rows.samples.begin(), rows.samples.size() / 2, 0);
      });
      (void)planes->EncodeRow(std::vector(2, std::vector<int32_t>(planes->Planes().size())));
    }
  }
  const auto decoder = jpx.CreateDecoder({data, size}, {(size & 1) != 0, (size & 2) != 0});
  if (!decoder)
    return 0;
  const JpxImageInfo info = jpx.GetImageInfo(*decoder).value();
  // A row has to hold the larger of the two counts: 10 pixels with 1 component but 3 output
  // components need 30 bytes.
  const size_t pitch = size_t{info.width} * std::max(info.components, info.output_components);
  // The limit shrinks with the scale factor: at a factor of 4 it is 262,144 bytes.
  if (pitch * info.height <= kMaxSamples / jpx.GetDownScaleFactor(*decoder))
    CheckScanlineRows(jpx.CreateScanlineDecoder(*decoder, pitch, std::span(kMap, size & 8 ? 3 : 0)).get());
  return 0;
}
