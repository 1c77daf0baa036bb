#include "baselib/paper/paper_queries.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "baselib/paper/paper_catalogue.h"
#include "baselib/product/registry_values.h"

namespace {

constexpr PaperSize kA4 = {2100, 2970};
constexpr PaperSize kLetter = {2159, 2794};
constexpr size_t kCapabilityNameUnits = 64;

struct CountryRange {
  int first;
  int last;
};

// Dialling codes: the United States, Canada (which Windows numbers 2) and Latin America use Letter.
constexpr CountryRange kLetterCountries[] = {{1, 2}, {50, 59}, {500, 599}};

PaperSize SizeOf(const PaperForm& form) {
  constexpr int kThousandthsPerTenth = 100;
  return {static_cast<int>(form.size.cx / kThousandthsPerTenth), static_cast<int>(form.size.cy / kThousandthsPerTenth)};
}

template <class Predicate>
std::optional<Paper> FindPaper(HANDLE printer, ProductCode product, Predicate matches) {
  const PaperCatalogue* catalogue = BuildPaperCatalogue(printer, product);
  if (!catalogue)
    return std::nullopt;
  for (const auto& [id, form] : *catalogue) {
    if (Paper paper = {id, form.name, SizeOf(form)}; matches(paper))
      return paper;
  }
  return std::nullopt;
}

template <class Item>
void Put(std::span<std::byte>& output, const Item& item) {
  if (output.size() < sizeof(item))
    return;
  std::memcpy(output.data(), &item, sizeof(item));
  output = output.subspan(sizeof(item));
}

}  // namespace

std::optional<int> GetPaperCapabilities(HANDLE printer, WORD capability, std::span<std::byte> output,
                                        ProductCode product) {
  const PaperCatalogue* catalogue = BuildPaperCatalogue(printer, product);
  if (!catalogue)
    return std::nullopt;
  for (const auto& [id, form] : *catalogue) {
    if (capability == DC_PAPERNAMES || capability == DC_MEDIAREADY) {
      wchar_t name[kCapabilityNameUnits] = {};
      CopyTerminated(form.name, name, std::size(name));
      Put(output, name);
    } else if (capability == DC_PAPERS) {
      Put(output, static_cast<WORD>(id));
    } else if (capability == DC_PAPERSIZE) {
      Put(output, POINT{SizeOf(form).width, SizeOf(form).length});
    }
  }
  return static_cast<int>(catalogue->size());
}

std::optional<PaperSize> GetPaperSizeFromDevMode(HANDLE printer, const DEVMODEW& mode, ProductCode product) {
  const auto has = [&mode](DWORD fields) { return (mode.dmFields & fields) == fields; };
  const bool by_id = has(DM_PAPERSIZE) && mode.dmPaperSize > 0;
  const bool by_lengths = !by_id && has(DM_PAPERLENGTH | DM_PAPERWIDTH);
  if (!by_id && !by_lengths && !has(DM_FORMNAME))
    return IsA4PaperCountry() ? kA4 : kLetter;
  if (by_lengths || mode.dmPaperSize == DMPAPER_USER)
    return PaperSize{mode.dmPaperWidth, mode.dmPaperLength};
  const std::wstring_view form_name(mode.dmFormName, wcsnlen(mode.dmFormName, CCHFORMNAME));
  const std::optional<Paper> paper =
      by_id ? GetPaperSizeById(printer, mode.dmPaperSize, product) : GetPaperSizeByName(printer, form_name, product);
  return paper ? std::optional(paper->size) : std::nullopt;
}

std::optional<Paper> GetPaperSizeById(HANDLE printer, int id, ProductCode product) {
  return FindPaper(printer, product, [id](const Paper& paper) { return paper.id == id; });
}

std::optional<Paper> GetPaperSizeByName(HANDLE printer, std::wstring_view name, ProductCode product) {
  return FindPaper(printer, product,
                   [name](const Paper& paper) { return !name.empty() && EqualsIgnoreCase(paper.name, name); });
}

std::optional<Paper> GetPaperNameBySize(HANDLE printer, PaperSize size, ProductCode product) {
  return FindPaper(printer, product, [size](const Paper& paper) { return paper.size == size; });
}

bool IsA4PaperCountry() {
  const int country =
      ParseLeadingInt(ReadRegistryWideString(HKEY_CURRENT_USER, L"Control Panel\\International", L"iCountry"));
  return std::ranges::none_of(kLetterCountries, [country](const CountryRange& range) {
    return country >= range.first && country <= range.last;
  });
}
