#pragma once

#include <cstdint>

namespace Localization {

// The numbers are stored in the registry by the suite's products. Only those that the code tells apart have a name;
// the language table has the rest.
enum class LanguageId : uint32_t {
  // Built in: it needs no pack.
  English = 49001,
  Arabic = 49002,
  Czech = 49006,
  ChineseSimplified = 49007,
  ChineseTraditional = 49008,
  Danish = 49009,
  Dutch = 49010,
  EnglishPack = 49011,
  Finnish = 49013,
  French = 49014,
  German = 49016,
  Italian = 49018,
  Korean = 49019,
  Norwegian = 49022,
  Polish = 49023,
  Portuguese = 49024,
  PortugueseBrazilian = 49025,
  Russian = 49027,
  Swedish = 49030,
  Japanese = 49033,
  HongKong = 49037,
  SpanishLatinAmerican = 49039,
  // The highest id that the registry may choose. It has no row in the table.
  LastChoosable = 49047,
  EnglishAlternative = 49111,
};

}  // namespace Localization
