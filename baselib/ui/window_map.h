#pragma once

#include <windows.h>

#include <algorithm>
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

  // Erases one of the object's windows and answers it; null when it has none left.
  HWND TakeWindowOf(const Object* object) {
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(objects_, object, [](const auto& entry) { return entry.second; });
    return found == objects_.end() ? nullptr : objects_.extract(found).key();
  }

 private:
  mutable std::mutex mutex_;
  std::map<HWND, Object*> objects_;
};
