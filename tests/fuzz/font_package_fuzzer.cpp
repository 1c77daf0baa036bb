/*
 * Opens the input as a data package, loads a CMap and a text map from it by name, and looks up the
 * same codes in both.
 */
#include "content/font/cmap/cmap.h"
#include "content/font/cmap/data_package.h"
#include "core/io/memory_stream.h"
#include "tests/support/test_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartDocumentLayer();
  const std::unique_ptr<CjkDataPackage> package = PDF_OpenDataPackage(QxCreateMemoryReader({data, size}));
  if (!package)
    return 0;
  VUZE_CMap cmap;
  cmap.LoadFromPackage(*package, "H");
  const std::optional<PackageRecord> texts = PDF_LoadPackageMap(*package, "C");
  // Visits 0, 1, 3, 7 and so on to 0xFFFF, 17 codes in all.
  for (uint32_t code = 0; code < 0x10000; code = code * 2 + 1) {
    cmap.CIDFromCode(code);
    if (texts)
      PDF_PackageMapEntry(*texts, code);
  }
  return 0;
}
