#pragma once

#include <memory>

#include "core/memory/object.h"
#include "core/text/wide_string.h"

// The listing of one folder, in the system's order and with "." and "..".
class CFindFileData : public CQX_Object {
 public:
  virtual ~CFindFileData() = default;

  // False after the last entry.
  virtual bool Next(CQX_WideString& name, bool& is_folder) = 0;
};

using FindFileHandle = std::unique_ptr<CFindFileData>;

// Null when the folder cannot be listed.
FindFileHandle QxFindFileOpen(const QxWChar* folder);

inline bool QxFindFileNext(const FindFileHandle& handle, CQX_WideString& name, bool& is_folder) {
  return handle && handle->Next(name, is_folder);
}

// Ends the listing before its handle goes out of scope.
inline void QxFindFileClose(FindFileHandle& handle) {
  handle.reset();
}

QxWChar QxGetPathSeparator();
