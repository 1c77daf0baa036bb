/*
 * Loads the font program behind a PDF font and measures its glyphs. An embedded program is owned
 * here, while a substitute comes from the system font manager or, without one, from the face
 * manager, and Unload hands it back to the same source. Each load starts by unloading. Panose
 * bytes steer the flags of a CID font's request to the system font manager, so they have to be set
 * before LoadSubst.
 */
#include "content/font/face/font_face.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "content/font/face/face_manager.h"
#include "content/font/face/font_cache.h"
#include "content/font/face/freetype.h"
#include "content/font/system/font_mgr_interface.h"
#include "graphics/graphics_engine.h"

#include FT_FONT_FORMATS_H
#include FT_MULTIPLE_MASTERS_H

namespace {

using font::kEm;

IQXFM_FontMgr* SystemFontManager() {
  const CQX_GraphicsEngine* engine = CQX_GraphicsEngine::Get();
  return engine ? engine->GetFontManager() : nullptr;
}

// Weights are 16-bit values wherever fonts state them.
int ToWeight(int value) {
  return static_cast<uint16_t>(value);
}

// Truncated, unlike PDF_FontUnitsTo1000.
int AdvanceOf(FT_Face face, uint32_t glyph) {
  if (!font::LoadUnscaledGlyph(face, glyph))
    return 0;
  const double advance = static_cast<double>(face->glyph->metrics.horiAdvance);
  // An advance of 1239 at 2048 units per em is 604.98 thousandths, which becomes 604.
  return SaturateToInt(face->units_per_EM ? advance * kEm / face->units_per_EM : advance);
}

struct DesignAxes {
  int default_weight;
  int min_width;
  int default_width;
  int max_width;
};

// Takes the first axis as weight and the second as width, and gives nothing for a face with fewer
// than two.
std::optional<DesignAxes> ReadDesignAxes(FT_Face face) {
  FT_MM_Var* description = nullptr;
  if (!face || FT_Get_MM_Var(face, &description) != FT_Err_Ok)
    return std::nullopt;
  std::optional<DesignAxes> axes;
  if (description->num_axis >= 2) {
    const auto whole = [](FT_Fixed value) { return static_cast<int>(value / 0x10000); };
    const FT_Var_Axis& width = description->axis[1];
    axes = {whole(description->axis[0].def), whole(width.minimum), whole(width.def), whole(width.maximum)};
  }
  FT_Done_MM_Var(face->glyph->library, description);
  return axes;
}

void SetDesign(FT_Face face, int weight, int width) {
  std::array<FT_Long, 2> coordinates = {weight, width};
  FT_Set_MM_Design_Coordinates(face, coordinates.size(), coordinates.data());
}

// The sFamilyClass of the OS/2 table and the PANOSE number that follows it.
struct Panose {
  static constexpr int kMinLength = 7;

  // Reads as far as byte 5 without a check, so the caller has to compare the length with
  // kMinLength first.
  explicit Panose(const CQX_ByteString& bytes)
      : family_class(bytes.Bytes()[0]),
        family_type(bytes.Bytes()[2]),
        serif_style(bytes.Bytes()[3]),
        has_no_fit_proportion(bytes.Bytes()[5] == 1) {}

  // Class 8 is enough alone, and class 10 with serif style 15. Otherwise a class above 1 needs
  // family type 4 with style 11 or 15, so class 5, type 2, style 11 gives false.
  bool IsSansSerif() const {
    constexpr int kOldStyleClass = 1, kSansClass = 8, kScriptClass = 10;
    constexpr int kDecorativeType = 4;
    constexpr int kNormalSans = 11, kRounded = 15;
    return family_class == kSansClass || (family_class == kScriptClass && serif_style == kRounded) ||
           (family_class > kOldStyleClass && family_type == kDecorativeType &&
            (serif_style == kNormalSans || serif_style == kRounded));
  }

  int family_class;
  int family_type;
  int serif_style;
  bool has_no_fit_proportion;
};

}  // namespace

bool CQX_FontFace::LoadFromMemory(std::span<const uint8_t> data, bool vertical) {
  Unload();
  embedded_ = QxNewMemoryFace(data);
  face_ = embedded_.get();
  vertical_ = vertical;
  return face_ != nullptr;
}

bool CQX_FontFace::LoadSubst(SubstituteRequest request, bool vertical) {
  Unload();
  vertical_ = vertical;
  CQX_SubstituteFont& record = substitute_.emplace();
  const bool for_cid_font = request.flags & font_flag::kCidFontRequest;
  request.flags &= ~font_flag::kCidFontRequest;
  request.weight = ToWeight(request.weight);
  if (IQXFM_FontMgr* system_fonts = SystemFontManager()) {
    if (for_cid_font)
      request.flags = AdjustCIDSubstFlags(request.flags, request.code_page);
    face_ = system_fonts->MatchFont(request, &record);
  } else if (CQX_FaceManager* manager = CQX_FaceManager::Get()) {
    face_ = manager->FindSubstFont(request, record);
  }
  return face_ != nullptr;
}

bool CQX_FontFace::LoadMMSubst(uint32_t flags, int weight, int italic_angle) {
  Unload();
  vertical_ = false;
  CQX_SubstituteFont& record = substitute_.emplace();
  if (IQXFM_FontMgr* system_fonts = SystemFontManager())
    face_ = system_fonts->MatchFontByStyle(flags, ToWeight(weight), italic_angle, &record);
  else if (CQX_FaceManager* manager = CQX_FaceManager::Get())
    face_ = manager->GetMMSubstFace(flags, ToWeight(weight), italic_angle, record);
  return face_ != nullptr;
}

