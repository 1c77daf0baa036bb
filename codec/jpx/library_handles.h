/*
 * Ties OpenJPEG's codec, stream and image objects to the library's own destroy functions at
 * compile time, so that an object is freed when its pointer goes out of scope.
 */
#pragma once

#include <openjpeg.h>

#include <memory>

// Owners of OpenJPEG's objects.
namespace jpx {

template <auto kDestroy>
struct Destroyer {
  void operator()(auto* object) const { kDestroy(object); }
};

using CodecPtr = std::unique_ptr<opj_codec_t, Destroyer<opj_destroy_codec>>;
using StreamPtr = std::unique_ptr<opj_stream_t, Destroyer<opj_stream_destroy>>;
using ImagePtr = std::unique_ptr<opj_image_t, Destroyer<opj_image_destroy>>;

inline constexpr size_t kStreamBufferSize = size_t{64} * 1024;
inline constexpr auto kStreamFailure = static_cast<OPJ_SIZE_T>(-1);

}  // namespace jpx
