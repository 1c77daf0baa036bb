#pragma once

#include <windows.h>

#include <winspool.h>

#include <map>
#include <span>
#include <string>

#include "baselib/paper/paper_filter.h"
#include "baselib/product/product_code.h"

// Lengths are thousandths of a millimetre, as the spooler has them.
struct PaperForm {
  // FORM_USER, FORM_BUILTIN or FORM_PRINTER.
  DWORD kind = FORM_PRINTER;
  std::wstring name;
  SIZEL size = {};
  RECTL imageable_area = {};
};

// By paper id.
using PaperCatalogue = std::map<int, PaperForm>;

// The user-defined forms that the filter lets through, and the suite's own 42 sizes. A form's id is its place among
// the printer's forms, from 1; well-known sizes take the id of the printer's form of that name, the others free ids.
PaperCatalogue MakePaperCatalogue(std::span<const PaperForm> printer_forms, const PaperFilter& filter);

// The process-wide catalogue, built by the first call and again when `refresh` is set. Null when the printer's forms
// cannot be listed. For one thread.
const PaperCatalogue* BuildPaperCatalogue(HANDLE printer, ProductCode product, bool refresh = false);

struct StandardPaperIds {
  int a4 = 9;
  int letter = 119;
};

// Those of the catalogue that was built last.
StandardPaperIds GetStandardPaperIds();
