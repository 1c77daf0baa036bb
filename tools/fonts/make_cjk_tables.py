"""make_cjk_tables.py OUTPUT CMAP_FOLDER ORDERING: the built-in CMaps and CID texts of one character collection."""
import sys

import adobe_cmap
import cid_texts
from cpp_arrays import array, write_source

# A name that ends in a hyphen stands for its -H and its -V form.
CMAPS = {
    "GB1": "Adobe-GB1-5 GBT-EUC- GB-EUC- GBpc-EUC- GBK-EUC- GBKp-EUC- GBK2K- UniGB-UCS2- UniGB-UTF16-",
    "CNS1": "Adobe-CNS1-6 B5pc- HKscs-B5- ETen-B5- ETenms-B5- ETHK-B5- HKdla-B5- HKdlb-B5- HKgccs-B5- HKm314-B5- "
            "HKm471-B5- CNS-EUC- UniCNS-UCS2- UniCNS-UTF16-",
    "Japan1": "83pv-RKSJ-H 90ms-RKSJ- 90msp-RKSJ- 90pv-RKSJ-H Add-RKSJ- Adobe-Japan1-7 EUC- Ext-RKSJ- H V UniJIS-UCS2- "
              "UniJIS-UCS2-HW- UniJIS-UTF16- UniJIS-UTF8- UniJIS-UTF32- UniJIS2004-UTF8- UniJIS2004-UTF16- "
              "UniJIS2004-UTF32- UniJISX0213-UTF32- UniJISX02132004-UTF32-",
    "Korea1": "Adobe-Korea1-2 KSC-EUC- KSCms-UHC- KSCms-UHC-HW- KSCpc-EUC- UniKS-UCS2- UniKS-UTF16-",
}


def cmap_names(ordering):
    for name in CMAPS[ordering].split():
        yield from (name + "H", name + "V") if name.endswith("-") else (name,)


def runs(mapping):
    """[first code, span, first CID] of each run of consecutive codes with consecutive CIDs."""
    result = []
    for code, cid in sorted(mapping):
        if result and code - result[-1][0] == cid - result[-1][2] == result[-1][1] + 1:
            result[-1][1] += 1
        else:
            result.append([code, 0, cid])
    return result


class RangeArrays:
    """Names each distinct array of code ranges once; the UTF variants of a CMap share many."""

    def __init__(self):
        self.definitions = []
        self._names = {}

    def name(self, code_type, mapping):
        rows = tuple("{%d,%d,%d}" % tuple(run) for run in runs(mapping))
        if not rows:
            return "{}"
        if rows not in self._names:
            self._names[rows] = f"kRanges{len(self._names)}"
            self.definitions.append(array(f"constexpr CidRange<{code_type}> {self._names[rows]}[]", rows))
        return self._names[rows]


def cmap_tables(folder, ordering):
    names, arrays, records = list(cmap_names(ordering)), RangeArrays(), []
    for name in names:
        mapping, parent = folder.cids(name).items(), folder.parent(name)
        short = arrays.name("uint16_t", [pair for pair in mapping if pair[0] <= 0xFFFF])
        long = arrays.name("uint32_t", [pair for pair in mapping if pair[0] > 0xFFFF])
        records.append(f'{{"{name}",{short},{long},{names.index(parent) - names.index(name) if parent else 0}}}')
    return [*arrays.definitions, array("constexpr BuiltinCMap kCMaps[]", records, 1)]


def text_tables(collection):
    supplement = set(collection.supplement)
    singles = (collection.no_single_value if cid in supplement else ord(collection.texts.get(cid, "\0"))
               for cid in range(max(collection.texts) + 1))
    tables = [array("constexpr uint16_t kCidToUnicode[]", singles)]
    if collection.alternates:
        rows = ("{%d,%d}" % pair for pair in sorted(collection.alternates.items()))
        tables.append(array("constexpr PDF_CIDUnicodeAlternateEntry kAlternates[]", rows))
    return tables


def supplement_table(collection, name):
    def literal(text):
        units = text.encode("utf-16-be")
        return 'u"' + "".join("\\x" + units[i:i + 2].hex() for i in range(0, len(units), 2)) + '"'

    rows = (f"{{{cid},{literal(collection.texts[cid])}}}" for cid in collection.supplement)
    return array(f"constinit const PDF_CIDUnicodeSupplementEntry {name}[{len(collection.supplement)}]", rows, 4)


def main(output, root, ordering):
    folder = adobe_cmap.CMapFolder(root, ordering)
    collection = cid_texts.COLLECTIONS[ordering](folder)
    supplement = f"PDF_{ordering}UnicodeSupplement"
    alternates = "kAlternates" if collection.alternates else "{}"
    write_source(output, "cmap/tables/collection_tables.h", cmap_tables(folder, ordering) + text_tables(collection), [
        supplement_table(collection, supplement),
        array(f"constinit const CollectionTables k{ordering}Tables",
              ("kCMaps", "kCidToUnicode", supplement, alternates)),
    ])


if __name__ == "__main__":
    main(*sys.argv[1:])
