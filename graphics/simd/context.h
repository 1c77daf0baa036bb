#pragma once

#include <cstdint>

#include "core/memory/object.h"
#include "graphics/blend_mode.h"
#include "graphics/color_translator.h"

// In place of a blend mode, for the classes that have none.
inline constexpr QxBlendMode kNoBlendMode = static_cast<QxBlendMode>(-1);

// A vector compositor for rows of one width, pair of formats and blend mode. Each row takes one load, Compose and one
// store with the same rows; the functions of row_entries.h do that. A class has only one of the loads, and all that it
// lacks answer false. Clip rows and source alpha rows may be null, and may come and go from row to row.
class CQXHAL_SIMDContext : public CQX_Object {
 public:
  using In = const uint8_t*;
  using Out = uint8_t*;
  // Two entries or 256, with blue or the gray first.
  using Palette = const PixelBytes*;

  virtual ~CQXHAL_SIMDContext() = default;

  [[nodiscard]] virtual bool Init(QxBlendMode /*blend*/, int /*width*/, int /*source_bytes*/, int /*dest_bytes*/,
                                  ColorTransform) {
    return false;
  }
  // Frees what Init allocated.
  virtual bool Reset() { return false; }

  virtual bool LoadCompositeRectRow(In /*color*/, Out /*dest*/, Out /*dest_alpha*/, bool /*dest_has_alpha*/,
                                    bool /*dest_is_argb*/, int /*alpha*/) {
    return false;
  }
  virtual bool LoadMaskRow(In /*mask*/, Out /*dest*/, In /*clip*/, Out /*dest_alpha*/, int /*gray*/, int /*alpha*/,
                           int /*bit_offset*/, int /*red*/, int /*green*/, int /*blue*/) {
    return false;
  }
  virtual bool LoadPalRgbRow(In /*source*/, Out /*dest*/, In /*clip*/, Out /*dest_alpha*/, In /*source_alpha*/, Palette,
                             int /*bit_offset*/) {
    return false;
  }
  virtual bool LoadPalGrayRow(In /*source*/, Out /*dest*/, In /*clip*/, Out /*dest_alpha*/, In /*source_alpha*/,
                              Palette, int /*bit_offset*/) {
    return false;
  }
  // A null palette runs from black to white.
  virtual bool LoadPalRgbByteOrderRow(In /*source*/, Out /*dest*/, In /*clip*/, Palette, int /*bit_offset*/) {
    return false;
  }
  virtual bool LoadArgbRow(In /*source*/, Out /*dest*/, In /*clip*/, Out /*dest_alpha*/, In /*source_alpha*/) {
    return false;
  }
  virtual bool LoadArgb2RgbRow(In /*source*/, Out /*dest*/, In /*clip*/, In /*source_alpha*/) { return false; }
  virtual bool LoadRgb2ArgbRow(In /*source*/, Out /*dest*/, In /*clip*/, Out /*dest_alpha*/) { return false; }
  virtual bool LoadSrcDestClipRow(In /*source*/, Out /*dest*/, In /*clip*/) { return false; }
  virtual bool LoadRgb2RgbNoClipRow(In /*source*/, Out /*dest*/, int /*count*/) { return false; }
  virtual bool LoadRgb2MaskRow(Out /*dest*/, In /*clip*/, In /*source*/) { return false; }

  virtual bool StoreRowWithExtra(Out /*dest*/, Out /*dest_alpha*/) { return false; }
  virtual bool StoreRow(Out /*dest*/) { return false; }

  virtual bool Compose() = 0;
};
