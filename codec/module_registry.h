/*
 * Gives the PDF library one place to reach its codec modules through their interfaces. Create
 * makes the registry, the getters lend out its modules, and Destroy ends them all together, so the
 * registry must outlive any use of a pointer taken from it.
 */
#pragma once

#include <memory>

#include "color/icc_module.h"
#include "core/memory/object.h"

// Declarations are enough for pointers, so code that includes this header does not depend on the
// codecs' own headers.
class ICodec_ASCII85Module;
class ICodec_ASCIIHexModule;
class ICodec_BasicModule;
class ICodec_BmpModule;
class ICodec_FaxModule;
class ICodec_FlateModule;
class ICodec_GifModule;
class ICodec_Jbig2Module;
class ICodec_JpegModule;
class ICodec_JpxModule;
class ICodec_PngModule;
class ICodec_TiffModule;
class ICodec_WebpModule;

// Owns one instance of every codec module for as long as the PDF library runs. Create answers null unless it could
// make every module, so a registry's getters never answer null.
class CCodec_ModuleRegistry final : public IccModuleSource, public CQX_Object {
 public:
  [[nodiscard]] static std::unique_ptr<CCodec_ModuleRegistry> Create();
  // Takes the registry over from the caller and frees it with its modules, after which pointers
  // from the getters dangle. A null registry is accepted.
  static void Destroy(std::unique_ptr<CCodec_ModuleRegistry> registry) { registry.reset(); }

  // A registry made directly misses the check in Create, so its getters may answer null.
  CCodec_ModuleRegistry();
  ~CCodec_ModuleRegistry() override;

  ICodec_BasicModule* GetBasicModule() const { return basic_.get(); }
  ICodec_ASCIIHexModule* GetASCIIHexModule() const { return ascii_hex_.get(); }
  ICodec_ASCII85Module* GetASCII85Module() const { return ascii85_.get(); }
  ICodec_FaxModule* GetFaxModule() const { return fax_.get(); }
  ICodec_JpegModule* GetJpegModule() const { return jpeg_.get(); }
  ICodec_Jbig2Module* GetJbig2Module() const { return jbig2_.get(); }
  // Overrides IccModuleSource, so that code needing only colour profiles can take that interface
  // instead of the whole registry.
  ICodec_IccModule* GetIccModule() const override { return icc_.get(); }
  ICodec_FlateModule* GetFlateModule() const { return flate_.get(); }
  ICodec_PngModule* GetPngModule() const { return png_.get(); }
  ICodec_JpxModule* GetJpxModule() const { return jpx_.get(); }
  ICodec_TiffModule* GetTiffModule() const { return tiff_.get(); }
  ICodec_WebpModule* GetWebpModule() const { return webp_.get(); }
  ICodec_GifModule* GetGifModule() const { return gif_.get(); }
  ICodec_BmpModule* GetBmpModule() const { return bmp_.get(); }

 private:
  bool HasEveryModule() const;

  // Members are destroyed in reverse order of declaration, bmp_ first and basic_ last.
  std::unique_ptr<ICodec_BasicModule> basic_;
  std::unique_ptr<ICodec_ASCIIHexModule> ascii_hex_;
  std::unique_ptr<ICodec_ASCII85Module> ascii85_;
  std::unique_ptr<ICodec_FaxModule> fax_;
  std::unique_ptr<ICodec_JpegModule> jpeg_;
  std::unique_ptr<ICodec_Jbig2Module> jbig2_;
  std::unique_ptr<ICodec_IccModule> icc_;
  std::unique_ptr<ICodec_FlateModule> flate_;
  std::unique_ptr<ICodec_PngModule> png_;
  std::unique_ptr<ICodec_JpxModule> jpx_;
  std::unique_ptr<ICodec_TiffModule> tiff_;
  std::unique_ptr<ICodec_WebpModule> webp_;
  std::unique_ptr<ICodec_GifModule> gif_;
  std::unique_ptr<ICodec_BmpModule> bmp_;
};
