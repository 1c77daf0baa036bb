#pragma once

#include <windows.h>

#include <map>
#include <mutex>

// Finds the object behind a window. Any thread may use the map, but only for its own windows.
template <class Object>
class WindowMap {
 public:
  void Set(HWND window, Object* object) {
    const std::lock_guard lock(mutex_);
    objects_[window] = object;
  }

  Object* Find(HWND window) const {
    const std::lock_guard lock(mutex_);
    const auto found = objects_.find(window);
    return found == objects_.end() ? nullptr : found->second;
  }

  void EraseWindow(HWND window) {
    const std::lock_guard lock(mutex_);
    objects_.erase(window);
  }

  void EraseObject(const Object* object) {
    const std::lock_guard lock(mutex_);
    std::erase_if(objects_, [object](const auto& entry) { return entry.second == object; });
  }

 private:
  mutable std::mutex mutex_;
  std::map<HWND, Object*> objects_;
};
