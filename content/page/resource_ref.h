#pragma once

#include <memory>

// One counted use of a font, colour space, pattern, image or other resource. A document's cache keeps a resource while
// any copy of a use exists, but not beyond the end of the document.
template <class T>
using ResourceRef = std::shared_ptr<T>;

// For a resource that outlives all of its users, such as a stock colour space or a standard font.
template <class T>
ResourceRef<T> UnownedResource(T* resource) {
  return ResourceRef<T>(ResourceRef<T>(), resource);
}
