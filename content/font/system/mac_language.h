#pragma once

#include <cstdint>

// A Macintosh language code, as in a TrueType name table. Only these select localised font names.
enum class MacLanguage : uint16_t {
  English = 0,
  Japanese = 11,
  TraditionalChinese = 19,
  Korean = 23,
  SimplifiedChinese = 33,
};

inline constexpr uint16_t kWindowsEnglish = 1033;

// English for every Windows language identifier but the CJK ones.
constexpr MacLanguage MacLanguageFromLangId(uint16_t language_id) {
  switch (language_id) {
    case 1041:
      return MacLanguage::Japanese;
    case 1042:
      return MacLanguage::Korean;
    case 2052:  // China.
    case 4100:  // Singapore.
      return MacLanguage::SimplifiedChinese;
    case 1028:  // Taiwan.
    case 3076:  // Hong Kong.
    case 5124:  // Macao.
      return MacLanguage::TraditionalChinese;
    default:
      return MacLanguage::English;
  }
}
