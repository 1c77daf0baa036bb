#include "content/font/font_services.h"

#include "content/font/face/face_manager.h"
#include "content/font/face/font_cache.h"
#include "content/font/mapper/system_font_info.h"

// The engine's token for the platform's font information, which the face manager owns.
class CQX_PlatformFontData : public CQX_LockObject {};

namespace {

class Services final : public FontServices {
 public:
  std::shared_ptr<CQX_FaceManager> CreateFaceManager() const override { return std::make_shared<CQX_FaceManager>(); }
  std::shared_ptr<CQX_FontCache> CreateFontCache() const override { return std::make_shared<CQX_FontCache>(); }

  std::shared_ptr<CQX_PlatformFontData> CreatePlatformData(CQX_FaceManager* face_manager) const override {
    if (face_manager)
      face_manager->SetSystemFontInfo(IQX_SystemFontInfo::Create());
    return std::make_shared<CQX_PlatformFontData>();
  }
};

constinit const Services kServices;

}  // namespace

const FontServices& GetFontServices() {
  return kServices;
}
