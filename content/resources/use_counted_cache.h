#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/page/resource_ref.h"
#include "core/platform/mutex.h"

// Owns resources by key and hands out uses of them. The uses do not own, so resources that use each other in a circle,
// as a Type 3 font and its own glyphs can, still go at a forced Clear. No use may outlive the cache.
template <class Key, class T>
class UseCountedCache {
 public:
  // Loads nest, as when a colour space needs its base. Deeper ones fail, and so does one that asks for its own key.
  static constexpr int kMaxLoadDepth = 32;
  // So do those past this many under one outermost load: a resource may name the same one twice at every level.
  static constexpr int kMaxNestedLoads = 256;

  // `load` answers an owner, null on failure, and runs under the cache's lock.
  template <class Load>
  ResourceRef<T> Get(const Key& key, Load&& load) {
    const CQX_MutexGuard guard(mutex_);
    if (entries_.contains(key) || !MayLoad())
      return GetCached(key);
    const PendingEntry pending(*this, key);
    if (std::shared_ptr<T> resource = load())
      entries_[key] = {resource, ResourceRef<T>(resource.get(), [](T*) {})};
    return GetCached(key);
  }

  // For what has no key that lasts: loads it each time and keeps nothing, but nests as Get does.
  template <class Load>
  ResourceRef<T> LoadUnkept(Load&& load) {
    const CQX_MutexGuard guard(mutex_);
    if (!MayLoad())
      return nullptr;
    const Nesting nesting(*this);
    return load();
  }

  ResourceRef<T> GetCached(const Key& key) {
    const CQX_MutexGuard guard(mutex_);
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second.use;
  }

  T* Find(const Key& key) {
    const CQX_MutexGuard guard(mutex_);
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second.resource.get();
  }

  // A use of everything that is loaded.
  std::vector<ResourceRef<T>> GetAll() {
    const CQX_MutexGuard guard(mutex_);
    std::vector<ResourceRef<T>> uses;
    for (const auto& [key, entry] : entries_) {
      if (entry.use)
        uses.push_back(entry.use);
    }
    return uses;
  }

  // Does nothing while another thread holds the lock.
  void Clear(bool force) {
    if (!QxMutexTryLock(&mutex_))
      return;
    std::erase_if(entries_, [force](const auto& item) {
      return item.second.resource && (force || item.second.use.use_count() == 1);
    });
    QxMutexUnlock(&mutex_);
  }

 private:
  struct Entry {
    std::shared_ptr<T> resource;  // Null while it is being loaded.
    ResourceRef<T> use;           // Its copies are the users.
  };

  // Counts a load for as long as it runs.
  class Nesting {
   public:
    explicit Nesting(UseCountedCache& cache) : cache_(cache) {
      if (cache_.load_depth_++ == 0)
        cache_.nested_loads_ = 0;
      ++cache_.nested_loads_;
    }
    ~Nesting() { --cache_.load_depth_; }

   private:
    UseCountedCache& cache_;
  };

  // Marks a key as being loaded, and forgets it again when the load gave nothing.
  class PendingEntry {
   public:
    PendingEntry(UseCountedCache& cache, const Key& key) : cache_(cache), key_(key), nesting_(cache) {
      cache_.entries_.try_emplace(key_);
    }
    ~PendingEntry() {
      if (!cache_.Find(key_))
        cache_.entries_.erase(key_);
    }

   private:
    UseCountedCache& cache_;
    const Key& key_;
    const Nesting nesting_;
  };

  bool MayLoad() const { return load_depth_ == 0 || (load_depth_ < kMaxLoadDepth && nested_loads_ < kMaxNestedLoads); }

  QxMutex mutex_;
  std::unordered_map<Key, Entry> entries_;
  int load_depth_ = 0;
  // Those that the outermost load now running has started, itself included.
  int nested_loads_ = 0;
};
