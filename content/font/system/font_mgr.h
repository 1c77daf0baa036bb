#pragma once

#include <memory>
#include <vector>

#include "content/font/face/builtin_faces.h"
#include "content/font/face/face_cache.h"
#include "content/font/system/font_descriptor.h"
#include "content/font/system/font_mgr_interface.h"
#include "core/platform/mutex.h"

// The system font manager. It lists the installed fonts on the first match, and never again.
class CQXFM_FontMgr final : public IQXFM_FontMgr, public CQX_LockObject {
 public:
  // For CQX_GraphicsEngine::SetFontManager. Null when the engine has no face manager or FreeType does not start.
  static std::unique_ptr<IQXFM_FontMgr> Create();

  void SetLanguage(MacLanguage language) override { language_ = language; }
  void SetFontFileCollection(IQX_FileCollection* collection) override;
  void SetFontMapper(const IQXFM_FontMapper* mapper) override { mapper_ = mapper; }
  void SetFontProvider(FontProvider* provider) override { provider_ = provider; }
  void SetUseCollectionFonts(bool use) override { use_collection_ = use; }
  void EnumerateSystemFonts() override;
  void LoadCollectionFonts() override;
  std::vector<const CQXFM_FontDescriptor*> GetSystemFonts() const override;
  std::vector<const CQXFM_FontDescriptor*> GetCollectionFonts() const override;
  FT_Face MatchFont(const SubstituteRequest& request, CQX_SubstituteFont* record) override;
  FT_Face MatchLogFont(CQXFM_LogFont request, bool is_truetype, CQX_SubstituteFont* record) override;
  FT_Face MatchFontByStyle(uint32_t flags, int weight, int italic_angle, CQX_SubstituteFont* record) override;
  void ReleaseFace(FT_Face face) override;
  void FreeFaces() override;
  OwnedFace FaceFromFile(IQX_FileRead& file, int face_index) const override;
  OwnedFace FaceFromMemory(std::span<const uint8_t> data, int face_index) const override;

 private:
  // By name only fonts of the requested name compete; an exact match also tells the record that it is that font.
  enum class Search { ByLikeness, ByName, ByExactName };

  // font_mgr.cpp
  FT_Face FaceForDescriptor(const CQXFM_FontFileDescriptor& descriptor, CQX_SubstituteFont* record);

  // font_matching.cpp
  FT_Face MatchByName(const CQXFM_LogFont& request, CQX_SubstituteFont* record);
  FT_Face MatchMapperCandidates(const CQXFM_LogFont& request, CQX_SubstituteFont* record);
  FT_Face ScoreMatch(const FontDescriptorList& fonts, const CQXFM_LogFont& request, Search search,
                     CQX_SubstituteFont* record);
  FT_Face GetStandardFace(const CQXFM_LogFont& request, bool is_truetype, CQX_SubstituteFont* record);
  FT_Face GetDefaultFace(const CQXFM_LogFont& request, CQX_SubstituteFont* record);
  const FontDescriptorList& SearchedFonts() const { return use_collection_ ? collection_fonts_ : system_fonts_; }

  MacLanguage language_ = MacLanguage::English;
  IQX_FileCollection* collection_ = nullptr;
  bool collection_loaded_ = false;
  bool use_collection_ = false;
  const IQXFM_FontMapper* mapper_ = nullptr;
  FontProvider* provider_ = nullptr;
  FontDescriptorList system_fonts_;
  FontDescriptorList collection_fonts_;
  font::BuiltinFaces builtin_faces_;
  font::FaceCache face_cache_;
};
