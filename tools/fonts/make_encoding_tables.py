"""make_encoding_tables.py OUTPUT GLYPH_LIST_FOLDER: the predefined encodings and the glyph list."""
import sys

import glyph_names
from cpp_arrays import array, write_source

# Mac OS Roman has these characters, but MacRomanEncoding does not.
MAC_OS_ONLY = (0xAD, 0xB0, 0xB2, 0xB3, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBD, 0xC3, 0xC5, 0xC6, 0xD7, 0xF0)

# Where a code's Unicode value is not that of its glyph name.
OVERRIDES = {
    "MacRoman": dict.fromkeys(MAC_OS_ONLY, 0),
    "Symbol": {0x44: 0x0394, 0x57: 0x03A9, 0x66: 0x03D5, 0x6A: 0x03C6, 0x6D: 0x03BC},
    "ZapfDingbats": dict.fromkeys(range(0x80, 0x8E), 0),
    "PdfDoc": {**{code: code for code in range(0x18)}, **dict.fromkeys((0x7F, 0x9F, 0xAD), 0xFFFF)},
}

# Where the encoding of TrueType symbol fonts differs from that of the Symbol font.
TRUETYPE_SYMBOL = {
    0x60: 0x203E, 0x66: 0x03C6, 0x6A: 0x03D5, 0xA4: 0x2215, 0xA9: 0x2664, 0xB7: 0x2219, 0xBC: 0x22EF, 0xD2: 0x00AE,
    0xD3: 0x00A9, 0xD4: 0x2122,
    **dict.fromkeys((0xA0, 0xBD, 0xBE, 0xC0, *range(0xE2, 0xE5), *range(0xE6, 0xF0), 0xF4, *range(0xF6, 0xFF)), 0),
}


def unicode_rows(lists, encodings):
    tables = {encoding: {**{code: lists.full[name] for code, name in names.items()}, **OVERRIDES.get(encoding, {})}
              for encoding, names in encodings.items()}
    for table in (*tables.values(), {**tables["Symbol"], **TRUETYPE_SYMBOL}):
        yield "{" + ",".join(str(table.get(code, 0)) for code in range(256)) + "}"


def name_rows(encodings):
    for encoding, names in encodings.items():
        if encoding == "MacExpert":
            names = {code: names.get(code, "NULL") for code in range(0x20, 0x100)}
        yield "{" + ",".join(f'"{names[code]}"' if code in names else "nullptr" for code in range(256)) + "}"


def main(output, folder):
    lists = glyph_names.GlyphLists(folder)
    encodings = glyph_names.encodings(lists)
    rows = (f'{{"{name}",{value},{str(name in lists.short).lower()}}}' for name, value in sorted(lists.full.items()))
    write_source(output, "content/font/data/encoding_data.h", [array("constexpr font::GlyphListEntry kEntries[]", rows, 4)], [
        "constinit const std::span<const font::GlyphListEntry> font::kGlyphList = kEntries;\n",
        array("constinit const uint16_t font::kEncodingUnicodes[8][256]", unicode_rows(lists, encodings), 1),
        array("constinit const char* const font::kEncodingNames[7][256]", name_rows(encodings), 1),
    ])


if __name__ == "__main__":
    main(*sys.argv[1:])
