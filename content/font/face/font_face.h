#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "content/font/face/face_handle.h"
#include "content/font/face/substitute_font.h"
#include "core/text/wide_string.h"

// The font program of a PDF font: an embedded one, or a substitute that it shares with other fonts. It must go before
// the graphics engine. Queries take the engine's lock themselves, and answer false, 0 or nothing without a face.
class CQX_FontFace {
 public:
  CQX_FontFace() = default;
  ~CQX_FontFace() { Unload(); }
  CQX_FontFace(const CQX_FontFace&) = delete;
  CQX_FontFace& operator=(const CQX_FontFace&) = delete;

  // The data must outlive the face.
  [[nodiscard]] bool LoadFromMemory(std::span<const uint8_t> data, bool vertical = false);
  // Both leave a substitute record, even when they find no face. Not to be called under the engine's lock.
  bool LoadSubst(SubstituteRequest request, bool vertical);
  bool LoadMMSubst(uint32_t flags, int weight, int italic_angle);

  // The Panose string of the font descriptor, which guides the choice of a CID font's substitute.
  void SetPanose(const CQX_ByteString& panose) { panose_ = panose; }
  uint32_t AdjustCIDSubstFlags(uint32_t flags, int code_page) const;

  // Null until loaded. Use it only under the engine's lock.
  FT_Face GetHandle() const { return face_; }
  const CQX_SubstituteFont* GetSubstitute() const { return substitute_ ? &*substitute_ : nullptr; }
  bool HasSubstituteFlag(uint32_t flag) const { return substitute_ && (substitute_->flags & flag); }
  bool IsEmbedded() const { return embedded_ != nullptr; }
  bool IsVertical() const { return vertical_; }
  bool IsSfnt() const;
  bool IsCFF() const;
  CQX_WideString GetPsName() const;
  // In thousandths of the em.
  int GetGlyphWidth(uint32_t glyph) const;

  // Sets the axes of a multiple-master face so that the glyph has the width; 0 takes an axis's default. The face is
  // shared, so the caller holds the engine's lock from this call until ResetMMParams.
  void AdjustMMParams(uint32_t glyph, int target_width, int weight) const;
  void ResetMMParams() const { AdjustMMParams(0, 0, 0); }

  // Derives an embedded face's ascent and descent from the highest and the lowest point of its letters, in font units.
  void AdjustVerticalMetrics(int top, int bottom);
  // In thousandths of the em; 0 until adjusted.
  int GetAscent() const { return ascent_; }
  int GetDescent() const { return descent_; }

 private:
  void Unload();

  FT_Face face_ = nullptr;
  OwnedFace embedded_;
  std::optional<CQX_SubstituteFont> substitute_;
  CQX_ByteString panose_;
  bool vertical_ = false;
  int ascent_ = 0;
  int descent_ = 0;
};
