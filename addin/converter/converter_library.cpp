/*
 * Keeps one converter object for the process, together with the DLL that it comes from. The first
 * successful load creates, initialises and configures the object, and later calls return the same
 * pointer. Unloading destroys the object before its DLL is released, so pointers handed out
 * earlier are invalid afterwards.
 */
#include "addin/converter/converter_library.h"

#include <utility>

#include "addin/module/language.h"
#include "baselib/product/plugins.h"

namespace {

constexpr int32_t kConverterOptions = 7;

// Not owners: a destructor would call into the converter under the loader lock when the process ends.
HMODULE g_library = nullptr;
IQXPDFConvertor* g_converter = nullptr;

}  // namespace

IQXPDFConvertor* LoadConverterLibrary() {
  if (g_converter)
    return g_converter;
  const std::wstring language_pack = AddinLanguage().GetLanguageFilePath();
  LoadedModule library =
      LoadPluginLibrary(L"PdfEngineHost_x64.dll", PluginLocation::HalvanePlugins, ProductCode::Editor);
  auto* create = library.Find<decltype(CreateQXPDFConvertor)>("CreateQXPDFConvertor");
  IQXPDFConvertor* converter = create ? create() : nullptr;
  if (!converter)
    return nullptr;
  converter->Init(static_cast<int32_t>(ProductCode::Editor), language_pack.c_str());
  converter->Configure(kConverterOptions);
  // Both globals are set last. When a step before this fails, they stay null and the local owner
  // lets go of the DLL.
  g_library = library.release();
  return g_converter = converter;
}

void UnloadConverterLibrary() {
  // Owns the DLL until this function returns, because the code of `destroy` lies in it.
  const LoadedModule library(std::exchange(g_library, nullptr));
  IQXPDFConvertor* converter = std::exchange(g_converter, nullptr);
  if (auto* destroy = library.Find<decltype(DestorQXPDFConvertor)>("DestorQXPDFConvertor"))
    destroy(converter);
}
