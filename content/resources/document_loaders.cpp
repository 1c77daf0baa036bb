// The members of VUZE_Document that reach its resource cache, which the document layer itself cannot see.

#include "content/resources/doc_resource_cache.h"
#include "document/document.h"

std::shared_ptr<VUZE_Font> VUZE_Document::LoadFont(VUZE_Dictionary* font_dict) {
  VUZE_DocResourceCache* cache = GetDocResourceCache();
  // A document without a cache answers null just as a failed load does, so callers have one case
  // to check. The other members here keep to the same rule.
  return cache ? cache->GetFont(font_dict) : nullptr;
}

std::shared_ptr<VUZE_StreamReader> VUZE_Document::LoadFontFile(const VUZE_Stream* stream) {
  VUZE_DocResourceCache* cache = GetDocResourceCache();
  return cache ? cache->GetFontFileStream(stream) : nullptr;
}

// With null resources, a name can only mean a stock space.
std::shared_ptr<VUZE_ColorSpace> VUZE_Document::GetColorSpace(VUZE_Object* object, const VUZE_Dictionary* resources) {
  VUZE_DocResourceCache* cache = GetDocResourceCache();
  return cache ? cache->GetColorSpace(object, resources) : nullptr;
}

// Streams with equal profile bytes and component count get the same record.
std::shared_ptr<VUZE_IccProfileRecord> VUZE_Document::LoadIccProfile(const VUZE_Stream* stream, size_t components) {
  VUZE_DocResourceCache* cache = GetDocResourceCache();
  return cache ? cache->GetIccProfile(stream, components) : nullptr;
}

// A direct object makes the document grow with every call, as the cache adopts a copy each time;
// callers should pass an indirect one where they can.
std::shared_ptr<VUZE_Pattern> VUZE_Document::LoadPattern(VUZE_Object* object, bool is_bare_shading,
                                                         const CQX_AffineMatrix& parent_matrix) {
  VUZE_DocResourceCache* cache = GetDocResourceCache();
  return cache ? cache->GetPattern(object, is_bare_shading, parent_matrix) : nullptr;
}

std::shared_ptr<VUZE_ImageXObject> VUZE_Document::LoadImage(VUZE_Stream* stream) {
  VUZE_DocResourceCache* cache = GetDocResourceCache();
  return cache ? cache->GetImage(stream) : nullptr;
}
