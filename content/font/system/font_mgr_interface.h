#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "content/font/face/face_handle.h"
#include "content/font/system/log_font.h"
#include "content/font/system/mac_language.h"

class IQX_FileCollection;
class IQX_FileRead;
struct CQXFM_FontDescriptor;

// Turns a request into the requests to try by name in its place, best first.
class IQXFM_FontMapper {
 public:
  virtual ~IQXFM_FontMapper() = default;

  virtual std::vector<CQXFM_LogFont> MapFont(const CQXFM_LogFont& request) const = 0;
};

// Answers requests before the font manager does; null leaves a request to the manager. It keeps owning its faces.
class FontProvider {
 public:
  virtual ~FontProvider() = default;

  virtual FT_Face MatchFont(const SubstituteRequest& request, CQX_SubstituteFont* record) = 0;
  virtual FT_Face MatchLogFont(const CQXFM_LogFont& request, bool is_truetype, CQX_SubstituteFont* record) = 0;
};

// Finds substitutes among the installed and the built-in fonts. Threads may share it, but must not call it under the
// engine's lock. Every face that a match answers is handed back with ReleaseFace; the record may be null.
class IQXFM_FontMgr {
 public:
  virtual ~IQXFM_FontMgr() = default;

  // Selects the localised names of the installed fonts; set it before the first match.
  virtual void SetLanguage(MacLanguage language) = 0;
  // The three objects are borrowed. With `use`, the collection's fonts take the place of the installed ones.
  virtual void SetFontFileCollection(IQX_FileCollection* collection) = 0;
  virtual void SetFontMapper(const IQXFM_FontMapper* mapper) = 0;
  virtual void SetFontProvider(FontProvider* provider) = 0;
  virtual void SetUseCollectionFonts(bool use) = 0;

  virtual void EnumerateSystemFonts() = 0;
  virtual void LoadCollectionFonts() = 0;
  // The descriptors stay the manager's.
  virtual std::vector<const CQXFM_FontDescriptor*> GetSystemFonts() const = 0;
  virtual std::vector<const CQXFM_FontDescriptor*> GetCollectionFonts() const = 0;

  virtual FT_Face MatchFont(const SubstituteRequest& request, CQX_SubstituteFont* record) = 0;
  virtual FT_Face MatchLogFont(CQXFM_LogFont request, bool is_truetype, CQX_SubstituteFont* record) = 0;
  // One of the two multiple-master faces.
  virtual FT_Face MatchFontByStyle(uint32_t flags, int weight, int italic_angle, CQX_SubstituteFont* record) = 0;
  virtual void ReleaseFace(FT_Face face) = 0;
  // Closes the faces of installed fonts, in use or not.
  virtual void FreeFaces() = 0;

  // The file or the data must outlive the face.
  virtual OwnedFace FaceFromFile(IQX_FileRead& file, int face_index) const = 0;
  virtual OwnedFace FaceFromMemory(std::span<const uint8_t> data, int face_index) const = 0;
};
