#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "baselib/product/product_code.h"

// Questions to the process-wide paper catalogue, which the first one builds. Where several papers match, the one with
// the lowest id counts. Without a catalogue nothing matches.

// In tenths of a millimetre.
struct PaperSize {
  int width = 0;
  int length = 0;

  bool operator==(const PaperSize&) const = default;
};

struct Paper {
  int id = 0;
  std::wstring name;
  PaperSize size;
};

// The number of papers. For DC_PAPERNAMES, DC_MEDIAREADY, DC_PAPERS and DC_PAPERSIZE, `output` receives, as far as it
// has room, the list that DeviceCapabilitiesW would give.
std::optional<int> GetPaperCapabilities(HANDLE printer, WORD capability, std::span<std::byte> output,
                                        ProductCode product);

std::optional<PaperSize> GetPaperSizeFromDevMode(HANDLE printer, const DEVMODEW& mode, ProductCode product);
std::optional<Paper> GetPaperSizeById(HANDLE printer, int id, ProductCode product);
// Ignores case.
std::optional<Paper> GetPaperSizeByName(HANDLE printer, std::wstring_view name, ProductCode product);
std::optional<Paper> GetPaperNameBySize(HANDLE printer, PaperSize size, ProductCode product);

// False where the user's country uses Letter.
bool IsA4PaperCountry();
