#include "baselib/paper/paper_catalogue.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "baselib/product/plugins.h"
#include "baselib/win/whole_file.h"

namespace {

constexpr int kFirstFreeId = 119;

struct BuiltInPaper {
  const wchar_t* name;
  SIZEL size;
  bool well_known = false;
};

// The order decides the ids.
constexpr BuiltInPaper kBuiltInPapers[] = {
    {L"Tabloid", {279400, 431800}, true}, {L"Ledger", {431800, 279400}, true}, {L"Executive", {184150, 266700}, true},
    {L"A3", {297000, 420000}, true},      {L"A4", {210000, 297000}, true},     {L"A2", {420000, 594000}, true},
    {L"Letter", {215900, 279400}, true},  {L"Legal", {215900, 355600}, true},  {L"11x17", {279400, 431800}},
    {L"Screen", {165100, 131586}},        {L"ANSI C", {431800, 558800}},       {L"ANSI D", {558800, 863600}},
    {L"ANSI E", {863600, 1117600}},       {L"ANSI F", {711200, 1016000}},      {L"ARCH A", {228600, 304800}},
    {L"ARCH B", {304800, 457200}},        {L"ARCH C", {457200, 609600}},       {L"ARCH D", {609600, 914400}},
    {L"ARCH E", {914400, 1219200}},       {L"ARCH E1", {762000, 1066800}},     {L"ARCH E2", {660400, 965200}},
    {L"ARCH E3", {685800, 990600}},       {L"A1", {594078, 841022}},           {L"A0", {841022, 1188861}},
    {L"Oversize A2", {480131, 625122}},   {L"Oversize A1", {625122, 899936}},  {L"Oversize A0", {899936, 1244953}},
    {L"ISO B5", {176036, 250119}},        {L"ISO B4", {250119, 353131}},       {L"ISO B2", {499886, 706967}},
    {L"ISO B1", {706967, 1000125}},       {L"C5", {161925, 228953}},           {L"JIS B4", {257175, 364067}},
    {L"JIS B3", {364067, 515056}},        {L"JIS B2", {515056, 728133}},       {L"JIS B1", {728133, 1030111}},
    {L"JIS B0", {1030111, 1455914}},      {L"92 x 92", {2336800, 2336800}},    {L"Slide 7.5 x 10", {190500, 254000}},
    {L"PRC 16K", {188000, 260000}},       {L"PRC 32K", {130000, 184000}},      {L"PRC 32K(Big)", {140000, 203000}},
};

std::optional<PaperCatalogue> process_catalogue;
StandardPaperIds standard_ids;

bool IsListedUserForm(const PaperForm& form, const PaperFilter& filter) {
  const auto has_its_name = [&form](const BuiltInPaper& paper) { return EqualsIgnoreCase(paper.name, form.name); };
  return form.kind == FORM_USER && !(filter.flags & PaperFilter::kHideUserDefined) &&
         !filter.names.contains(form.name) && std::ranges::none_of(kBuiltInPapers, has_its_name);
}

std::optional<std::vector<PaperForm>> ListPrinterForms(HANDLE printer) {
  DWORD size = 0;
  DWORD count = 0;
  if (EnumFormsW(printer, 1, nullptr, 0, &size, &count) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return std::nullopt;
  // The names lie behind the records.
  std::vector<FORM_INFO_1W> records(size / sizeof(FORM_INFO_1W) + 1);
  if (!EnumFormsW(printer, 1, reinterpret_cast<BYTE*>(records.data()), size, &size, &count))
    return std::nullopt;
  std::vector<PaperForm> forms;
  for (const FORM_INFO_1W& record : std::span(records).first(count))
    forms.push_back({record.Flags, record.pName ? record.pName : L"", record.Size, record.ImageableArea});
  return forms;
}

}  // namespace

PaperCatalogue MakePaperCatalogue(std::span<const PaperForm> printer_forms, const PaperFilter& filter) {
  PaperCatalogue catalogue;
  std::map<std::wstring, int> printer_ids;
  for (int id = 1; const PaperForm& form : printer_forms) {
    if (form.kind == FORM_BUILTIN)
      printer_ids[form.name] = id;
    else if (IsListedUserForm(form, filter))
      catalogue[id] = form;
    ++id;
  }
  for (int free_id = kFirstFreeId; const BuiltInPaper& paper : kBuiltInPapers) {
    while (catalogue.contains(free_id))
      ++free_id;
    const int id = paper.well_known && printer_ids.contains(paper.name) ? printer_ids[paper.name] : free_id;
    catalogue[id] = {FORM_PRINTER, paper.name, paper.size, {0, 0, paper.size.cx, paper.size.cy}};
  }
  return catalogue;
}

const PaperCatalogue* BuildPaperCatalogue(HANDLE printer, ProductCode product, bool refresh) {
  if (process_catalogue && !refresh)
    return &*process_catalogue;
  process_catalogue.reset();
  const std::optional<std::vector<PaperForm>> forms = ListPrinterForms(printer);
  if (!forms)
    return nullptr;
  const std::wstring filter_path = GetPluginPath(L"Halvane\\TolvaPaperFilter.ini", PluginLocation::Plugins, product);
  process_catalogue = MakePaperCatalogue(*forms, ReadPaperFilterList(ReadFileBytes(filter_path).value_or("")));
  for (const auto& [id, form] : *process_catalogue) {
    if (form.name == L"A4")
      standard_ids.a4 = id;
    else if (form.name == L"Letter")
      standard_ids.letter = id;
  }
  return &*process_catalogue;
}

StandardPaperIds GetStandardPaperIds() {
  return standard_ids;
}
