#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"
#include "core/memory/object.h"

class CCodec_TiffContext;
class CQX_DIBitmap;
class CQX_DIBSource;
class IQX_FileRead;
class IQX_FileStream;
struct CQX_DIBAttribute;

struct TiffFrameInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t samples_per_pixel = 0;
  uint32_t bits_per_sample = 0;
};

// A strip or a tile.
struct TiffStrip {
  uint64_t offset;
  uint64_t byte_count;
};

// TIFF files in both directions. Frames are numbered from 0, and a stream must outlive its context.
class ICodec_TiffModule : public CQX_Object {
 public:
  struct ContextDestroyer {
    void operator()(CCodec_TiffContext* context) const { (module->*destroy)(context); }
    ICodec_TiffModule* module = nullptr;
    void (ICodec_TiffModule::*destroy)(CCodec_TiffContext*) = nullptr;
  };
  using ContextPtr = std::unique_ptr<CCodec_TiffContext, ContextDestroyer>;

  virtual ~ICodec_TiffModule() = default;

  virtual ContextPtr CreateDecoder(IQX_FileRead& stream) = 0;
  virtual uint32_t GetFrameCount(CCodec_TiffContext& context) = 0;
  // All strips or tiles, still compressed.
  virtual std::optional<HeapBytes> ReadRawData(CCodec_TiffContext& context, uint16_t frame) = 0;
  virtual std::optional<HeapArray<TiffStrip>> GetStripInfo(CCodec_TiffContext& context, uint16_t frame) = 0;
  virtual std::optional<TiffFrameInfo> LoadFrameInfo(CCodec_TiffContext& context, uint16_t frame,
                                                     CQX_DIBAttribute* attribute = nullptr) = 0;
  // Fills a bitmap of the frame's size from the frame that was named last, with the rows as they are stored. A 32-bit
  // bitmap takes any frame but CMYK. Frames in strips can also go to a bitmap of their own kind: 1 bit, 8 bits (from 4
  // or 8), RGB, or CMYK, which then becomes 32-bit RGB. Those may lack their last third.
  [[nodiscard]] virtual bool Decode(CCodec_TiffContext& context, CQX_DIBitmap& bitmap) = 0;
  // With DestroyEncoder, what a ContextPtr does when it lets go.
  virtual void DestroyDecoder(CCodec_TiffContext* context) = 0;

  // Frames are added to those that the stream has. Attributes may be null or missing. Masks are refused.
  [[nodiscard]] virtual bool EncodeFrames(IQX_FileStream& stream, std::span<const CQX_DIBSource* const> bitmaps,
                                          std::span<const CQX_DIBAttribute* const> attributes = {}) = 0;
  virtual ContextPtr CreateEncoder(IQX_FileStream& stream, uint32_t frame_count) = 0;
  // A failure destroys the context.
  [[nodiscard]] virtual bool EncodeFrame(ContextPtr& context, const CQX_DIBSource& bitmap,
                                         const CQX_DIBAttribute* attribute = nullptr) = 0;
  virtual void DestroyEncoder(CCodec_TiffContext* context) = 0;

  // The pointers must have the types that libtiff gives the tag, and stay untouched when it is absent. False without
  // such a frame, and for a tag that needs more pointers than were given.
  [[nodiscard]] virtual bool GetFieldDefaulted(CCodec_TiffContext& context, uint16_t frame, uint32_t tag, void* first,
                                               void* second = nullptr) = 0;
  [[nodiscard]] virtual bool GetField(CCodec_TiffContext& context, uint16_t frame, uint32_t tag, void* value) = 0;
  // For the first frame of the next EncodeFrames, and not copied. False for an empty profile.
  virtual bool SetIccProfile(std::span<const uint8_t> profile) = 0;
  virtual void SetKeepCmyk(CCodec_TiffContext& context, bool keep) = 0;
};

class CCodec_TiffModule final : public ICodec_TiffModule {
 public:
  ContextPtr CreateDecoder(IQX_FileRead& stream) override;
  uint32_t GetFrameCount(CCodec_TiffContext& context) override;
  std::optional<HeapBytes> ReadRawData(CCodec_TiffContext& context, uint16_t frame) override;
  std::optional<HeapArray<TiffStrip>> GetStripInfo(CCodec_TiffContext& context, uint16_t frame) override;
  std::optional<TiffFrameInfo> LoadFrameInfo(CCodec_TiffContext& context, uint16_t frame,
                                             CQX_DIBAttribute* attribute = nullptr) override;
  bool Decode(CCodec_TiffContext& context, CQX_DIBitmap& bitmap) override;
  void DestroyDecoder(CCodec_TiffContext* context) override;
  bool EncodeFrames(IQX_FileStream& stream, std::span<const CQX_DIBSource* const> bitmaps,
                    std::span<const CQX_DIBAttribute* const> attributes = {}) override;
  ContextPtr CreateEncoder(IQX_FileStream& stream, uint32_t frame_count) override;
  bool EncodeFrame(ContextPtr& context, const CQX_DIBSource& bitmap,
                   const CQX_DIBAttribute* attribute = nullptr) override;
  void DestroyEncoder(CCodec_TiffContext* context) override;
  bool GetFieldDefaulted(CCodec_TiffContext& context, uint16_t frame, uint32_t tag, void* first,
                         void* second = nullptr) override;
  bool GetField(CCodec_TiffContext& context, uint16_t frame, uint32_t tag, void* value) override;
  bool SetIccProfile(std::span<const uint8_t> profile) override;
  void SetKeepCmyk(CCodec_TiffContext& context, bool keep) override;

 private:
  std::span<const uint8_t> pending_profile_;
};
