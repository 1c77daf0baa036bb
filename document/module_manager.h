#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/text/byte_string.h"
#include "document/module_defs.h"

class CCodec_ModuleRegistry;
class ICodec_ASCIIHexModule;
class ICodec_FaxModule;
class ICodec_FlateModule;
class ICodec_IccModule;
class ICodec_Jbig2Module;
class ICodec_JpegModule;
class ICodec_JpxModule;
class VUZE_CryptoHandler;
class VUZE_SecurityHandler;

// The process-wide singleton through which the PDF library reaches its pluggable parts. It is set up before the first
// document is opened, only read afterwards, and destroyed after the last one.
class VUZE_ModuleManager : public CQX_Object {
 public:
  using SecurityHandlerFactory = std::function<std::unique_ptr<VUZE_SecurityHandler>()>;
  using CryptoHandlerFactory = std::function<std::unique_ptr<VUZE_CryptoHandler>()>;

  struct Callbacks {
    // Asked to make a named set of data available.
    std::function<bool(CQX_ByteStringView data_set)> data_provider = nullptr;
    std::function<void(uint32_t code, CQX_ByteStringView text)> error = nullptr;
    // Gets one chance to register the handler that a file asks for.
    std::function<void(CQX_ByteStringView name)> missing_handler = nullptr;
  };

  // Does nothing more when the singleton exists.
  static VUZE_ModuleManager& Create();
  // Null before Create and after Destroy.
  static VUZE_ModuleManager* Get();
  static void Destroy();

  // The registry is borrowed. Without one the getters answer null.
  void SetCodecModule(CCodec_ModuleRegistry* codecs) { codecs_ = codecs; }
  CCodec_ModuleRegistry* GetCodecModule() const { return codecs_; }
  ICodec_ASCIIHexModule* GetAsciiHexModule() const;
  ICodec_FaxModule* GetFaxModule() const;
  ICodec_FlateModule* GetFlateModule() const;
  ICodec_IccModule* GetIccModule() const;
  ICodec_Jbig2Module* GetJbig2Module() const;
  ICodec_JpegModule* GetJpegModule() const;
  ICodec_JpxModule* GetJpxModule() const;

  // Null restores the default module, so the getters never answer null.
  void SetPageModule(std::unique_ptr<VUZE_PageModuleDef> module);
  void SetRenderModule(std::unique_ptr<VUZE_RenderModuleDef> module);
  VUZE_PageModuleDef* GetPageModule() const { return page_module_.get(); }
  VUZE_RenderModuleDef* GetRenderModule() const { return render_module_.get(); }

  void RegisterSecurityHandler(const CQX_ByteString& filter, SecurityHandlerFactory factory);
  void RegisterCryptoHandler(const CQX_ByteString& name, CryptoHandlerFactory factory);
  // Null when no factory has the name, even after the missing-handler callback.
  std::unique_ptr<VUZE_SecurityHandler> CreateSecurityHandler(const CQX_ByteString& filter) const;
  std::unique_ptr<VUZE_CryptoHandler> CreateCryptoHandler(const CQX_ByteString& name) const;

  void SetDataFolder(const CQX_ByteString& folder) { data_folder_ = folder; }
  void SetModulePath(const CQX_ByteString& name, const CQX_ByteString& folder) { named_paths_[name] = folder; }
  // The file in the folder set for `name`, else in the data folder, else beside the running program.
  CQX_ByteString GetModuleFilePath(CQX_ByteStringView name, CQX_ByteStringView file_name) const;

  void SetCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
  bool CallDataProvider(CQX_ByteStringView data_set) const;
  void ReportError(uint32_t code, CQX_ByteStringView text) const;

  bool IsCJKSupported() const { return cjk_supported_; }
  void SetCJKSupported(bool supported) { cjk_supported_ = supported; }

 private:
  VUZE_ModuleManager() { InitDefaultModules(); }

  void InitDefaultModules();
  template <class Factory>
  typename Factory::result_type CreateHandler(const std::map<CQX_ByteString, Factory>& factories,
                                              const CQX_ByteString& name) const;

  CCodec_ModuleRegistry* codecs_ = nullptr;
  Callbacks callbacks_;
  CQX_ByteString data_folder_;
  std::map<CQX_ByteString, CQX_ByteString> named_paths_;
  std::map<CQX_ByteString, SecurityHandlerFactory> security_factories_;
  std::map<CQX_ByteString, CryptoHandlerFactory> crypto_factories_;
  bool cjk_supported_ = true;
  std::unique_ptr<VUZE_PageModuleDef> page_module_;
  std::unique_ptr<VUZE_RenderModuleDef> render_module_;
};
