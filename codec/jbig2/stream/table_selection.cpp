/*
 * Turns the bit fields of a segment's Huffman flags into table pointers, and reads the code for
 * symbol IDs from the stream. Both selection functions pass a list of fields to one shared
 * routine, which rejects forbidden values first and then resolves the fields in list order. That
 * order decides which referred segment serves a field and which result member it fills. Symbol IDs
 * take another path: a code for run codes is read first, it decodes the lengths of the symbols'
 * codes, and the final code is built from those lengths.
 */
#include "codec/jbig2/stream/table_selection.h"

#include <algorithm>
#include <array>

namespace jbig2 {
namespace {

using enum StandardTable;

// A field of the flags. Its highest value asks for a table of the stream's own, its lowest ones for the `count`
// standard tables from `first` on, and a value in between is not permitted.
struct Selector {
  const char* name;
  int first_bit;
  int bits;
  StandardTable first;
  // Added to `first`, the field's value picks the table, so the enumerators must be consecutive:
  // SBHUFFDS=2 gives the second one after B8.
  uint32_t count;
};

// SDHUFFAGGINST must stay last, as it is cut off where there is no refinement.
constexpr Selector kSymbolSelectors[] = {
    {"SDHUFFDH", 2, 2, B4, 2},
    {"SDHUFFDW", 4, 2, B2, 2},
    {"SDHUFFBMSIZE", 6, 1, B1, 1},
    {"SDHUFFAGGINST", 7, 1, B1, 1},
};

constexpr Selector kTextSelectors[] = {
    {"SBHUFFFS", 0, 2, B6, 2},    {"SBHUFFDS", 2, 2, B8, 3},     {"SBHUFFDT", 4, 2, B11, 3},
    {"SBHUFFRDW", 6, 2, B14, 2},  {"SBHUFFRDH", 8, 2, B14, 2},   {"SBHUFFRDX", 10, 2, B14, 2},
    {"SBHUFFRDY", 12, 2, B14, 2}, {"SBHUFFRSIZE", 14, 1, B1, 1},
};

struct Messages {
  const char* not_permitted;
  // Its %s takes the selector's name.
  const char* missing_table;
};

constexpr Messages kSymbolMessages = {"symbol dictionary segment : SDHUFFDH=2 or SDHUFFDW=2 is not permitted.",
                                      "symbol dictionary segment : %s can't find user supplied table."};
constexpr Messages kTextMessages = {
    "text region segment : SBHUFFFS=2 or SBHUFFRDW=2 or SBHUFFRDH=2 or SBHUFFRDX=2 or SBHUFFRDY=2 is not permitted",
    "text region segment : %s can't find user supplied table"};

const CJBig2_Segment* FindReferredSegmentByType(ReferredSegments referred, SegmentType type, int index) {
  // `index` counts down only on segments of the right type, as && stops before it otherwise; index
  // 1 thus finds the second match.
  const auto found = std::ranges::find_if(
      referred, [&](const CJBig2_Segment* segment) { return segment->type == type && index-- == 0; });
  return found != referred.end() ? *found : nullptr;
}

using Tables = std::array<const CJBig2_HuffmanTable*, std::size(kTextSelectors)>;

std::optional<Tables> Select(Workspace& workspace, ReferredSegments referred, uint16_t flags,
                             std::span<const Selector> selectors, const Messages& messages) {
  const auto value_of = [&](const Selector& selector) { return Field(flags, selector.first_bit, selector.bits); };
  const auto is_standard = [&](const Selector& selector) { return value_of(selector) < selector.count; };
  // All fields are checked before any table is fetched, so a forbidden value is reported ahead of
  // a missing table. With 2 bits and a count of 2, the value 2 fails and 3 passes.
  for (const Selector& selector : selectors) {
    if (!is_standard(selector) && value_of(selector) != (1u << selector.bits) - 1)
      return workspace.Fail(messages.not_permitted);
  }
  // Entries past the last selector stay null.
  Tables tables{};
  // Advances only for fields that ask for their own table: if just SBHUFFFS and SBHUFFDT are 3,
  // they take the first and second tables segments.
  int own_count = 0;
  for (size_t i = 0; i < selectors.size(); ++i) {
    const Selector& selector = selectors[i];
    if (is_standard(selector))
      tables[i] =
          workspace.Table(static_cast<StandardTable>(static_cast<uint32_t>(selector.first) + value_of(selector)));
    else if (const CJBig2_Segment* own = FindReferredSegmentByType(referred, SegmentType::Tables, own_count++))
      tables[i] = own->Result<CJBig2_Segment::Table>()->get();
    if (!tables[i])
      return workspace.Fail(messages.missing_table, selector.name);
  }
  return tables;
}

// Table 29: the run codes below these stand for one length each.
constexpr uint32_t kRepeatPrevious = 32;
struct Run {
  int extra_bits;
  uint32_t shortest;
};
// Codes 32, 33 and 34 cover runs of 3 to 6, 3 to 10 and 11 to 138 lengths.
constexpr Run kRuns[] = {{2, 3}, {3, 3}, {7, 11}};

bool ReadCodeLengths(CJBig2_BitStream& stream, std::span<uint8_t> lengths) {
  std::array<uint8_t, kRepeatPrevious + std::size(kRuns)> run_code_lengths;
  for (uint8_t& length : run_code_lengths)
    length = static_cast<uint8_t>(stream.ReadNBits(4));
  PrefixCode run_codes;
  if (!run_codes.Assign(run_code_lengths))
    return false;
  for (size_t i = 0; i < lengths.size() && stream.Ok();) {
    const uint32_t code = run_codes.Decode(stream);
    if (code < kRepeatPrevious) {
      lengths[i++] = static_cast<uint8_t>(code);
      continue;
    }
    const Run& run = kRuns[code - kRepeatPrevious];
    const size_t count = run.shortest + stream.ReadNBits(run.extra_bits);
    // `i` is below the size here, so the subtraction can't wrap. A run that overshoots the end
    // fails instead of being cut short.
    if (count > lengths.size() - i)
      return false;
    // Only code 32 repeats the previous length; at the very start, where there is none, it writes
    // zeros as the others do.
    const uint8_t length = code == kRepeatPrevious && i > 0 ? lengths[i - 1] : 0;
    std::ranges::fill(lengths.subspan(i, count), length);
    i += count;
  }
  stream.AlignByte();
  // Also catches a stream that failed midway and so ended the loop early.
  return stream.Ok();
}

}  // namespace

std::optional<SymbolTables> SelectSymbolTables(Workspace& workspace, ReferredSegments referred, uint16_t flags,
                                               bool is_refined) {
  // Without refinement the last field is neither checked nor given a tables segment, and its
  // result is null.
  const auto selectors = std::span(kSymbolSelectors).first(std::size(kSymbolSelectors) - (is_refined ? 0 : 1));
  const std::optional<Tables> tables = Select(workspace, referred, flags, selectors, kSymbolMessages);
  if (!tables)
    return std::nullopt;
  const Tables& chosen = *tables;
  return SymbolTables{chosen[0], chosen[1], chosen[2], chosen[3]};
}

std::optional<TextTables> SelectTextTables(Workspace& workspace, ReferredSegments referred, uint16_t huffman_flags) {
  const std::optional<Tables> tables = Select(workspace, referred, huffman_flags, kTextSelectors, kTextMessages);
  if (!tables)
    return std::nullopt;
  const Tables& chosen = *tables;
  return TextTables{chosen[0], chosen[1], chosen[2], chosen[3], chosen[4], chosen[5], chosen[6], chosen[7]};
}

std::optional<PrefixCode> DecodeSymbolIDHuffmanTable(Workspace& workspace, CJBig2_BitStream& stream,
                                                     size_t symbol_count) {
  HeapBytes lengths;
  PrefixCode code;
  // The order matters: the buffer must exist before lengths are read into it, and be filled before
  // codes are assigned.
  if (!lengths.Allocate(symbol_count) || !ReadCodeLengths(stream, lengths) || !code.Assign(lengths))
    return workspace.Fail("text region segment: symbol ID huffman table decode failure!");
  return code;
}

}  // namespace jbig2
