/*
 * Turns the transfer functions of a graphic state into byte lookup tables and keeps the result per
 * PDF object. GetTransferFunc asks the cache, which on a miss runs LoadTransfer; that fills four
 * tables by sampling PDF functions through Tabulate.
 */
#include "content/resources/doc_render_data.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "color/unit_sample.h"
#include "content/page/function/function.h"
#include "document/objects/objects.h"

namespace {

constexpr size_t kMaxTransferOutputs = 16;

TransferTables::Table IdentityTable() {
  TransferTables::Table table;
  std::iota(table.begin(), table.end(), uint8_t{0});
  return table;
}

// Nothing when the object is no function; `fallback` for one with too many outputs.
std::optional<TransferTables::Table> Tabulate(const VUZE_Document* document, const VUZE_Object* object,
                                              const TransferTables::Table& fallback) {
  const std::unique_ptr<VUZE_Function> function = VUZE_Function::FromObject(document, object);
  if (!function)
    return std::nullopt;
  // In an array the fallback is the identity, for a single function a table of zeros.
  if (function->output_count() > kMaxTransferOutputs)
    return fallback;
  // The identity table doubles as the list of inputs: each entry is read as a sample, then
  // overwritten with its result.
  TransferTables::Table table = IdentityTable();
  for (uint8_t& entry : table) {
    const float input = SampleToUnit(entry);
    VUZE_Function::Values outputs{};
    // Only the first output counts, and a failed evaluation gives 0.
    entry = function->Evaluate({&input, 1}, outputs) ? UnitToSample<uint8_t>(outputs[0]) : 0;
  }
  return table;
}

std::unique_ptr<TransferTables> LoadTransfer(const VUZE_Document* document, const VUZE_Object* transfer) {
  auto result = std::make_unique<TransferTables>();
  if (const auto* array = ObjectCast<VUZE_Array>(transfer)) {
    for (size_t i = 0; i < result->tables.size(); ++i) {
      const auto table = array->GetStringViewAt(i) == "Identity"
                             ? IdentityTable()
                             : Tabulate(document, array->GetElementValue(i), IdentityTable());
      // One unusable element voids the whole array; elements after the fourth are not looked at.
      if (!table)
        return nullptr;
      result->tables[i] = *table;
    }
  } else if (const auto table = Tabulate(document, transfer, {})) {
    result->tables.fill(*table);
  } else {
    return nullptr;
  }
  // Compares contents, so a function that happens to map each sample to itself counts too.
  result->is_identity = std::ranges::all_of(result->tables, [](const auto& table) { return table == IdentityTable(); });
  return result;
}

}  // namespace

ResourceRef<const TransferTables> VUZE_DocRenderData::GetTransferFunc(const VUZE_Object* transfer) {
  return transfers_.Get(transfer, [&] { return LoadTransfer(document_, transfer); });
}

void VUZE_DocRenderData::Clear(bool force) {
  transfers_.Clear(force);
  // Once forced out, the font cache stays null until CreateFontCache is called again.
  if (force)
    font_cache_.reset();
  else if (font_cache_)
    font_cache_->Trim(false);
}