void CQX_FontFace::Unload() {
  CQX_GraphicsEngine* engine = CQX_GraphicsEngine::Get();
  if (face_ && engine) {
    // The glyph cache is keyed by the handle, so it goes first, while the handle is still this
    // face's. Once released, the same address could serve another face.
    if (CQX_FontCache* glyph_caches = engine->GetFontCache())
      glyph_caches->ReleaseFaceCache(*this);
    // A record marks a face that is borrowed and must be given back; an embedded one is closed by
    // embedded_ below.
    if (substitute_ && engine->GetFontManager())
      engine->GetFontManager()->ReleaseFace(face_);
    else if (substitute_)
      engine->GetFaceManager()->ReleaseFace(face_);
  }
  face_ = nullptr;
  embedded_.reset();
  substitute_.reset();
}

// Works from the Panose bytes where there are enough of them. For a complete descriptor without a
// CJK code page, class 8, family type 2, serif style 11 and proportion 9 add kProportionalLatin
// and kFixedPitch and clear kSerif; with proportion 1 they just clear kSerif.
uint32_t CQX_FontFace::AdjustCIDSubstFlags(uint32_t flags, int code_page) const {
  using namespace font_flag;
  if (font::IsCjkCodePage(code_page))
    flags |= kProportionalLatin;
  else if (!(flags & kCompleteDescriptor))
    return flags | kProportionalLatin | kSerif;
  if (panose_.GetLength() < Panose::kMinLength)
    return flags & kFixedPitch ? flags | kProportionalLatin : flags;

  const Panose panose(panose_);
  if (!panose.has_no_fit_proportion)
    flags |= kProportionalLatin;
  // With either at zero, the serif and pitch flags stay as they came in.
  if (panose.family_class == 0 || panose.family_type == 0)
    return flags;
  flags = panose.IsSansSerif() ? flags & ~kSerif : flags | kSerif;
  return panose.has_no_fit_proportion ? flags : flags | kFixedPitch;
}

bool CQX_FontFace::IsSfnt() const {
  const font::EngineLock lock;
  return face_ && FT_IS_SFNT(face_);
}

bool CQX_FontFace::IsCFF() const {
  const font::EngineLock lock;
  return face_ && CQX_ByteStringView(FT_Get_Font_Format(face_)) == "CFF";
}

CQX_WideString CQX_FontFace::GetPsName() const {
  if (!face_)
    return {};
  const font::EngineLock lock;
  // The name belongs to the face, so it is converted while the lock is still held.
  const CQX_ByteStringView name = FT_Get_Postscript_Name(face_);
  return name.empty() ? QX_WIDE("Untitled") : CQX_WideString::FromCodePageText(name.data(), name.GetLength());
}

int CQX_FontFace::GetGlyphWidth(uint32_t glyph) const {
  if (!face_)
    return 0;
  const font::EngineLock lock;
  // Widths are those of the default design, whatever axes were last set on the shared face.
  if (HasSubstituteFlag(substitute_flag::kMultipleMaster))
    ResetMMParams();
  return AdvanceOf(face_, glyph);
}

// Interpolates between the glyph's advances at both ends of the width axis. With an axis from 300
// to 700 and advances of 400 and 800, a target of 500 gives 300 + 400 * 100 / 400 = 400.
void CQX_FontFace::AdjustMMParams(uint32_t glyph, int target_width, int weight) const {
  const std::optional<DesignAxes> axes = ReadDesignAxes(face_);
  if (!axes)
    return;
  if (weight == 0)
    weight = axes->default_weight;
  if (target_width == 0)
    return SetDesign(face_, weight, axes->default_width);

  SetDesign(face_, weight, axes->min_width);
  const int64_t narrowest = AdvanceOf(face_, glyph);
  SetDesign(face_, weight, axes->max_width);
  const int64_t widest = AdvanceOf(face_, glyph);
  // The width axis does not change this glyph. Returning avoids a division by zero and leaves the
  // axis at its maximum.
  if (narrowest == widest)
    return;
  const int64_t step = (axes->max_width - axes->min_width) * (target_width - narrowest) / (widest - narrowest);
  SetDesign(face_, weight, SaturateToInt(static_cast<double>(axes->min_width + step)));
}

void CQX_FontFace::AdjustVerticalMetrics(int top, int bottom) {
  if (!embedded_)
    return;
  const font::EngineLock lock;
  const int units = face_->units_per_EM ? face_->units_per_EM : kEm;
  const float em = static_cast<float>(units), high = static_cast<float>(top), low = static_cast<float>(bottom);
  const auto thousandths = [units](float value) { return SaturateToInt(std::trunc(double{value}) * kEm / units); };
  // What the letters do not tell is made up, so that the ascent is four fifths of the em.
  float ascent = std::ceil(em * 0.8f);
  float descent = -std::floor(em * 0.2f);
  // Scales both so that they span one em: 900 and -300 at 1000 units become 750 and -250, before
  // the leading.
  if (top > 0 && bottom < 0) {
    ascent = high * (em / (high - low));
    descent = low * (em / (high - low));
  } else if (bottom < 0) {
    // `low` cancels out, which leaves about a fifth of the em below the baseline and four fifths
    // above.
    descent = std::floor(em / (-low * 10 * 0.5f) * low);
    ascent = em + descent;
  } else if (top > 0) {
    ascent = std::ceil(em / (high * 10 * 0.125f) * high);
    descent = ascent - em;
  }
  const float leading = top > 0 || bottom < 0 ? 1.2f : 1.0f;
  ascent_ = SaturateToInt(std::ceil(static_cast<float>(thousandths(ascent)) * leading));
  descent_ = SaturateToInt(std::floor(static_cast<float>(thousandths(descent)) * leading));
}
