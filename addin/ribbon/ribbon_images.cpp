/*
 * Turns PNG resources of the module into the picture objects that Office asks for by name. Names
 * are first entered in a map with their resource ids. A request looks up the id, decodes the PNG
 * through GDI+, copies the pixels into a DIB section and wraps that in an IPictureDisp. The map
 * and the decoder's token are shared by these functions without a lock.
 */
#include "addin/ribbon/ribbon_images.h"

#include <gdiplus.h>
#include <olectl.h>
#include <shlwapi.h>

#include <map>

#include "addin/module/module.h"
#include "baselib/win/unique_handle.h"

namespace {

constexpr int kBytesPerPixel = 4;

std::map<std::wstring, UINT> g_images;
ULONG_PTR g_gdiplus_token = 0;

// A nonzero token means that GDI+ is running, so startup is skipped until the shutdown sets the
// token back to zero.
bool EnsureGdiplus() {
  const Gdiplus::GdiplusStartupInput defaults;
  return g_gdiplus_token || Gdiplus::GdiplusStartup(&g_gdiplus_token, &defaults, nullptr) == Gdiplus::Ok;
}

// Top-down.
UniqueGdiObject<HBITMAP> CreateDib32(int width, int height, void** bits) {
  BITMAPINFO layout{};
  layout.bmiHeader.biSize = sizeof(layout.bmiHeader);
  layout.bmiHeader.biWidth = width;
  // The negative height puts the top row first in memory, the order in which LockBits writes rows
  // with a positive stride.
  layout.bmiHeader.biHeight = -height;
  layout.bmiHeader.biPlanes = 1;
  layout.bmiHeader.biBitCount = 8 * kBytesPerPixel;
  layout.bmiHeader.biCompression = BI_RGB;
  return UniqueGdiObject<HBITMAP>(CreateDIBSection(nullptr, &layout, DIB_RGB_COLORS, bits, nullptr, 0));
}

UniqueGdiObject<HBITMAP> BitmapToDibSection(Gdiplus::Bitmap& bitmap) {
  const Gdiplus::Rect whole(0, 0, static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight()));
  Gdiplus::BitmapData pixels{};
  pixels.Width = bitmap.GetWidth();
  pixels.Height = bitmap.GetHeight();
  pixels.PixelFormat = PixelFormat32bppARGB;
  // 32-bit rows need no padding, so 100 pixels take exactly 400 bytes.
  pixels.Stride = whole.Width * kBytesPerPixel;
  UniqueGdiObject<HBITMAP> dib = CreateDib32(whole.Width, whole.Height, &pixels.Scan0);
  // Locking into a buffer of our own converts from whatever format the file has.
  constexpr UINT kMode = Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf;
  if (!dib || bitmap.LockBits(&whole, kMode, PixelFormat32bppARGB, &pixels) != Gdiplus::Ok)
    return nullptr;
  bitmap.UnlockBits(&pixels);
  return dib;
}

UniqueGdiObject<HBITMAP> LoadRibbonBitmap(UINT resource_id) {
  const std::string_view png = LoadModuleResource(L"PNG", static_cast<int>(resource_id));
  if (png.empty() || !EnsureGdiplus())
    return nullptr;
  ComPtr<IStream> stream;
  *stream.GetAddressOf() = SHCreateMemStream(reinterpret_cast<const BYTE*>(png.data()), static_cast<UINT>(png.size()));
  if (!stream.Get())
    return nullptr;
  // GDI+ may read from the stream for as long as the bitmap lives. Declared after the stream, the
  // bitmap is destroyed before it.
  Gdiplus::Bitmap bitmap(stream.Get(), FALSE);
  return bitmap.GetLastStatus() == Gdiplus::Ok ? BitmapToDibSection(bitmap) : nullptr;
}

}  // namespace

void RegisterRibbonImage(const std::wstring& name, UINT resource_id) {
  g_images[name] = resource_id;
}

ComPtr<IDispatch> GetRibbonImage(const std::wstring& name) {
  ComPtr<IDispatch> picture;
  const auto image = g_images.find(name);
  if (image == g_images.end())
    return picture;
  UniqueGdiObject<HBITMAP> bitmap = LoadRibbonBitmap(image->second);
  PICTDESC description{};
  description.cbSizeofstruct = sizeof(description);
  description.picType = PICTYPE_BITMAP;
  description.bmp.hbitmap = bitmap.get();
  // TRUE makes the picture the owner of the bitmap, so our handle gives it up on success. On
  // failure it still deletes the bitmap.
  if (SUCCEEDED(OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE,
                                         reinterpret_cast<void**>(picture.GetAddressOf()))))
    static_cast<void>(bitmap.release());
  return picture;
}

void StopRibbonImageDecoder() {
  // Zeroing the token makes a second call harmless and lets a later image start the decoder again.
  if (g_gdiplus_token)
    Gdiplus::GdiplusShutdown(std::exchange(g_gdiplus_token, 0));
}
