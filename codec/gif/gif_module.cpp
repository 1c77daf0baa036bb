/*
 * Passes calls on to the decompressor it is handed, which keeps the input and the frames between
 * calls; the module adds only the ownership of contexts and the error text.
 */
#include "codec/gif/gif_module.h"

#include "codec/gif/gif_decompressor.h"

ICodec_GifModule::ContextPtr CCodec_GifModule::CreateContext(GifReceiver& receiver) {
  // The pointer is wrapped anew because a ContextPtr's deleter carries this module, which must
  // therefore outlive its contexts. For a null pointer the deleter is not run.
  return {QxTryMakeUnique<CCodec_GifDecompressor>(receiver, error_text_).release(), ContextDestroyer{this}};
}

void CCodec_GifModule::DestroyContext(CCodec_GifDecompressor* context) {
  delete context;
}

std::span<const uint8_t> CCodec_GifModule::GetRemainingInput(const CCodec_GifDecompressor& context) const {
  return context.RemainingInput();
}

void CCodec_GifModule::SetInput(CCodec_GifDecompressor& context, std::span<const uint8_t> block) {
  context.SetInput(block);
}

ProgressiveStatus CCodec_GifModule::ReadHeader(CCodec_GifDecompressor& context, GifHeader& header) {
  return context.ReadHeader(header);
}

ProgressiveStatus CCodec_GifModule::ScanFrames(CCodec_GifDecompressor& context, size_t& frame_count) {
  const ProgressiveStatus status = context.ScanFrames();
  // Set whatever the status, so callers must look at the status before they take the count as
  // final.
  frame_count = context.FrameCount();
  return status;
}

ProgressiveStatus CCodec_GifModule::DecodeFrame(CCodec_GifDecompressor& context, size_t frame,
                                                CQX_DIBAttribute* attribute) {
  const ProgressiveStatus status = context.DecodeFrame(frame);
  // After NeedInput or Error the attribute stays as the caller left it.
  if (status == ProgressiveStatus::Done && attribute)
    context.Describe(frame, *attribute);
  return status;
}

bool CCodec_GifModule::HasTransparency(const CCodec_GifDecompressor& context, size_t frame) const {
  return context.HasTransparency(frame);
}
