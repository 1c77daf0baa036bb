#pragma once

#include "graphics/raster/agg_device_driver.h"
#include "graphics/raster/render_device.h"

// A render device that draws into a bitmap, with anti-aliasing.
class CQX_QxgeDevice : public CQX_RenderDevice {
 public:
  // The bitmap must outlive the device and keep its size.
  [[nodiscard]] bool Attach(CQX_DIBitmap* bitmap, const BitmapDeviceOptions& options = {}) {
    auto driver = bitmap ? QxTryMakeUnique<CQX_AggDeviceDriver>(*bitmap, options) : nullptr;
    if (!driver)
      return false;
    bitmap_ = bitmap;
    SetDeviceDriver(std::move(driver));
    return true;
  }

  CQX_DIBitmap* GetBitmap() const { return bitmap_; }

 private:
  CQX_DIBitmap* bitmap_ = nullptr;
};
