/*
 * Creates predefined CMaps, CID-to-Unicode maps and the CJK data package on first request and
 * keeps them for later ones. The getters and the flush hold one mutex throughout and hand the
 * cache itself to the maps they load. A loader that calls back into a getter locks that mutex
 * again on the same thread, so it has to be of a kind that permits this.
 */
#include "content/font/cmap/cmap_cache.h"

#include <utility>

#include "content/font/cmap/cid_to_unicode_map.h"
#include "content/font/cmap/cmap.h"
#include "content/font/cmap/data_package.h"
#include "core/io/file_stream.h"
#include "document/module_manager.h"

namespace {

constexpr CQX_ByteStringView kDataSetName = "Eastern Asian Language Support";
constexpr CQX_ByteStringView kPackageFileName = "YPDFCJK.BIN";

std::unique_ptr<CjkDataPackage> OpenPackage(const VUZE_ModuleManager& modules) {
  return PDF_OpenDataPackage(QxCreateFileRead(modules.GetModuleFilePath(kDataSetName, kPackageFileName).c_str()));
}

}  // namespace

VUZE_CMapCache::VUZE_CMapCache() = default;

VUZE_CMapCache::~VUZE_CMapCache() = default;

std::shared_ptr<const VUZE_CMap> VUZE_CMapCache::GetPredefinedCMap(CQX_ByteStringView name, DataPrompt prompt) {
  // Lets "/H" and "H" share one entry.
  if (name.starts_with('/'))
    name.remove_prefix(1);
  const CQX_MutexGuard lock(mutex_);
  if (const auto found = cmaps_.find(name); found != cmaps_.end())
    return found->second;
  auto cmap = std::make_shared<VUZE_CMap>();
  // Documents can make up any number of unknown names, and the cache outlives them.
  if (cmap->LoadPredefined(*this, name, prompt) || FindPredefinedCMap(name))
    cmaps_.emplace(name, cmap);
  return cmap;
}

const VUZE_CID2UnicodeMap& VUZE_CMapCache::GetCID2UnicodeMap(CharacterCollection collection, DataPrompt prompt) {
  const CQX_MutexGuard lock(mutex_);
  std::unique_ptr<VUZE_CID2UnicodeMap>& map = unicode_maps_[IndexOf(collection)];
  if (!map) {
    map = std::make_unique<VUZE_CID2UnicodeMap>();
    map->Load(collection, *this, prompt);
  }
  return *map;
}

CjkDataPackage* VUZE_CMapCache::GetDataPackage(DataPrompt prompt) {
  const CQX_MutexGuard lock(mutex_);
  const VUZE_ModuleManager* modules = VUZE_ModuleManager::Get();
  if (package_ || !modules)
    return package_.get();
  package_ = OpenPackage(*modules);
  // The order of the tests matters: a call that forbids the prompt must not use up the one request
  // to the provider. While no package is open, the next call looks for the file again, whether or
  // not the provider was asked.
  if (!package_ && prompt == DataPrompt::Allowed && !std::exchange(provider_asked_, true) &&
      modules->CallDataProvider(kDataSetName))
    package_ = OpenPackage(*modules);
  return package_.get();
}

void VUZE_CMapCache::Flush() {
  const CQX_MutexGuard lock(mutex_);
  // Pointers and references handed out earlier stay valid, since the objects are refilled and not
  // replaced.
  for (const auto& [name, cmap] : cmaps_)
    cmap->LoadPredefined(*this, name, DataPrompt::Forbidden);
  for (size_t index = 0; index < kCollectionCount; ++index) {
    if (unicode_maps_[index])
      unicode_maps_[index]->Load(static_cast<CharacterCollection>(index), *this, DataPrompt::Forbidden);
  }
}
