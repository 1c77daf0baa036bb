#pragma once

#include <cstdint>
#include <memory>

#include "codec/jbig2/jbig2_module.h"
#include "content/page/image/jpx_samples.h"
#include "content/page/image/sample_layout.h"
#include "core/io/stream.h"
#include "document/objects/stream_reader.h"

// The rows of an image's samples, with every filter undone. They come from the stream's data, from a row decoder, or
// from an image that is decoded whole before any row is read.
class ImageSamples {
 public:
  ImageSamples(VUZE_Document& document, const VUZE_Stream& stream, SampleLayout layout)
      : document_(document), stream_(stream), layout_(std::move(layout)) {}

  // Also corrects the layout where the data contradicts it.
  [[nodiscard]] bool CreateDecoder();
  bool IsPending() const { return step_ == LoadStep::ToBeContinued; }
  // Works on a pending decode; without one it repeats the last answer.
  [[nodiscard]] LoadStep ContinueDecode(IQX_Pause* pause);

  const SampleLayout& layout() const { return layout_; }
  // A whole row, valid until the next call; null when the data lacks it.
  const uint8_t* GetRow(int line);
  // Whether a row read so far was missing or was filled in, in part or whole, because the data ended or broke off.
  bool HasLackedRows() const { return lacked_rows_ || (decoder_ && decoder_->HasFilledInRows()); }
  // The image that was decoded whole, if there is one and its rows are `pitch` bytes apart.
  const uint8_t* GetBuffer(size_t pitch) const;
  // What the decoding holds besides the row it gives: an image decoded whole, or the buffers of a row decoder that are
  // known to be large.
  uint64_t HeldBytes() const { return whole_image_.size() + (jpx_ ? jpx_->HeldBytes() : 0); }
  // True when it paused.
  bool SkipToRow(int line, IQX_Pause* pause) { return decoder_ && decoder_->SkipToLine(line, pause); }
  // Lets a row decoder that can do so shrink the layout.
  void SetOutputSize(int width, int height);

 private:
  [[nodiscard]] bool OpenData();
  [[nodiscard]] bool OpenFileView();
  [[nodiscard]] bool OpenFilterChain();
  [[nodiscard]] bool OpenFax();
  [[nodiscard]] bool OpenJpeg();
  [[nodiscard]] bool OpenJbig2();
  [[nodiscard]] bool OpenJpx();
  [[nodiscard]] bool Adopt(std::unique_ptr<ICodec_ScanlineDecoder> decoder);
  [[nodiscard]] bool AllocateWholeImage();
  LoadStep ContinueJbig2(IQX_Pause* pause);
  size_t RowSize() const { return layout_.RowFormat().RowSize().ValueOr(0); }

  VUZE_Document& document_;
  const VUZE_Stream& stream_;
  SampleLayout layout_;
  LoadStep step_ = LoadStep::Done;
  bool lacked_rows_ = false;

  // What is read comes before its readers, so that it outlives them.
  VUZE_StreamReader reader_;
  VUZE_StreamReader jbig2_globals_;
  ReleasePtr<IQX_FileRead> file_view_;
  HeapBytes whole_image_;
  size_t whole_image_pitch_ = 0;
  ICodec_Jbig2Module::ContextPtr jbig2_;
  std::unique_ptr<JpxSamples> jpx_;
  std::unique_ptr<ICodec_ScanlineDecoder> decoder_;
};
