#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/io/stream.h"
#include "core/memory/object.h"

// An open TIFF file: libtiff's handle over one of our streams. libtiff's messages are discarded.
class CCodec_TiffContext : public CQX_Object {
 public:
  // For reading when there is no `output`.
  CCodec_TiffContext(IQX_FileRead& input, IQX_FileWrite* output) : input_(input), output_(output) {}
  CCodec_TiffContext(const CCodec_TiffContext&) = delete;
  CCodec_TiffContext& operator=(const CCodec_TiffContext&) = delete;

  [[nodiscard]] bool Initialize();
  TIFF* Handle() const { return handle_.get(); }
  uint64_t FileSize() const { return static_cast<uint64_t>(input_.GetSize()); }
  [[nodiscard]] bool SelectFrame(uint16_t frame) { return !output_ && TIFFSetDirectory(Handle(), frame); }

  // Of the selected frame, for tags of one value. T must be the type that libtiff gives the tag.
  template <class T>
  std::optional<T> Field(uint32_t tag) const {
    T value{};
    return TIFFGetField(Handle(), tag, &value) ? std::optional(value) : std::nullopt;
  }

  bool keep_cmyk = false;
  // Of a file that is being written.
  uint32_t frame_count = 0;
  uint32_t frames_written = 0;

 private:
  static tmsize_t Read(thandle_t context, void* buffer, tmsize_t size);
  static tmsize_t Write(thandle_t context, void* data, tmsize_t size);
  static toff_t Seek(thandle_t context, toff_t offset, int origin);

  IQX_FileRead& input_;
  IQX_FileWrite* const output_;
  int64_t position_ = 0;
  // Last, because closing may still write.
  std::unique_ptr<TIFF, decltype(&TIFFClose)> handle_{nullptr, TIFFClose};
};
