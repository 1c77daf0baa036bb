/*
 * Builds fonts, colour spaces, patterns, images, ICC profiles and font programs on request and
 * hands out counted uses of the shared results. A getter chooses a key that stays valid while the
 * entry lives and gives the cache a lambda that loads on a miss. Colour spaces may take several
 * rounds between GetColorSpace and GetNamedColorSpace, and ICC profiles pass through two caches,
 * first by stream and then by content.
 */
#include "content/resources/doc_resource_cache.h"

#include "content/font/font.h"
#include "content/page/color/icc_profile_record.h"
#include "content/page/image/image_xobject.h"
#include "content/page/pattern/pattern.h"
#include "core/crypto/sha.h"
#include "document/document.h"
#include "document/objects/stream_reader.h"

namespace {

// A bare shading is a shading with no pattern dictionary around it, so its flag decides before the
// type does. The object must have a dictionary, which GetPattern checks; a type that is neither
// shading nor tiling gives null.
std::unique_ptr<VUZE_Pattern> CreatePattern(VUZE_Document& document, VUZE_Object& object, bool is_bare_shading,
                                            const CQX_AffineMatrix& parent_matrix) {
  const auto type = PatternType(object.GetDict()->GetInteger("PatternType"));
  if (is_bare_shading || type == PatternType::Shading)
    return std::make_unique<VUZE_ShadingPattern>(document, object, is_bare_shading, parent_matrix);
  return type == PatternType::Tiling ? std::make_unique<VUZE_TilingPattern>(document, object, parent_matrix) : nullptr;
}

// 0 when the dictionary does not tell.
uint32_t FontProgramSize(const VUZE_Dictionary& dict) {
  // The sum is checked, so one that overflows becomes 0 instead of a small wrong size. Lengths of
  // 1000, 2000 and 500 give 3500.
  return (CQX_CheckedUInt32(dict.GetInteger("Length1")) + dict.GetInteger("Length2") + dict.GetInteger("Length3"))
      .ValueOr(0);
}

std::string ProfileKey(std::span<const uint8_t> profile, size_t component_count) {
  // The component count is part of the key because the record is built from it: the same bytes
  // asked for with 3 and with 4 components must not share a record.
  const auto digest = QxSha1Digest(profile);
  return std::string(digest.begin(), digest.end()) + static_cast<char>(component_count);
}

// An inline image's dictionary dies with its page, and that of a stream is replaced when the image is written anew.
// What they hold directly cannot be a key: another object may get its address.
bool HasLastingAddress(const VUZE_Object& object) {
  // Climbs to the object that holds all the others. An array inside an indirect dictionary passes,
  // as it lives as long as its holder; one inside a stream's dictionary ends at the stream and
  // fails.
  const VUZE_Object* outermost = &object;
  while (outermost->GetParent())
    outermost = outermost->GetParent();
  return outermost->IsIndirect() && !outermost->Is<VUZE_Stream>();
}

// Whatever is neither gray nor RGB counts as CMYK, so the family must be that of a device space.
CQX_ByteStringView DefaultSpaceKey(ColorFamily device_family) {
  return device_family == ColorFamily::DeviceGray  ? "DefaultGray"
         : device_family == ColorFamily::DeviceRGB ? "DefaultRGB"
                                                   : "DefaultCMYK";
}

}  // namespace

// Left to themselves, the members would go in reverse order of declaration, with font files and
// profiles before the fonts and spaces that use them.
VUZE_DocResourceCache::~VUZE_DocResourceCache() {
  Clear(true);
}

// Users come before what they use, so that one pass frees both.
void VUZE_DocResourceCache::Clear(bool force) {
  patterns_.Clear(force);
  bare_shadings_.Clear(force);
  fonts_.Clear(force);
  images_.Clear(force);
  color_spaces_.Clear(force);
  // Each entry here holds a use of a record in the next cache. In the opposite order, an unforced
  // pass would still find those records in use and keep them.
  icc_profiles_.Clear(force);
  icc_contents_.Clear(force);
  font_files_.Clear(force);
}

ResourceRef<VUZE_Font> VUZE_DocResourceCache::GetFont(VUZE_Dictionary* font_dict, bool find_only) {
  if (find_only)
    return fonts_.GetCached(font_dict);
  return fonts_.Get(font_dict, [&] { return VUZE_Font::FromDict(&document_, font_dict); });
}

