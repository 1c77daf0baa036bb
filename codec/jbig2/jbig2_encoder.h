#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "codec/jbig2/jbig2_types.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"

// Pixels per metre; 0 when not known.
struct Jbig2Resolution {
  int32_t x = 0;
  int32_t y = 0;
};

struct Jbig2EncodeOptions {
  // Bare segments for a PDF stream, in place of a file. The kit engine writes nothing else.
  bool embedded = true;
  // When false, an engine may draw similar shapes with one symbol.
  bool lossless = true;
  Jbig2Resolution resolution = {};
  // Replaces `resolution`, unless one of its values is negative.
  std::optional<Jbig2Resolution> resolution_override = {};
};

struct Jbig2Encoded {
  HeapBytes data;
  // The symbol dictionary, or empty. In PDF it is the JBIG2Globals stream; a file is these bytes followed by `data`.
  HeapBytes globals;
};

// Compresses one page to JBIG2 (ITU-T T.88). An encoder keeps nothing between calls.
class ICodec_Jbig2Encoder : public CQX_Object {
 public:
  // The kit engine is always exact and makes no globals. Null when memory is short.
  [[nodiscard]] static std::unique_ptr<ICodec_Jbig2Encoder> Create(bool use_kit);

  virtual ~ICodec_Jbig2Encoder() = default;

  virtual std::optional<Jbig2Encoded> Encode(const Jbig2Bitmap& bitmap, const Jbig2EncodeOptions& options) = 0;
};
