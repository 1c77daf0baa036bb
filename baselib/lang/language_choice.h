#pragma once

#include <windows.h>

#include "baselib/lang/language_id.h"
#include "baselib/product/product_code.h"

namespace Localization {

// How the system's language is found when the registry chooses none.
class CExtraModuleOfLang {
 public:
  virtual ~CExtraModuleOfLang() = default;

  virtual LANGID GetUILanguage() const;
  // Looks a primary language up in the system's table of language tags; English unless useRfc1766Lookup is set.
  virtual LanguageId LanguageFromRfc1766(WORD primary_language) const;

  bool useUserUILanguage = true;
  bool useRfc1766Lookup = false;
};

// The user's choice, else the installed product's language, else the system's.
LanguageId DetermineLanguageId(ProductCode product, const CExtraModuleOfLang& system);

}  // namespace Localization
