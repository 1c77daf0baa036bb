/*
 * Keeps the one manager that connects the PDF library to its codecs, its page and render modules,
 * its security and crypto handlers, and the host's callbacks. Create makes it with default modules
 * in place, the host then installs its own parts, and Destroy takes it all down. Codecs are
 * borrowed, while page and render modules are owned. Handlers are made on request by factories
 * registered under a name.
 */
#include "document/module_manager.h"

#include <utility>

#include "codec/module_registry.h"
#include "core/crypto/enveloped_data.h"
#include "core/platform/folder.h"
#include "document/program_folder.h"
#include "document/security/crypto_handler.h"
#include "document/security/envelope_decoder.h"
#include "document/security/security_handler.h"

namespace {

// Not an owner with a destructor: the modules must not be torn down in the arbitrary order of a process's exit.
VUZE_ModuleManager* instance = nullptr;

// With '/' as separator, both "/data" and "/data/" joined with "x.bin" give "/data/x.bin".
CQX_ByteString JoinFolder(const CQX_ByteString& folder, CQX_ByteStringView file_name) {
  const auto separator = static_cast<char>(QxGetPathSeparator());
  return (folder.AsView().ends_with(separator) ? folder : folder + separator) + file_name;
}

}  // namespace

// The decoder for enveloped data is set only when a new manager is made, so further calls change
// nothing.
VUZE_ModuleManager& VUZE_ModuleManager::Create() {
  if (!instance) {
    instance = new VUZE_ModuleManager();
    QxSetEnvelopedDataDecoder(PDF_DecodeEnvelopedData);
  }
  return *instance;
}

VUZE_ModuleManager* VUZE_ModuleManager::Get() {
  return instance;
}

void VUZE_ModuleManager::Destroy() {
  if (!instance)
    return;
  // The modules may still ask for the manager, and for each other, while they are destroyed. This runs when
  // the DLL is unloaded, so it must not throw.
  instance->render_module_ = QxTryMakeUnique<VUZE_RenderModuleDef>();
  instance->page_module_ = QxTryMakeUnique<VUZE_PageModuleDef>();
  // The pointer is cleared before the delete begins, so Get answers null while the manager's own
  // members are destroyed.
  delete std::exchange(instance, nullptr);
}

// Run by the constructor, so both modules exist before anyone can reach the manager.
void VUZE_ModuleManager::InitDefaultModules() {
  SetRenderModule(nullptr);
  SetPageModule(nullptr);
}

// The module that was installed is destroyed here, so pointers from an earlier GetPageModule must
// not be used afterwards. SetRenderModule works the same way.
void VUZE_ModuleManager::SetPageModule(std::unique_ptr<VUZE_PageModuleDef> module) {
  page_module_ = module ? std::move(module) : std::make_unique<VUZE_PageModuleDef>();
}

void VUZE_ModuleManager::SetRenderModule(std::unique_ptr<VUZE_RenderModuleDef> module) {
  render_module_ = module ? std::move(module) : std::make_unique<VUZE_RenderModuleDef>();
}

ICodec_ASCIIHexModule* VUZE_ModuleManager::GetAsciiHexModule() const {
  return codecs_ ? codecs_->GetASCIIHexModule() : nullptr;
}
ICodec_FaxModule* VUZE_ModuleManager::GetFaxModule() const {
  return codecs_ ? codecs_->GetFaxModule() : nullptr;
}
ICodec_FlateModule* VUZE_ModuleManager::GetFlateModule() const {
  return codecs_ ? codecs_->GetFlateModule() : nullptr;
}
ICodec_IccModule* VUZE_ModuleManager::GetIccModule() const {
  return codecs_ ? codecs_->GetIccModule() : nullptr;
}
ICodec_Jbig2Module* VUZE_ModuleManager::GetJbig2Module() const {
  return codecs_ ? codecs_->GetJbig2Module() : nullptr;
}
ICodec_JpegModule* VUZE_ModuleManager::GetJpegModule() const {
  return codecs_ ? codecs_->GetJpegModule() : nullptr;
}
ICodec_JpxModule* VUZE_ModuleManager::GetJpxModule() const {
  return codecs_ ? codecs_->GetJpxModule() : nullptr;
}

// A second registration under the same name replaces the first.
void VUZE_ModuleManager::RegisterSecurityHandler(const CQX_ByteString& filter, SecurityHandlerFactory factory) {
  security_factories_[filter] = std::move(factory);
}

void VUZE_ModuleManager::RegisterCryptoHandler(const CQX_ByteString& name, CryptoHandlerFactory factory) {
  crypto_factories_[name] = std::move(factory);
}

template <class Factory>
typename Factory::result_type VUZE_ModuleManager::CreateHandler(const std::map<CQX_ByteString, Factory>& factories,
                                                                const CQX_ByteString& name) const {
  // A name registered with an empty factory counts as present: the callback is not asked, and the
  // answer is null.
  if (!factories.contains(name) && callbacks_.missing_handler)
    callbacks_.missing_handler(name);
  // The search must come after the callback, which may have added the factory to this very map. An
  // iterator fetched earlier would still say that there is none.
  const auto found = factories.find(name);
  return found != factories.end() && found->second ? found->second() : nullptr;
}

std::unique_ptr<VUZE_SecurityHandler> VUZE_ModuleManager::CreateSecurityHandler(const CQX_ByteString& filter) const {
  return CreateHandler(security_factories_, filter);
}

std::unique_ptr<VUZE_CryptoHandler> VUZE_ModuleManager::CreateCryptoHandler(const CQX_ByteString& name) const {
  return CreateHandler(crypto_factories_, name);
}

CQX_ByteString VUZE_ModuleManager::GetModuleFilePath(CQX_ByteStringView name, CQX_ByteStringView file_name) const {
  if (const auto named = named_paths_.find(name); named != named_paths_.end())
    return JoinFolder(named->second, file_name);
  // The program folder is looked up only when no data folder is set. Whether the file exists is
  // not checked here.
  return JoinFolder(data_folder_.empty() ? PDF_GetProgramFolder() : data_folder_, file_name);
}

// False also when no provider is set, so the caller cannot tell that from a refusal.
bool VUZE_ModuleManager::CallDataProvider(CQX_ByteStringView data_set) const {
  return callbacks_.data_provider && callbacks_.data_provider(data_set);
}

void VUZE_ModuleManager::ReportError(uint32_t code, CQX_ByteStringView text) const {
  if (callbacks_.error)
    callbacks_.error(code, text);
}
