#pragma once

#include <optional>
#include <span>

#include "core/memory/heap_array.h"
#include "core/memory/object.h"

// ASCII85Decode in one call (ISO 32000-1, 7.4.3). Both directions refuse an empty source.
class ICodec_ASCII85Module : public CQX_Object {
 public:
  virtual ~ICodec_ASCII85Module() = default;

  // Strict: fails at a stray character and when the text holds no bytes.
  virtual std::optional<HeapBytes> Decode(std::span<const uint8_t> source) = 0;
  // Writes one line.
  virtual std::optional<HeapBytes> Encode(std::span<const uint8_t> source) = 0;
};

class CCodec_ASCII85Module final : public ICodec_ASCII85Module {
 public:
  std::optional<HeapBytes> Decode(std::span<const uint8_t> source) override;
  std::optional<HeapBytes> Encode(std::span<const uint8_t> source) override;
};
