/*
 * Keeps two maps of plain pointers, each under its own lock, and follows one after the other to
 * get from a rasterizer to its driver. The maps own nothing, so an entry must be removed before
 * its object goes away.
 */
#include "graphics/raster/owner_maps.h"

#include <unordered_map>

#include "core/platform/mutex.h"
#include "graphics/out_of_memory.h"

namespace {

QxMutex QxClipOwnerLock;
QxMutex QxRasterizerOwnerLock;
std::unordered_map<const CQX_ClipRegion*, CQX_AggDeviceDriver*> QxClipOwnerMap;
std::unordered_map<const IQX_PathRasterizer*, const CQX_ClipRegion*> QxRasterizerOwnerMap;

template <class Map>
bool Link(QxMutex& lock, Map& map, typename Map::key_type key, typename Map::mapped_type owner) {
  const CQX_MutexGuard guard(lock);
  // Registering a key again replaces its owner.
  return key && owner && UnlessOutOfMemory([&] { return map[key] = owner; });
}

template <class Map>
typename Map::mapped_type OwnerOf(QxMutex& lock, const Map& map, typename Map::key_type key) {
  const CQX_MutexGuard guard(lock);
  const auto found = map.find(key);
  return found == map.end() ? nullptr : found->second;
}

}  // namespace

bool QxRegisterClipOwner(const CQX_ClipRegion* region, CQX_AggDeviceDriver* driver) {
  return Link(QxClipOwnerLock, QxClipOwnerMap, region, driver);
}

void QxRemoveClipOwner(const CQX_ClipRegion* region) {
  const CQX_MutexGuard guard(QxClipOwnerLock);
  QxClipOwnerMap.erase(region);
}

bool QxRegisterRasterizerOwner(const IQX_PathRasterizer* rasterizer, const CQX_ClipRegion* region) {
  return Link(QxRasterizerOwnerLock, QxRasterizerOwnerMap, rasterizer, region);
}

void QxRemoveRasterizerOwner(const IQX_PathRasterizer* rasterizer, const CQX_ClipRegion* region) {
  const CQX_MutexGuard guard(QxRasterizerOwnerLock);
  // The outer guard keeps the check and the erase one step. OwnerOf takes the same lock again, so
  // its holder must be able to re-enter it.
  if (OwnerOf(QxRasterizerOwnerLock, QxRasterizerOwnerMap, rasterizer) == region)
    QxRasterizerOwnerMap.erase(rasterizer);
}

CQX_AggDeviceDriver* QxFindRasterizerDriver(const IQX_PathRasterizer* rasterizer) {
  // The inner lookup releases its lock before the outer one starts. A missing region arrives as
  // null, which Link never stores as a key, so the answer is null.
  return OwnerOf(QxClipOwnerLock, QxClipOwnerMap, OwnerOf(QxRasterizerOwnerLock, QxRasterizerOwnerMap, rasterizer));
}