ColorSpaceRef VUZE_DocResourceCache::GetColorSpace(VUZE_Object* object, const VUZE_Dictionary* resources) {
  if (const auto* name = ObjectCast<VUZE_Name>(object))
    return GetNamedColorSpace(name->GetBytes(), resources);
  const auto* array = ObjectCast<VUZE_Array>(object);
  if (!array)
    return nullptr;
  const auto load = [&] {
    // An array of one element, such as [/DeviceRGB], stands for that element. The resources go
    // along, so that a default space can still replace it.
    return array->size() == 1 ? GetColorSpace(array->GetElementValue(0), resources)
                              : VUZE_ColorSpace::FromObject(document_, object);
  };
  // Without a lasting address the space is built anew on every call and not stored.
  return HasLastingAddress(*array) ? color_spaces_.Get(array, load) : color_spaces_.LoadUnkept(load);
}

ColorSpaceRef VUZE_DocResourceCache::GetNamedColorSpace(CQX_ByteStringView name, const VUZE_Dictionary* resources) {
  const ColorSpaceRef stock = VUZE_ColorSpace::StockSpaceByName(name);
  const VUZE_Dictionary* named = resources ? resources->GetDict("ColorSpace") : nullptr;
  // The stock answer is final without a ColorSpace dictionary or for a stock space that is not a
  // device space. It is null for an unknown name.
  if (!named || (stock && !stock->IsDevice()))
    return stock;
  // The resources are not passed on, here or for the default space below. A name found there can
  // then only mean a stock space, so entries that name each other, or a DefaultRGB that is
  // DeviceRGB, cannot recurse without end.
  if (!stock)
    return GetColorSpace(named->GetElementValue(name));
  VUZE_Object* entry = named->GetElementValue(DefaultSpaceKey(stock->family()));
  if (const auto* wrapper = ObjectCast<VUZE_Dictionary>(entry))
    entry = wrapper->GetElementValue("ColorSpace");
  const ColorSpaceRef substitute = GetColorSpace(entry);
  // Colour operands are written for the device space, so a DefaultRGB with four components is
  // ignored and DeviceRGB stays.
  return substitute && substitute->component_count() == stock->component_count() ? substitute : stock;
}

ColorSpaceRef VUZE_DocResourceCache::GetCachedColorSpaceObject(const VUZE_Object* object) {
  return color_spaces_.GetCached(object);
}

ResourceRef<VUZE_Pattern> VUZE_DocResourceCache::GetPattern(VUZE_Object* object, bool is_bare_shading,
                                                            const CQX_AffineMatrix& parent_matrix) {
  if (object && !object->IsIndirect())
    object = document_.GetStore().Adopt(object->Clone());
  if (!object || !object->GetDict())
    return nullptr;
  // One object can be asked for both ways with different results, hence two caches.
  return (is_bare_shading ? bare_shadings_ : patterns_).Get(object, [&] {
    return CreatePattern(document_, *object, is_bare_shading, parent_matrix);
  });
}

ResourceRef<VUZE_ImageXObject> VUZE_DocResourceCache::GetImage(VUZE_Stream* stream) {
  const auto load = [&] {
    auto image = std::make_shared<VUZE_ImageXObject>(document_);
    return image->BindStream(stream) ? image : nullptr;
  };
  // A direct stream has no object number of its own to serve as key.
  return stream && stream->IsIndirect() ? images_.Get(stream->GetObjNum(), load) : load();
}

ResourceRef<VUZE_IccProfileRecord> VUZE_DocResourceCache::GetIccProfile(const VUZE_Stream* stream,
                                                                        size_t component_count) {
  // A known stream skips decoding and hashing. For a new one the digest finds the record of any
  // other stream with equal bytes and count.
  return icc_profiles_.Get(stream, [&]() -> ResourceRef<VUZE_IccProfileRecord> {
    // A profile that does not decode is no more than unusable: its space then goes by its alternate.
    VUZE_StreamReader reader;
    // Data left by a failed decoding is still tried; only an empty result gives up.
    if (!reader.LoadAllData(stream) && reader.Span().empty())
      return nullptr;
    return icc_contents_.Get(ProfileKey(reader.Span(), component_count),
                             [&] { return std::make_unique<VUZE_IccProfileRecord>(reader.Span(), component_count); });
  });
}

ResourceRef<VUZE_StreamReader> VUZE_DocResourceCache::GetFontFileStream(const VUZE_Stream* stream) {
  if (!stream)
    return nullptr;
  return font_files_.Get(stream, [stream] {
    auto reader = std::make_unique<VUZE_StreamReader>();
    // The outcome is dropped on purpose, as the caller gets the reader even for a damaged stream.
    static_cast<void>(reader->LoadAllData(stream, false, FontProgramSize(*stream->GetDict())));
    return reader;
  });
}

// The guard covers only the map; the caller locks the returned mutex itself. The pointer stays
// good after the guard is gone, since an unordered_map does not move its elements when it grows,
// and Clear leaves these locks alone.
QxMutex* VUZE_DocResourceCache::GetFormCache(const VUZE_Object* object) {
  const CQX_MutexGuard guard(object_locks_mutex_);
  return object ? &object_locks_[object] : nullptr;
}
