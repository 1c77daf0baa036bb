#pragma once

#include <unordered_set>
#include <vector>

#include "content/font/face/face_handle.h"
#include "content/font/system/font_descriptor.h"
#include "content/font/system/font_file_collection.h"
#include "content/font/system/mac_language.h"

// What becomes of a face whose PostScript name, or else full name, has been seen before.
enum class Duplicates { Drop, Keep };

// Describes the faces of font files. What cannot be read is passed over.
class CQXFM_SystemFontInfo {
 public:
  CQXFM_SystemFontInfo(MacLanguage language, Duplicates duplicates) : language_(language), duplicates_(duplicates) {}

  void LoadCollection(const IQX_FileCollection& collection, FontDescriptorList& list);
  void LoadFontFile(const CQX_WideString& path, FontDescriptorList& list);

 private:
  void AddFace(const CQX_WideString& path, int face_index, FT_Face face, FontDescriptorList& list);

  const MacLanguage language_;
  const Duplicates duplicates_;
  std::unordered_set<CQX_WideString> seen_names_;
};

// The fonts that are installed on this machine.
class CQXFM_WinDeskFontInfo final : public CQXFM_SystemFontInfo {
 public:
  explicit CQXFM_WinDeskFontInfo(MacLanguage language) : CQXFM_SystemFontInfo(language, Duplicates::Drop) {}

  void EnumerateFonts(FontDescriptorList& list);

 private:
  // Both are the platform's. The folder is empty when there is none; the files are those installed outside it.
  static CQX_WideString FontsFolder();
  static std::vector<CQX_WideString> RegisteredFontFiles();
};
