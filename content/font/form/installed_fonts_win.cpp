/*
 * Asks GDI for the fonts of a character set and face and lets the callback store the first usable
 * name in the caller's string, which stays empty when none is accepted.
 */
#include <windows.h>

#include <cstring>

#include "content/font/form/installed_fonts.h"

namespace {

int CALLBACK PDF_EnumFontFamilyCallback(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM result) {
  constexpr int kGoOn = 1, kStop = 0;
  const CQX_ByteStringView face(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
  // An at sign marks the vertical twin of a face.
  if (type != TRUETYPE_FONTTYPE || face.find('@') != face.npos)
    return kGoOn;
  *reinterpret_cast<CQX_ByteString*>(result) = face;
  return kStop;
}

}  // namespace

CQX_ByteString PDF_FindInstalledFontByFace(Charset charset, CQX_ByteStringView face) {
  LOGFONTA wanted = {};
  wanted.lfCharSet = static_cast<BYTE>(charset);
  // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
  // stays terminated. An empty name makes GDI go through all faces.
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  CQX_ByteString found;
  if (const HDC screen = GetDC(nullptr)) {
    EnumFontFamiliesExA(screen, &wanted, PDF_EnumFontFamilyCallback, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
  }
  return found;
}
