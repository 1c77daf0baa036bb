/*
 * Builds the codec modules together and hands them out only as a complete set. The constructor
 * leaves a null pointer where a module cannot be made, and Create looks for those afterwards,
 * dropping the whole registry if it finds one.
 */
#include "codec/module_registry.h"

#include "codec/bmp/bmp_module.h"
#include "codec/filters/ascii85_module.h"
#include "codec/filters/ascii_hex_module.h"
#include "codec/filters/basic_module.h"
#include "codec/filters/fax_module.h"
#include "codec/filters/flate_module.h"
#include "codec/gif/gif_module.h"
#include "codec/jbig2/jbig2_module.h"
#include "codec/jpeg/jpeg_module.h"
#include "codec/jpx/jpx_module.h"
#include "codec/png/png_module.h"
#include "codec/tiff/tiff_module.h"
#include "codec/webp/webp_module.h"
#include "color/lcms_icc_module.h"

std::unique_ptr<CCodec_ModuleRegistry> CCodec_ModuleRegistry::Create() {
  std::unique_ptr<CCodec_ModuleRegistry> registry = QxTryMakeUnique<CCodec_ModuleRegistry>();
  // Callers take a running library to have every codec, so a registry short of one is none.
  if (!registry || !registry->HasEveryModule())
    return nullptr;
  return registry;
}

// A new module needs a term here as well as its line in the constructor; without it, Create could
// pass a registry whose getter answers null.
bool CCodec_ModuleRegistry::HasEveryModule() const {
  return basic_ && ascii_hex_ && ascii85_ && fax_ && jpeg_ && jbig2_ && icc_ && flate_ && png_ && jpx_ && tiff_ &&
         webp_ && gif_ && bmp_;
}

CCodec_ModuleRegistry::CCodec_ModuleRegistry() {
  // A constructor has no result to report failure with, so a failed module stays null and the rest
  // are still tried.
  basic_ = QxTryMakeUnique<CCodec_BasicModule>();
  ascii_hex_ = QxTryMakeUnique<CCodec_ASCIIHexModule>();
  ascii85_ = QxTryMakeUnique<CCodec_ASCII85Module>();
  fax_ = QxTryMakeUnique<CCodec_FaxModule>();
  jpeg_ = QxTryMakeUnique<CCodec_JpegModule>();
  jbig2_ = QxTryMakeUnique<CCodec_Jbig2Module>();
  icc_ = QxTryMakeUnique<CCodec_IccModule>();
  flate_ = QxTryMakeUnique<CCodec_FlateModule>();
  png_ = QxTryMakeUnique<CCodec_PngModule>();
  jpx_ = QxTryMakeUnique<CCodec_JpxModule>();
  tiff_ = QxTryMakeUnique<CCodec_TiffModule>();
  webp_ = QxTryMakeUnique<CCodec_WebpModule>();
  gif_ = QxTryMakeUnique<CCodec_GifModule>();
  bmp_ = QxTryMakeUnique<CCodec_BmpModule>();
}

// Defined here because destroying the pointers needs the complete module types, which the header
// only declares.
CCodec_ModuleRegistry::~CCodec_ModuleRegistry() = default;
