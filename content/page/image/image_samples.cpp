/*
 * Chooses how an image's data is decoded and hands out the stored samples by row. CreateDecoder
 * comes first: it settles on a row decoder, a buffer for the whole image or the loaded data
 * itself, and may correct layout_ from what the data states. ContinueDecode then fills the
 * whole-image buffer, which JBIG2 and some JPEG 2000 data use, in steps if paused. GetRow reads
 * from whichever of the three was set up and gives null where data is short.
 */
#include "content/page/image/image_samples.h"

#include <algorithm>

#include "codec/filters/ascii_hex_module.h"
#include "codec/filters/basic_module.h"
#include "codec/jpeg/jpeg_module.h"
#include "codec/module_registry.h"
#include "content/page/image/streaming_readers.h"
#include "document/document.h"
#include "document/filters/filter_list.h"
#include "document/module_manager.h"
#include "graphics/bitmap/dib_bitmap.h"

namespace {

bool IsValidDepth(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// Null when the library lacks it.
template <class Module>
Module* FindCodec(Module* (CCodec_ModuleRegistry::*get)() const) {
  const CCodec_ModuleRegistry* codecs = VUZE_ModuleManager::Get()->GetCodecModule();
  return codecs ? (codecs->*get)() : nullptr;
}

bool IsRunLengthInFile(const VUZE_Stream& stream) {
  const CQX_ByteStringView filter = stream.GetDict()->GetStringView("Filter");
  return !stream.IsInMemory() && PDF_IdentifyFilter(filter).kind == FilterKind::RunLength;
}

}  // namespace

// The depth is tested after opening because JPEG, JBIG2 and some fax data replace the dictionary's
// value, which then need not be valid.
bool ImageSamples::CreateDecoder() {
  if (!(IsRunLengthInFile(stream_) ? OpenFileView() : OpenData()) || !IsValidDepth(layout_.bits))
    step_ = LoadStep::Failed;
  return step_ != LoadStep::Failed;
}

bool ImageSamples::OpenData() {
  const uint32_t estimate = CQX_CheckedUInt32(CheckedSize(RowSize()) * layout_.height).ValueOr(0);
  const bool decoded = reader_.LoadAllData(&stream_, /*raw=*/false, estimate, /*image=*/true);
  const std::span<const uint8_t> data = reader_.Span();
  if (data.empty())
    return false;
  if (!decoded)
    return OpenFilterChain();

  const CQX_ByteStringView filter = reader_.GetImageFilter();
  const ScanlineFormat format = layout_.RowFormat();
  switch (PDF_IdentifyFilter(filter).kind) {
    case FilterKind::Jpeg:
      return OpenJpeg();
    case FilterKind::Fax:
      return OpenFax();
    case FilterKind::Flate:
      return Adopt(PDF_CreateFlateDecoder(data, format.width, format.height, format.components,
                                          format.bits_per_component, reader_.GetImageParams()));
    case FilterKind::AsciiHex: {
      ICodec_ASCIIHexModule* module = FindCodec(&CCodec_ModuleRegistry::GetASCIIHexModule);
      return module && Adopt(module->CreateDecoder(data, format, /*color_transformed=*/false));
    }
    case FilterKind::RunLength: {
      ICodec_BasicModule* module = FindCodec(&CCodec_ModuleRegistry::GetBasicModule);
      return module && Adopt(module->CreateRunLengthDecoderFromMemory(data, format));
    }
    default:
      // Plain samples need no decoder. A row size of 0 is refused, since GetRow would then take
      // any row for complete.
      return filter.empty()            ? RowSize() > 0
             : filter == "JBIG2Decode" ? OpenJbig2()
                                       : filter == "JPXDecode" && OpenJpx();
  }
}

bool ImageSamples::OpenFileView() {
  ICodec_BasicModule* module = FindCodec(&CCodec_ModuleRegistry::GetBasicModule);
  // Kept in a member, so that it outlasts this call along with the decoder that is given it.
  file_view_.reset(QxTryMakeUnique<VUZE_FilebasedStreamFilter>(stream_).release());
  return module && file_view_ && !file_view_->IsEOF() &&
         Adopt(module->CreateRunLengthDecoder(*file_view_, layout_.RowFormat()));
}

// For data that cannot be decoded in one piece.
bool ImageSamples::OpenFilterChain() {
  // The chain would pass over such a filter, and its input be taken for samples.
  const FilterList filters = PDF_GetFilterList(*stream_.GetDict()).value_or(FilterList());
  return std::ranges::find(filters, FilterKind::Other, &FilterEntry::kind) == filters.end() &&
         Adopt(CreateInitialized<VUZE_StreamFilterScanlineDecoder>(stream_, layout_.RowFormat()));
}

bool ImageSamples::OpenFax() {
  // Deeper samples can be coded as a bilevel image with a column for each bit.
  const int columns = PDF_ReadFaxParams(reader_.GetImageParams()).columns;
  // A width of 100 with 3 components of 8 bits makes 2400 bits a row. If the fax data has 2400
  // columns, the layout stays and each row is read as those samples; with any other count the
  // image is taken as one component of one bit.
  if (int64_t{layout_.width} * layout_.components * std::clamp(layout_.bits, 0, 16) != columns) {
    layout_.components = 1;
    layout_.SetDepth(1);
  }
  return Adopt(PDF_CreateFaxDecoder(reader_.Span(), layout_.width, layout_.height, 1, reader_.GetImageParams()));
}

bool ImageSamples::OpenJpeg() {
  ICodec_JpegModule* module = FindCodec(&CCodec_ModuleRegistry::GetJpegModule);
  if (!module)
    return false;
  // Reads layout_ anew at each call, so the second try uses the size and components taken from the
  // header.
  const auto create = [&] {
    return module->CreateDecoder(reader_.Span(), layout_.width, layout_.height, layout_.components,
                                 PDF_ReadColorTransform(reader_.GetImageParams(), layout_.components));
  };
  std::unique_ptr<ICodec_ScanlineDecoder> decoder = create();
  if (!decoder || decoder->GetComponentCount() != layout_.components) {
    const std::optional<JpegImageInfo> header = module->ReadImageInfo(reader_.Span());
    // A different component count no longer matches the colour space, so a device space must
    // replace it or the load fails.
    if (!header || (header->components != layout_.components && !layout_.UseDeviceSpace(header->components)))
      return false;
    layout_.width = header->width;
    layout_.height = header->height;
    decoder = create();
  }
  layout_.SetDepth(8);
  return Adopt(std::move(decoder));
}

bool ImageSamples::OpenJbig2() {
  layout_.components = 1;
  layout_.SetDepth(1);
  return AllocateWholeImage();
}

bool ImageSamples::OpenJpx() {
  jpx_ = JpxSamples::Open(reader_.Span(), *stream_.GetDict(), layout_);
  if (!jpx_)
    return false;
  // Indexes of fewer than 8 bits are decoded into one buffer, which must exist before
  // StartJpxBitmap is given its span; other images get a row decoder.
  if (layout_.space && layout_.space->family() == ColorFamily::Indexed && layout_.value_bits < 8)
    return AllocateWholeImage() && jpx_->StartJpxBitmap(whole_image_.Span(), whole_image_pitch_);
  decoder_ = jpx_->CreateRowDecoder();
  return decoder_ != nullptr;
}

bool ImageSamples::Adopt(std::unique_ptr<ICodec_ScanlineDecoder> decoder) {
  if (!decoder)
    return false;
  decoder_ = std::move(decoder);
  const ScanlineFormat row = {decoder_->GetWidth(), 1, decoder_->GetComponentCount(), decoder_->GetBitsPerComponent()};
  // Compares bytes, not pixels: a layout of 100 pixels with 3 components of 8 bits needs 300, so a
  // decoder that gives 100 one-byte samples is refused, while 2400 one-bit columns are enough.
  return RowSize() > 0 && row.RowSize().ValueOr(0) >= RowSize();
}

bool ImageSamples::AllocateWholeImage() {
  step_ = LoadStep::ToBeContinued;
  whole_image_pitch_ = layout_.RowFormat().AlignedPitch().ValueOr(0);
  const size_t size = (CheckedSize(whole_image_pitch_) * layout_.height).ValueOr(0);
  // An overflow in the pitch or the size ends as 0 and is refused. CreateDecoder then turns
  // ToBeContinued into Failed.
  return size > 0 && size <= CQX_DIBitmap::kMaxBufferSize && whole_image_.Allocate(size);
}

LoadStep ImageSamples::ContinueDecode(IQX_Pause* pause) {
  if (IsPending())
    step_ = jpx_ ? jpx_->ContinueJpx(pause) : ContinueJbig2(pause);
  if (!IsPending())
    jbig2_.reset();
  return step_;
}

LoadStep ImageSamples::ContinueJbig2(IQX_Pause* pause) {
  ICodec_Jbig2Module* module = VUZE_ModuleManager::Get()->GetJbig2Module();
  const VUZE_Dictionary* params = reader_.GetImageParams();
  const VUZE_Stream* globals = params ? params->GetStream("JBIG2Globals") : nullptr;
  Jbig2Progress progress = Jbig2Progress::Failed;
  // A context exists from the second step on. The first step fails if globals are named but cannot
  // be loaded; without them it goes ahead.
  if (jbig2_) {
    progress = module->ContinueDecode(jbig2_.get(), pause);
  } else if (module && (!globals || jbig2_globals_.LoadAllData(globals))) {
    jbig2_ = module->CreateDecodeContext();
    progress =
        module->StartDecodeEmbedded(jbig2_.get(), document_.Jbig2SymbolCache(),
                                    {reader_.Span(), jbig2_globals_.Span(), globals ? globals->GetObjNum() : 0},
                                    {layout_.width, layout_.height, whole_image_pitch_, whole_image_.Span()}, pause);
  }
  return progress == Jbig2Progress::Finished ? LoadStep::Done
         : progress == Jbig2Progress::Paused ? LoadStep::ToBeContinued
                                             : LoadStep::Failed;
}

const uint8_t* ImageSamples::GetRow(int line) {
  const size_t size = RowSize();
  std::span<const uint8_t> row;
  if (decoder_) {
    row = decoder_->GetScanline(line);
  } else if (step_ == LoadStep::Done) {
    const std::span<const uint8_t> rows = whole_image_.empty() ? reader_.Span() : whole_image_.Span();
    row = rows.subspan(std::min(rows.size(), line * (whole_image_.empty() ? size : whole_image_pitch_)));
  }
  if (row.size() < size) {
    lacked_rows_ = true;
    return nullptr;
  }
  return jpx_ ? jpx_->Normalize(row.first(size)) : row.data();
}

const uint8_t* ImageSamples::GetBuffer(size_t pitch) const {
  // JPEG 2000 rows are left out because GetRow normalizes them one by one, which a bare buffer
  // would skip.
  return step_ == LoadStep::Done && !jpx_ && pitch == whole_image_pitch_ ? whole_image_.data() : nullptr;
}

void ImageSamples::SetOutputSize(int width, int height) {
  if (!decoder_)
    return;
  const VUZE_Dictionary& dict = *stream_.GetDict();
  decoder_->SetOutputSize(width, height, dict.GetInteger("Width"), dict.GetInteger("Height"));
  if (decoder_->GetDecoderParam() > 1) {
    // The layout may shrink but not grow: a decoder width of 200 cuts 400 to 200, while one of 800
    // leaves it at 400.
    layout_.width = std::min(layout_.width, decoder_->GetWidth());
    layout_.height = std::min(layout_.height, decoder_->GetHeight());
  }
}
