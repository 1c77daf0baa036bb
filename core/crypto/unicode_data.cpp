/*
 * Looks up bidirectional classes, decompositions and compositions of 16-bit units by binary
 * search, so the tables must stay sorted. Hangul syllables are composed by arithmetic instead.
 * Full decomposition follows single steps recursively until a unit has no mapping, which requires
 * mappings without cycles.
 */
#include "core/crypto/unicode_data.h"

#include <algorithm>
#include <iterator>

namespace {

// A run reaches up to the unit before the next run's `first`, so no end is stored.
struct BidiRun {
  QxWChar first;
  BidiClass bidi_class;
};

struct Decomposition {
  QxWChar unit;
  uint16_t start;  // In kDecompositionPool.
  uint8_t length;
};

struct Composition {
  uint32_t pair;  // The first unit in the high half.
  QxWChar composite;
};

// kBidiRuns, kDecompositions, kDecompositionPool and kCompositions, each sorted by its first field.
#include "core/crypto/unicode_tables.inc"

// The Unicode Standard, 3.12.
std::optional<QxWChar> QxComposeHangul(QxWChar first, QxWChar second) {
  constexpr unsigned kSyllableBase = 0xAC00, kLeadBase = 0x1100, kVowelBase = 0x1161, kTrailBase = 0x11A7;
  constexpr unsigned kLeads = 19, kVowels = 21, kTrails = 28;
  const unsigned lead = first - kLeadBase, syllable = first - kSyllableBase;
  const unsigned vowel = second - kVowelBase, trail = second - kTrailBase;
  // Units below a base wrap to large unsigned values, so one comparison checks both ends of a
  // range. U+1112 and U+1161 give 0xAC00 + (18 * 21 + 0) * 28 = U+D558.
  if (lead < kLeads && vowel < kVowels)
    return static_cast<QxWChar>(kSyllableBase + (lead * kVowels + vowel) * kTrails);
  // A remainder of 0 means that the syllable has no trailing consonant yet. U+D558 and U+11AB,
  // with trail 4, give U+D55C.
  if (syllable < kLeads * kVowels * kTrails && syllable % kTrails == 0 && trail > 0 && trail < kTrails)
    return static_cast<QxWChar>(first + trail);
  return std::nullopt;
}

}  // namespace

BidiClass QxUnicodeGetBidiClass(QxWChar unit) {
  // The run before the first one that starts after the unit contains it. The table must begin with
  // a run at 0, or std::prev would leave it.
  return std::prev(std::ranges::upper_bound(kBidiRuns, unit, {}, &BidiRun::first))->bidi_class;
}

CQX_WideStringView QxUnicodeGetDecomposition(QxWChar unit) {
  const Decomposition* found = std::ranges::lower_bound(kDecompositions, unit, {}, &Decomposition::unit);
  if (found == std::end(kDecompositions) || found->unit != unit)
    return {};
  return {&kDecompositionPool[found->start], found->length};
}

// On failure, units appended earlier stay in `units`.
bool QxUnicodeDecompose(QxWChar unit, HeapArray<QxWChar>& units) {
  const CQX_WideStringView mapping = QxUnicodeGetDecomposition(unit);
  if (!mapping.empty())
    return std::ranges::all_of(mapping, [&](QxWChar mapped) { return QxUnicodeDecompose(mapped, units); });
  if (!units.Resize(units.size() + 1))
    return false;
  units.Span().back() = unit;
  return true;
}

std::optional<QxWChar> QxUnicodeCompose(QxWChar first, QxWChar second) {
  const uint32_t pair = static_cast<uint32_t>(first) << 16 | second;
  const Composition* found = std::ranges::lower_bound(kCompositions, pair, {}, &Composition::pair);
  if (found != std::end(kCompositions) && found->pair == pair)
    return found->composite;
  return QxComposeHangul(first, second);
}
