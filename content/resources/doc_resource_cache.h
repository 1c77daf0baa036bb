#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/page/color/color_space.h"
#include "content/page/resource_ref.h"
#include "content/resources/use_counted_cache.h"
#include "core/geometry/affine_matrix.h"
#include "core/text/byte_string.h"

class VUZE_Dictionary;
class VUZE_Document;
class VUZE_Font;
class VUZE_IccProfileRecord;
class VUZE_ImageXObject;
class VUZE_Pattern;
class VUZE_Stream;
class VUZE_StreamReader;

// What is costly to build from a document's resources and shared by its pages. Each getter loads on first use and
// answers null when that fails. What nobody uses any more stays until Clear. Threads may share the cache.
class VUZE_DocResourceCache : public CQX_Object {
 public:
  explicit VUZE_DocResourceCache(VUZE_Document& document) : document_(document) {}
  ~VUZE_DocResourceCache();

  ResourceRef<VUZE_Font> GetFont(VUZE_Dictionary* font_dict, bool find_only = false);
  // With resources, a name is looked up there, and a device space gives way to its default (ISO 32000-1, 8.6.5.6).
  ColorSpaceRef GetColorSpace(VUZE_Object* object, const VUZE_Dictionary* resources = nullptr);
  ColorSpaceRef GetCachedColorSpaceObject(const VUZE_Object* object);
  // A direct object is copied into a new indirect one on every call.
  ResourceRef<VUZE_Pattern> GetPattern(VUZE_Object* object, bool is_bare_shading,
                                       const CQX_AffineMatrix& parent_matrix = {});
  // Only the images of indirect streams are shared.
  ResourceRef<VUZE_ImageXObject> GetImage(VUZE_Stream* stream);
  ResourceRef<VUZE_IccProfileRecord> GetIccProfile(const VUZE_Stream* stream, size_t component_count);
  // The decoded font program, which is empty or undecoded when the stream is damaged.
  ResourceRef<VUZE_StreamReader> GetFontFileStream(const VUZE_Stream* stream);
  // A lock for work on one object; null for null.
  QxMutex* GetFormCache(const VUZE_Object* object);

  // These neither load nor take a use.
  VUZE_Font* FindFont(const VUZE_Dictionary* font_dict) { return fonts_.Find(font_dict); }
  VUZE_ColorSpace* FindColorSpace(const VUZE_Object* object) { return color_spaces_.Find(object); }
  VUZE_Pattern* FindPattern(const VUZE_Object* object) { return patterns_.Find(object); }

  std::vector<ResourceRef<VUZE_Font>> GetLoadedFonts() { return fonts_.GetAll(); }

  // Drops what has no user, or with `force` everything. A part that another thread is working on is skipped.
  void Clear(bool force);

 private:
  ColorSpaceRef GetNamedColorSpace(CQX_ByteStringView name, const VUZE_Dictionary* resources);

  VUZE_Document& document_;
  UseCountedCache<const VUZE_Dictionary*, VUZE_Font> fonts_;
  UseCountedCache<const VUZE_Object*, VUZE_ColorSpace> color_spaces_;
  UseCountedCache<const VUZE_Object*, VUZE_Pattern> patterns_;
  UseCountedCache<const VUZE_Object*, VUZE_Pattern> bare_shadings_;
  UseCountedCache<uint32_t, VUZE_ImageXObject> images_;
  // By stream; each holds a use of the record in `icc_contents_`, whose key is a digest of the profile.
  UseCountedCache<const VUZE_Stream*, VUZE_IccProfileRecord> icc_profiles_;
  UseCountedCache<std::string, VUZE_IccProfileRecord> icc_contents_;
  UseCountedCache<const VUZE_Stream*, VUZE_StreamReader> font_files_;
  QxMutex object_locks_mutex_;
  std::unordered_map<const VUZE_Object*, QxMutex> object_locks_;
};
