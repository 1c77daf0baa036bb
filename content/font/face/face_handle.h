#pragma once

#include <memory>

// FreeType's own names for its handles, so that headers need not include it.
using FT_Face = struct FT_FaceRec_*;
using FT_Library = struct FT_LibraryRec_*;

// Closes a face under the engine's lock.
struct FaceCloser {
  void operator()(FT_Face face) const;
};

using OwnedFace = std::unique_ptr<FT_FaceRec_, FaceCloser>;
