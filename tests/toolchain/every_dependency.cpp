// One statically linked module that calls into each third-party library, as the add-in does.

#include <cstdio>

#include <agg_trans_affine.h>
#include <freetype/freetype.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <leptonica/allheaders.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <webp/demux.h>
#include <zlib.h>

#include <clipper.hpp>

namespace {

struct Check {
  const char* library;
  bool (*works)();
};

// The checks compare calls with known answers, so a library must both link and run. For zlib that
// is the standard CRC-32 check value of the digits 1 to 9.
const Check kChecks[] = {
    {"zlib", [] { return crc32(0, reinterpret_cast<const Bytef*>("123456789"), 9) == 0xCBF43926; }},
    {"libjpeg-turbo",
     [] {
       jpeg_error_mgr errors;
       return jpeg_std_error(&errors)->last_jpeg_message > 0;
     }},
    {"libpng", [] { return png_access_version_number() == PNG_LIBPNG_VER; }},
    {"libtiff",
     [] { return TIFFIsCODECConfigured(COMPRESSION_JPEG) && TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE); }},
    {"Little CMS", [] { return cmsCloseProfile(cmsCreate_sRGBProfile()) != 0; }},
    {"FreeType",
     [] {
       // FT_Done_FreeType runs only if the start succeeded.
       FT_Library library = nullptr;
       return FT_Init_FreeType(&library) == 0 && FT_Done_FreeType(library) == 0;
     }},
    {"libwebp", [] { return WebPGetDecoderVersion() > 0 && WebPGetDemuxVersion() > 0; }},
    {"Leptonica",
     [] {
       // A row of 33 pixels at 1 bit each does not fit one 32-bit word, so it takes 2.
       PIX* image = pixCreate(33, 2, 1);
       const int words = pixGetWpl(image);
       pixDestroy(&image);
       return words == 2;
     }},
    {"OpenJPEG", [] { return opj_version()[0] == '2'; }},
    {"Clipper",
     [] {
       // A right triangle with sides 4 and 3 has area 6, positive in this point order. The third
       // number needs a Clipper built with use_xyz.
       return ClipperLib::Area({{0, 0, 1}, {4, 0, 2}, {4, 3, 3}}) == 6;
     }},
    {"Anti-Grain Geometry", [] { return agg::trans_affine_scaling(2).invert().sx == 0.5; }},
};

}  // namespace

// Returns the name of the first library that does not work, or "".
extern "C" __declspec(dllexport) const char* FirstBrokenDependency() {
  for (const Check& check : kChecks) {
    if (!check.works())
      return check.library;
  }
  // The names are literals of this module, so a caller must use the result before unloading it.
  return "";
}
