// The names that an installed font goes by.

#include <algorithm>

#include "content/font/face/name_table.h"
#include "content/font/system/face_description.h"

namespace {

using font::NamePlatform;
using font::NameRecord;

// Whose names are preferred, best first.
enum class NameSource { WindowsLocal, MacLocal, WindowsEnglish, MacEnglish, Unicode, Other };

// The language of a Macintosh or Windows record, if it is one whose names are read.
std::optional<MacLanguage> LanguageOf(const NameRecord& record) {
  using enum MacLanguage;
  if (record.platform == NamePlatform::Windows) {
    const MacLanguage language = MacLanguageFromLangId(record.language);
    // Other identifiers may map to English too; just kWindowsEnglish itself is accepted for it.
    return language != English || record.language == kWindowsEnglish ? std::optional(language) : std::nullopt;
  }
  for (const MacLanguage language : {English, Japanese, TraditionalChinese, Korean, SimplifiedChinese}) {
    if (record.platform == NamePlatform::Macintosh && MacLanguage{record.language} == language)
      return language;
  }
  return std::nullopt;
}

// Nothing for a record in a language whose names are not read.
std::optional<NameSource> SourceOf(const NameRecord& record, MacLanguage local) {
  // Decided before the language is looked at, since LanguageOf has no answer for these platforms.
  if (record.platform == NamePlatform::Unicode || record.platform == NamePlatform::Iso)
    return NameSource::Unicode;
  const std::optional<MacLanguage> language = LanguageOf(record);
  const bool is_windows = record.platform == NamePlatform::Windows;
  if (!language)
    return std::nullopt;
  // Tested before English, so with English as the local language its records rank as local ones.
  if (language == local)
    return is_windows ? NameSource::WindowsLocal : NameSource::MacLocal;
  if (language == MacLanguage::English)
    return is_windows ? NameSource::WindowsEnglish : NameSource::MacEnglish;
  return NameSource::Other;
}

// Keeps the best name offered so far. A lower enumerator is better and the comparison is strict,
// so the first of equals stays: MacEnglish gives way to WindowsLocal, but a second WindowsLocal
// changes nothing. Starting at Other means that names from that source are never taken.
struct PreferredName {
  void Offer(const CQX_WideString& name, NameSource from) {
    if (from < source) {
      text = name;
      source = from;
    }
  }

  CQX_WideString text;
  NameSource source = NameSource::Other;
};

// Latin 1 is part of every answer: 11 gives kLatin1 and kJapanese, 0 gives kLatin1 alone.
uint32_t QxMacLanguageCodePages(uint16_t language) {
  using namespace font::code_page_bit;
  struct Row {
    uint16_t language;
    uint32_t bit;
  };
  constexpr Row kRows[] = {{10, kHebrew}, {11, kJapanese}, {12, kArabic},
                           {14, kGreek},  {17, kTurkish},  {19, kTraditionalChinese},
                           {22, kThai},   {23, kWansung},  {33, kSimplifiedChinese}};
  const Row* row = std::ranges::find(kRows, language, &Row::language);
  return kLatin1 | (row != std::end(kRows) ? row->bit : 0);
}

CQX_WideStringView LocalRegularWord(MacLanguage language) {
  switch (language) {
    case MacLanguage::Japanese:
      return QX_WIDE(" レギュラー");
    case MacLanguage::TraditionalChinese:
      return QX_WIDE(" 標準體");
    case MacLanguage::Korean:
      return QX_WIDE(" 일반체");
    case MacLanguage::SimplifiedChinese:
      return QX_WIDE(" 常规体");
    case MacLanguage::English:
      break;
  }
  return {};
}

// Removes one suffix at most: "Foo Regular" loses 8 of its 11 characters and leaves "Foo". A name
// that is nothing but the suffix stays. The local word must come last, because for English it is
// empty, matches any name that is not empty and ends the loop with the name unchanged.
CQX_WideString QxStripRegularSuffix(const CQX_WideString& name, MacLanguage language) {
  for (const CQX_WideStringView word :
       {CQX_WideStringView(QX_WIDE(" regular")), CQX_WideStringView(QX_WIDE("-regular")), LocalRegularWord(language)}) {
    if (name.size() > word.size() && name.AsView().Right(word.GetLength()).EqualIgnoringCase(word))
      return name.Left(name.GetLength() - word.GetLength());
  }
  return name;
}

}  // namespace

bool AddFontName(const CQX_WideString& name, CQXFM_FontDescriptor& font) {
  const CQX_WideString folded = QxFoldFontName(name);
  // A name that folds to nothing is refused like a duplicate.
  if (folded.empty() || std::ranges::find(font.folded_names, folded) != font.folded_names.end())
    return false;
  font.folded_names.push_back(folded);
  return true;
}

void QxParseNameTable(std::span<const uint8_t> table, MacLanguage language, CQXFM_FontDescriptor& font) {
  const font::NameTable names(table);
  PreferredName family;
  PreferredName full_name;
  for (const NameRecord& record : names.records) {
    if (record.id != NameId::Family && record.id != NameId::FullName && record.id != NameId::PostScriptName)
      continue;
    // Names added so far remain, but the family and full name are not set, which leaves them to
    // CompleteNames.
    if (!record.bytes)
      return;
    // Comes before the language is judged, so a record whose name is not read can still supply the
    // code pages.
    if (record.platform == NamePlatform::Macintosh && !font.HasCodePages())
      font.code_pages[0] = QxMacLanguageCodePages(record.language);
    const std::optional<NameSource> source = SourceOf(record, language);
    const CQX_WideString text = source ? record.Decode() : CQX_WideString();
    // Also covers a record without a source, so `*source` below has a value.
    if (text.empty())
      continue;
    if (record.id != NameId::PostScriptName)
      (record.id == NameId::Family ? family : full_name).Offer(text, *source);
    // Goes by the folded name: the same name from a second platform leaves no further record.
    if (AddFontName(text, font))
      font.name_records.push_back({static_cast<uint16_t>(record.platform), record.encoding, record.language, text});
  }
  if (!names.has_all_records)
    return;
  font.local_family = family.text;
  font.full_name = QxStripRegularSuffix(full_name.text, language);
  // Stripping may have produced a name that no record holds, and lookups by it need its folded
  // form as well.
  AddFontName(font.full_name, font);
}
