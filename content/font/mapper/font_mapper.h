#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "content/font/face/builtin_faces.h"
#include "content/font/mapper/system_font_info.h"

class CQX_FaceManager;
struct AnalysedFontName;

class IQX_FontMapper : public CQX_Object {
 public:
  virtual ~IQX_FontMapper() = default;

  // Null when the system has a font for the request but cannot supply it. The record tells how the face differs.
  virtual FT_Face FindSubstFont(const SubstituteRequest& request, CQX_SubstituteFont& record) = 0;
};

// Finds substitutes through the system's own font matching, for an engine without a system font manager. It belongs to
// the face manager and is used under that one's lock.
class CQX_FontMapper final : public IQX_FontMapper {
 public:
  struct InstalledFont {
    CQX_ByteString face_name;
    std::vector<CQX_ByteString> aliases;  // The PostScript and family names of its name table.
  };

  explicit CQX_FontMapper(CQX_FaceManager& manager) : manager_(manager) {}

  // Ignores null.
  void SetSystemFontInfo(std::unique_ptr<IQX_SystemFontInfo> info);
  FT_Face FindSubstFont(const SubstituteRequest& request, CQX_SubstituteFont& record) override;
  // The standard text font of that index, or else a multiple-master face.
  FT_Face UseBuiltinFont(CQX_SubstituteFont& record, int standard_index, int italic_angle, int weight,
                         uint8_t pitch_family);

  // For the system font information.
  void AddInstalledFont(const CQX_ByteString& face_name, Charset charset);
  const std::vector<InstalledFont>& GetInstalledFonts() const { return installed_; }
  std::optional<CQX_ByteString> FirstFaceOf(Charset charset) const;

 private:
  struct Search;

  void LoadInstalledFonts();
  CQX_ByteString MatchInstalledFonts(const CQX_ByteString& name);
  CQX_ByteString FindInstalledMatch(const AnalysedFontName& name);
  Search PlanSearch(const SubstituteRequest& request, AnalysedFontName name, CQX_SubstituteFont& record);
  FT_Face SearchSystem(const SubstituteRequest& request, const Search& search, CQX_SubstituteFont& record);
  FT_Face UseSystemFont(const SystemFontHandle& font, const Search& search, CQX_SubstituteFont& record);
  FT_Face LoadSystemFace(const SystemFontHandle& font, const CQX_ByteString& name, const SystemFontQuery& query);

  CQX_FaceManager& manager_;
  std::unique_ptr<IQX_SystemFontInfo> info_;
  bool enumerated_ = false;
  std::vector<InstalledFont> installed_;
  std::map<Charset, CQX_ByteString> first_faces_;
  font::BuiltinFaces builtin_faces_;
};
