#pragma once

#include <cstdint>
#include <optional>

#include "core/memory/heap_array.h"
#include "core/text/string_view.h"

// What password preparation needs of the Unicode Character Database, for the Basic Multilingual Plane.

// The classes of UAX #9.
enum class BidiClass : uint8_t {
  L,
  LRE,
  LRO,
  R,
  AL,
  RLE,
  RLO,
  PDF,
  EN,
  ES,
  ET,
  AN,
  CS,
  NSM,
  BN,
  B,
  S,
  WS,
  ON,
  LRI,
  RLI,
  FSI,
  PDI
};

BidiClass QxUnicodeGetBidiClass(QxWChar unit);

// One step of the unit's canonical or compatibility decomposition; empty when it has none, as Hangul syllables do.
CQX_WideStringView QxUnicodeGetDecomposition(QxWChar unit);
// Appends the full decomposition, or the unit itself. False when memory is short.
[[nodiscard]] bool QxUnicodeDecompose(QxWChar unit, HeapArray<QxWChar>& units);

// The primary composite of a pair, Hangul syllables included.
std::optional<QxWChar> QxUnicodeCompose(QxWChar first, QxWChar second);
