#pragma once

#include <optional>

#include "codec/png/session.h"
#include "core/io/stream.h"

// Pulls a PNG image out of a stream, and starts over from the header when rows are asked for out of order.
class CCodec_PngDecoder final : public ICodec_PngDecoder {
 public:
  // `owned_stream` is null or `stream` itself.
  CCodec_PngDecoder(PngErrorText& error_text, IQX_FileRead& stream, ReleasePtr<IQX_FileRead> owned_stream)
      : error_text_(error_text), stream_(stream), owned_stream_(std::move(owned_stream)) {}
  [[nodiscard]] bool Initialize(CQX_DIBAttribute* attribute);

  bool ReadRow(int pass, int line, std::span<uint8_t> destination) override;
  std::span<const uint8_t> ReadImage() override;
  int GetPassCount() override;
  int GetWidth() const override { return static_cast<int>(Get(png_get_image_width)); }
  int GetHeight() const override { return static_cast<int>(Get(png_get_image_height)); }
  int GetChannelCount() const override { return Get(png_get_channels); }
  int GetBitDepth() const override { return Get(png_get_bit_depth); }
  size_t GetRowSize() const override { return Get(png_get_rowbytes); }
  PngColorType GetColorType() const override { return PngColorType{Get(png_get_color_type)}; }
  void SetGamma(double screen_gamma) override { chosen_.screen_gamma = screen_gamma; }
  void SetTransforms(const PngTransforms& transforms) override { chosen_.transforms = transforms; }
  void SetFiller(PngFillerPosition position, uint32_t value) override { chosen_.filler = {position, value}; }
  void SetBackground(uint32_t color) override { chosen_.background = color; }
  bool ApplyTransforms() override;
  std::span<const PngPaletteEntry> GetPalette() const override { return session_->Palette(); }
  std::optional<PngTransparency> GetTransparency() const override;

 private:
  struct Filler {
    PngFillerPosition position;
    uint32_t value;
  };
  struct Choices {
    PngTransforms transforms;
    std::optional<Filler> filler;
    std::optional<uint32_t> background;
    double screen_gamma = 1;
  };

  template <class Value>
  Value Get(Value (*getter)(const png_struct*, const png_info*)) const {
    return getter(session_->Png(), session_->Info());
  }

  static void ReadData(png_struct* png, png_byte* buffer, size_t size);
  [[nodiscard]] bool ReadBytes(std::span<uint8_t> buffer);
  // Opens a new session and takes it to the first row, with the choices that were applied.
  [[nodiscard]] bool ReadHeader();
  [[nodiscard]] bool PrepareForRows();
  void SetLayoutTransforms(const Choices& choices);
  void SetBackgroundTransform(std::optional<uint32_t> color);
  // The reason to refuse the request, or null.
  const char* CheckRowRequest(int pass, int line, std::span<const uint8_t> destination) const;

  PngErrorText& error_text_;
  IQX_FileRead& stream_;
  ReleasePtr<IQX_FileRead> owned_stream_;
  int64_t stream_position_ = 0;
  std::optional<png::Session> session_;
  Choices chosen_;
  std::optional<Choices> applied_;
  int pass_count_ = -1;
  bool rows_were_read_ = false;
  // Counted over all passes.
  std::optional<int64_t> next_row_;
  HeapBytes image_;
};
