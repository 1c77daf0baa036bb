/*
 * Puts the decompressor behind the module's interface, so that callers hold contexts without
 * knowing the class. Contexts write to the module's error text by reference and are destroyed
 * through the module, which must therefore outlive them.
 */
#include "codec/bmp/bmp_module.h"

#include "codec/bmp/bmp_decompressor.h"

ICodec_BmpModule::ContextPtr CCodec_BmpModule::CreateContext(BmpReceiver& receiver) {
  return {QxTryMakeUnique<CCodec_BmpDecompressor>(receiver, error_text_).release(), ContextDestroyer{this}};
}

void CCodec_BmpModule::DestroyContext(CCodec_BmpDecompressor* context) {
  delete context;
}

std::span<const uint8_t> CCodec_BmpModule::GetRemainingInput(const CCodec_BmpDecompressor& context) const {
  return context.RemainingInput();
}

void CCodec_BmpModule::SetInput(CCodec_BmpDecompressor& context, std::span<const uint8_t> block) {
  context.SetInput(block);
}

ProgressiveStatus CCodec_BmpModule::ReadHeader(CCodec_BmpDecompressor& context, BmpHeader& header,
                                               CQX_DIBAttribute* attribute) {
  const ProgressiveStatus status = context.ReadHeader();
  // The caller's header stays untouched until the file's headers have been read in full.
  if (status == ProgressiveStatus::Done)
    context.Describe(header, attribute);
  return status;
}

ProgressiveStatus CCodec_BmpModule::DecodeImage(CCodec_BmpDecompressor& context) {
  return context.DecodeImage();
}
