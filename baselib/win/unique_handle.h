#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

// Deleter that hands a Windows resource to the function that frees it.
template <auto Free>
struct FreeWith {
  template <class Resource>
  void operator()(Resource resource) const {
    Free(resource);
  }
};

// Owner of a pointer-sized Windows resource for which null means "none".
template <class Resource, auto Free>
using UniqueResource = std::unique_ptr<std::remove_pointer_t<Resource>, FreeWith<Free>>;

using UniqueHandle = UniqueResource<HANDLE, CloseHandle>;
using UniqueMappedView = UniqueResource<void*, UnmapViewOfFile>;
using UniqueHook = UniqueResource<HHOOK, UnhookWindowsHookEx>;

// `Object` is HFONT, HBRUSH, HBITMAP or the like.
template <class Object>
using UniqueGdiObject = UniqueResource<Object, DeleteObject>;

// Takes the result of a call, such as CreateFileW, that reports failure with INVALID_HANDLE_VALUE.
inline UniqueHandle AdoptFileHandle(HANDLE handle) {
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The device context of a window's client area, or of the screen for a null window. May be null.
class WindowDC {
 public:
  explicit WindowDC(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC() {
    if (dc_)
      ReleaseDC(window_, dc_);
  }

  explicit operator bool() const { return dc_ != nullptr; }
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Keeps a GDI object selected into a device context for one scope.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
  ~ScopedSelectObject() { SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
