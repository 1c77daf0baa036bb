#include "content/font/system/font_enumeration.h"

#include <utility>

#include "content/font/face/freetype.h"
#include "content/font/system/face_description.h"
#include "core/io/file_stream.h"

void CQXFM_SystemFontInfo::LoadCollection(const IQX_FileCollection& collection, FontDescriptorList& list) {
  for (const CQX_WideString& path : collection.GetFiles())
    LoadFontFile(path, list);
}

void CQXFM_SystemFontInfo::LoadFontFile(const CQX_WideString& path, FontDescriptorList& list) {
  const ReleasePtr<IQX_FileRead> file = QxCreateFileRead(path.c_str());
  for (int index = 0, count = 1; file && index < count; ++index) {
    const font::EngineLock lock;
    if (const OwnedFace face = QxOpenFaceFromFileRead(*file, index)) {
      count = static_cast<int>(face->num_faces);
      AddFace(path, index, face.get(), list);
    }
  }
}

void CQXFM_SystemFontInfo::AddFace(const CQX_WideString& path, int face_index, FT_Face face, FontDescriptorList& list) {
  std::optional<CQXFM_FontDescriptor> font = font::DescribeFace(face, language_);
  if (!font)
    return;
  const CQX_WideString& name = font->postscript_name.empty() ? font->full_name : font->postscript_name;
  if (duplicates_ == Duplicates::Keep || seen_names_.insert(name).second)
    list.push_back({std::move(*font), path, face_index});
}

void CQXFM_WinDeskFontInfo::EnumerateFonts(FontDescriptorList& list) {
  CQXFM_FontFileCollection installed;
  if (const CQX_WideString folder = FontsFolder(); !folder.empty())
    installed.AddFolder(folder);
  LoadCollection(installed, list);
  for (const CQX_WideString& path : RegisteredFontFiles())
    LoadFontFile(path, list);
}
