/*
 * Sends each JPEG operation to the external provider when one is set, and otherwise to the
 * built-in decoder, Decompressor or encoder. EncodeToStream is the exception and always encodes
 * here. For decoding from pieces, Start hands out a context that the later calls cast back to its
 * real type and Finish destroys. The provider must therefore stay the same for as long as a
 * context lives.
 */
#include "codec/jpeg/jpeg_module.h"

#include "codec/growing_output.h"
#include "codec/jpeg/jpeg_decoder.h"
#include "codec/jpeg/jpeg_encoder.h"
#include "codec/jpeg/markers.h"
#include "core/io/stream.h"

namespace {

using jpeg::Decompressor;

// The row decoder of an external provider.
class ProvidedDecoder final : public CCodec_ScanlineDecoder {
 public:
  // The handle is made here, but a constructor cannot report failure, so Initialize does. The
  // other methods dereference the handle and may be called only once Initialize has returned true.
  ProvidedDecoder(ICodec_JpegProvider& provider, std::span<const uint8_t> source, const ScanlineFormat& format,
                  bool color_transform)
      : CCodec_ScanlineDecoder(format),
        provider_(provider),
        handle_(provider.CreateDecoder(source, format.width, format.height, format.components, color_transform)) {
    down_scale_ = 1;
  }
  ~ProvidedDecoder() override {
    if (handle_)
      provider_.DestroyDecoder(handle_);
  }

  [[nodiscard]] bool Initialize() const { return handle_ != nullptr; }
  uint32_t GetConsumedBytes() const override { return provider_.GetConsumedBytes(*handle_); }

 private:
  bool Rewind() override { return provider_.Rewind(*handle_); }
  std::span<const uint8_t> ReadNextLine() override { return provider_.ReadNextLine(*handle_); }
  void SetOutputSizeImpl(uint32_t width, uint32_t height) override { provider_.DownScale(*handle_, width, height); }

  ICodec_JpegProvider& provider_;
  JpegContext* const handle_;
};

// Valid only for a context from this module's own Start. JpegContext has no virtual functions, so
// a wrong type cannot be detected at run time.
Decompressor& BuiltIn(JpegContext& context) {
  return static_cast<Decompressor&>(context);
}

}  // namespace

std::unique_ptr<ICodec_ScanlineDecoder> CCodec_JpegModule::CreateDecoder(std::span<const uint8_t> source, int width,
                                                                         int height, int components,
                                                                         bool color_transform) {
  if (source.empty())
    return nullptr;
  const ScanlineFormat format = {width, height, components, BITS_IN_JSAMPLE};
  if (provider_)
    return CreateInitialized<ProvidedDecoder>(*provider_, source, format, color_transform);
  return CreateInitialized<CCodec_JpegDecoder>(source, format, color_transform);
}

std::optional<JpegImageInfo> CCodec_JpegModule::ReadImageInfo(std::span<const uint8_t> source, HeapBytes* icc_profile,
                                                              CQX_DIBAttribute* attribute) {
  if (provider_)
    return provider_->ReadImageInfo(source, icc_profile, attribute);
  Decompressor decompressor(Decompressor::Source::Whole);
  decompressor.Input(jpeg::SkipToStartOfImage(source));
  // Asks for the profile's markers only if the caller wants them. On failure the caller's profile
  // is left untouched.
  if (decompressor.ReadHeader(icc_profile != nullptr, attribute) != JpegHeaderStatus::Done)
    return std::nullopt;
  if (icc_profile)
    *icc_profile = decompressor.ReadIccProfile();
  // Replaces the author found by ReadHeader with one whose marker is long enough to hold it. Only
  // this path takes the step; decoding from pieces does not.
  if (attribute)
    jpeg::ConfirmAuthor(decompressor.Info(), *attribute);
  return decompressor.ImageInfo();
}

bool CCodec_JpegModule::EncodeToStream(const CQX_DIBSource& bitmap, IQX_FileWrite& stream,
                                       const JpegEncodeOptions& options) {
  const auto write = [&stream](std::span<const uint8_t> block) {
    return stream.WriteBlock(block.data(), block.size());
  };
  // A block the stream refuses stops the encoder, and the flush happens only after a complete
  // image.
  return jpeg::Encode(bitmap, options, write) && stream.Flush();
}

std::optional<HeapBytes> CCodec_JpegModule::EncodeToMemory(const CQX_DIBSource& bitmap,
                                                           const JpegEncodeOptions& options) {
  if (provider_)
    return provider_->EncodeToMemory(bitmap, options);
  GrowingOutput output(0);
  // A failed append ends the encoding, and what was gathered is dropped with `output`.
  if (!jpeg::Encode(bitmap, options, [&output](std::span<const uint8_t> block) { return output.Append(block); }))
    return std::nullopt;
  return output.Take();
}

JpegOperations::ContextPtr CCodec_JpegModule::Start() {
  if (provider_)
    return provider_->Start();
  auto decompressor = QxTryMakeUnique<Decompressor>(Decompressor::Source::Pieces);
  // Ownership passes to the returned pointer, whose deleter calls Finish on this module, so the
  // module must outlive the context. If creation failed, a null pointer is returned and the
  // unique_ptr frees what there was.
  return {decompressor && !decompressor->HasFailed() ? decompressor.release() : nullptr, ContextFinisher{this}};
}

void CCodec_JpegModule::Finish(JpegContext* context) {
  if (provider_)
    return provider_->Finish(context);
  // The cast is required: JpegContext has no virtual destructor, so deleting through it would not
  // destroy the Decompressor.
  delete static_cast<Decompressor*>(context);
}

void CCodec_JpegModule::Input(JpegContext& context, std::span<const uint8_t> data) {
  return provider_ ? provider_->Input(context, data) : BuiltIn(context).Input(data);
}

JpegHeaderStatus CCodec_JpegModule::ReadHeader(JpegContext& context, JpegImageInfo& info, CQX_DIBAttribute* attribute) {
  if (provider_)
    return provider_->ReadHeader(context, info, attribute);
  // Profile markers are not kept, as this path has no way to return a profile. `info` is written
  // only on Done, so it keeps its old values while more input is needed.
  const JpegHeaderStatus status = BuiltIn(context).ReadHeader(false, attribute);
  if (status == JpegHeaderStatus::Done)
    info = BuiltIn(context).ImageInfo();
  return status;
}

bool CCodec_JpegModule::StartScanline(JpegContext& context, int down_scale) {
  return provider_ ? provider_->StartScanline(context, down_scale) : BuiltIn(context).Start(down_scale);
}

bool CCodec_JpegModule::ReadScanline(JpegContext& context, std::span<uint8_t> row) {
  return provider_ ? provider_->ReadScanline(context, row) : BuiltIn(context).ReadRow(row);
}

std::span<const uint8_t> CCodec_JpegModule::GetAvailInput(JpegContext& context) {
  return provider_ ? provider_->GetAvailInput(context) : BuiltIn(context).UnreadInput();
}
