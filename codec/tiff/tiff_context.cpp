/*
 * Opens a TIFF through libtiff and serves the library's reads, writes and seeks from the caller's
 * streams. Initialize hands over `this` as the client handle, which Self turns back into the
 * context inside the callbacks. The streams are addressed by absolute position, so position_ is
 * the file pointer that Read, Write and Seek share.
 */
#include "codec/tiff/tiff_context.h"

#include <cstdio>

namespace {

// As much as the largest bitmap takes. libtiff cannot be made to use the core heap.
constexpr tmsize_t kMaxAllocation = tmsize_t{1} << 30;
constexpr auto kSeekFailure = static_cast<toff_t>(-1);

CCodec_TiffContext& Self(thandle_t context) {
  return *static_cast<CCodec_TiffContext*>(context);
}

// The answer keeps the message from libtiff's global handlers.
int Discard(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

}  // namespace

bool CCodec_TiffContext::Initialize() {
  const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                 TIFFOpenOptionsFree);
  if (!options)
    return false;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Discard, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Discard, nullptr);
  const auto close = [](thandle_t) { return 0; };
  const auto size = [](thandle_t context) -> toff_t { return Self(context).FileSize(); };
  // Mode "a" keeps the frames that the stream already has. The callbacks run before this call
  // returns, and without mapping functions libtiff gets its data through Read.
  handle_.reset(TIFFClientOpenExt("Tiff Image", output_ ? "a" : "r", this, Read, Write, Seek, close, size, nullptr,
                                  nullptr, options.get()));
  return handle_ != nullptr;
}

tmsize_t CCodec_TiffContext::Read(thandle_t context, void* buffer, tmsize_t size) {
  CCodec_TiffContext& self = Self(context);
  // All or nothing: a block that cannot be read whole counts as 0 bytes and leaves position_ where
  // it was.
  if (size <= 0 || !self.input_.ReadBlock(buffer, self.position_, static_cast<size_t>(size)))
    return 0;
  self.position_ += size;
  return size;
}

tmsize_t CCodec_TiffContext::Write(thandle_t context, void* data, tmsize_t size) {
  CCodec_TiffContext& self = Self(context);
  if (size <= 0 || !self.output_ || !self.output_->WriteBlock(data, self.position_, static_cast<size_t>(size)))
    return 0;
  self.position_ += size;
  return size;
}

toff_t CCodec_TiffContext::Seek(thandle_t context, toff_t offset, int origin) {
  CCodec_TiffContext& self = Self(context);
  const toff_t target = origin == SEEK_SET   ? offset
                        : origin == SEEK_CUR ? self.position_ + offset
                        : origin == SEEK_END ? self.FileSize() - offset
                                             : kSeekFailure;
  // Offsets are unsigned, so a step back wraps: from position 10, an offset of -4 gives 6, while
  // -11 gives a huge target that fails here, as kSeekFailure itself does.
  if (target > (self.output_ ? UINT32_MAX : self.FileSize()))
    return kSeekFailure;
  self.position_ = static_cast<int64_t>(target);
  return target;
}
