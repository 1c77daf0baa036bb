/*
 * Connects callers to the PNG decoder, encoder and piecewise context, and turns streams, memory
 * and paths into what those need. The ways to create a decoder all end in OpenDecoder, and the
 * ways to encode in png::Encode. They share one error text, which each failure message overwrites,
 * and one pending ICC profile, which an encoding uses up whether it succeeds or not.
 */
#include "codec/png/png_module.h"

#include <utility>

#include "codec/growing_output.h"
#include "codec/png/png_context.h"
#include "codec/png/png_decoder.h"
#include "codec/png/png_encoder.h"
#include "core/io/file_stream.h"
#include "core/io/memory_stream.h"
#include "core/io/replacement_file.h"
#include "core/platform/native_path.h"

namespace {

constexpr char kOpenFailed[] = "File Open Failed!";

ICodec_PngModule::DecoderPtr OpenDecoder(PngErrorText& error_text, IQX_FileRead& stream,
                                         ReleasePtr<IQX_FileRead> owned_stream, CQX_DIBAttribute* attribute) {
  auto decoder = QxTryMakeUnique<CCodec_PngDecoder>(error_text, stream, std::move(owned_stream));
  // A decoder that fails to initialize is destroyed here, together with a stream it owns.
  return decoder && decoder->Initialize(attribute) ? std::move(decoder) : nullptr;
}

}  // namespace

ICodec_PngModule::DecoderPtr CCodec_PngModule::CreateDecoder(IQX_FileRead& stream, CQX_DIBAttribute* attribute) {
  return OpenDecoder(error_text_, stream, nullptr, attribute);
}

ICodec_PngModule::DecoderPtr CCodec_PngModule::CreateDecoder(ReleasePtr<IQX_FileRead> stream,
                                                             CQX_DIBAttribute* attribute) {
  // Taken before the move, which empties `stream`. A null stream gives a null decoder and no
  // message of its own.
  IQX_FileRead* const reader = stream.get();
  return reader ? OpenDecoder(error_text_, *reader, std::move(stream), attribute) : nullptr;
}

ICodec_PngModule::DecoderPtr CCodec_PngModule::CreateDecoderFromMemory(std::span<const uint8_t> data,
                                                                       CQX_DIBAttribute* attribute) {
  return CreateDecoder(QxCreateMemoryReader(data), attribute);
}

template <class Char>
ICodec_PngModule::DecoderPtr CCodec_PngModule::OpenPath(const Char* path, CQX_DIBAttribute* attribute) {
  ReleasePtr<IQX_FileRead> file = QxCreateFileRead(path);
  // No return is needed here: CreateDecoder answers null for the null file, and this message
  // stays.
  if (!file)
    png::Fail(error_text_, kOpenFailed);
  return CreateDecoder(std::move(file), attribute);
}

ICodec_PngModule::DecoderPtr CCodec_PngModule::CreateDecoderFromPath(const QxWChar* path, CQX_DIBAttribute* attribute) {
  return OpenPath(path, attribute);
}

ICodec_PngModule::DecoderPtr CCodec_PngModule::CreateDecoderFromPath(const char* path, CQX_DIBAttribute* attribute) {
  return OpenPath(path, attribute);
}

bool CCodec_PngModule::Encode(const CQX_DIBSource& bitmap, IQX_FileWrite& stream, const PngEncodeOptions& options) {
  const auto write = [&stream](std::span<const uint8_t> block) {
    return stream.WriteBlock(block.data(), block.size());
  };
  // The exchange empties pending_profile_ before the encoding starts, so a failed encoding cannot
  // pass its profile on to the next.
  return png::Encode(bitmap, options, std::exchange(pending_profile_, {}), write, error_text_) &&
         (stream.Flush() || png::Fail(error_text_, "Flush Error"));
}

std::optional<HeapBytes> CCodec_PngModule::EncodeToMemory(const CQX_DIBSource& bitmap,
                                                          const PngEncodeOptions& options) {
  GrowingOutput output(0);
  const auto append = [&output](std::span<const uint8_t> block) { return output.Append(block); };
  // On failure the bytes gathered so far are dropped with `output`.
  if (!png::Encode(bitmap, options, std::exchange(pending_profile_, {}), append, error_text_))
    return std::nullopt;
  return output.Take();
}

bool CCodec_PngModule::EncodeToFile(const CQX_DIBSource& bitmap, const QxWChar* path, const PngEncodeOptions& options) {
  ReplacementFile file(path);
  if (!file.Stream()) {
    // Encode is not reached on this path, so the profile has to be cleared here to hold for one
    // attempt only.
    pending_profile_ = {};
    return png::Fail(error_text_, kOpenFailed);
  }
  // Commit comes last, once all bytes are written and flushed, so an incomplete image never
  // replaces the file.
  return Encode(bitmap, *file.Stream(), options) && (file.Commit() || png::Fail(error_text_, kOpenFailed));
}

bool CCodec_PngModule::EncodeToFile(const CQX_DIBSource& bitmap, const char* path, const PngEncodeOptions& options) {
  return EncodeToFile(bitmap, ToWidePath(path).c_str(), options);
}

bool CCodec_PngModule::SetIccProfile(std::span<const uint8_t> profile) {
  // A profile set earlier stays pending in this case.
  if (profile.empty())
    return false;
  pending_profile_ = profile;
  return true;
}

ICodec_PngModule::ContextPtr CCodec_PngModule::Start(PngReceiver& receiver) {
  auto context = QxTryMakeUnique<PngContext>(error_text_, receiver);
  // A context that has failed is still owned by `context` and deleted on return. The finisher
  // keeps a pointer to this module, so the module must outlive the result.
  return {context && !context->HasFailed() ? context.release() : nullptr, ContextFinisher{this}};
}

void CCodec_PngModule::Finish(PngContext* context) {
  // Deleted here because PngContext is a complete type in this file, while the public header only
  // declares its name.
  delete context;
}

bool CCodec_PngModule::Input(PngContext& context, std::span<const uint8_t> data, CQX_DIBAttribute* attribute) {
  return context.Input(data, attribute);
}

void CCodec_PngModule::SetApplyGamma(PngContext& context, bool apply) {
  context.SetApplyGamma(apply);
}
