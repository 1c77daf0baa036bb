#!/usr/bin/env python3
"""Writes the tables of core/text/code_page_tables.h from Python's codecs. Usage: code_pages.py OUTPUT"""

import sys

UNMAPPED = 0xFFFF
LEAD_BYTE = 0xFFFE
CODE_PAGES = [874, 932, 936, 949, 950, *range(1250, 1259)]
LEAD_BYTES = {
    932: [*range(0x81, 0xA0), *range(0xE0, 0xFD)],
    936: range(0x81, 0xFF),
    949: range(0x81, 0xFF),
    950: range(0x81, 0xFF),
}
# Python gives this user-defined area of code page 950 another Big5 variant's kana, Cyrillic and circled digits;
# Windows gives it private-use characters in order, so those characters have no code in the page.
USER_DEFINED_950 = [code for code in range(0xC6A1, 0xC8FF) if 0x40 <= code & 0xFF <= 0x7E or 0xA1 <= code & 0xFF <= 0xFE]
# Codes in which Python departs from the published vendor mappings.
CORRECTIONS = {
    932: dict.fromkeys([0x80, 0xA0, 0xFD, 0xFE, 0xFF], UNMAPPED),
    936: {0x80: 0x20AC},
    950: {0x80: 0x80, **{code: 0xF6B1 + i for i, code in enumerate(USER_DEFINED_950)}},
}
# These rows of code page 932 repeat the characters from 0xFA40 on, which are the ones that Windows writes.
DECODE_ONLY = {932: range(0xED00, 0xEF00)}


def to_bytes(code):
    return code.to_bytes(2 if code > 0xFF else 1, "big")


def decoding_table(page):
    leads = LEAD_BYTES.get(page, [])
    table = [UNMAPPED] * 0x10000
    for code in [*range(256), *(lead << 8 | trail for lead in leads for trail in range(256))]:
        try:
            table[code] = LEAD_BYTE if code in leads else ord(to_bytes(code).decode(f"cp{page}"))
        except UnicodeDecodeError:
            pass
    for code, unit in CORRECTIONS.get(page, {}).items():
        table[code] = unit
    return table


def encoding_table(page, decoding):
    """The inverse. Of several codes for one character it takes the one that Python writes, else the lowest."""
    table = [UNMAPPED] * 0x10000
    for code, unit in enumerate(decoding):
        if unit in (UNMAPPED, LEAD_BYTE) or code in DECODE_ONLY.get(page, ()):
            continue
        if table[unit] == UNMAPPED or chr(unit).encode(f"cp{page}") == to_bytes(code):
            table[unit] = code
    return table


def braces(numbers):
    return "{" + ",".join(map(str, numbers)) + "}"


def main(output):
    blocks = {}

    def block_numbers(table):
        rows = (tuple(table[start:start + 256]) for start in range(0, len(table), 256))
        return braces(blocks.setdefault(row, len(blocks)) for row in rows)

    pages = []
    for page in CODE_PAGES:
        decoding = decoding_table(page)
        pages.append(f"{{{page}, {{{block_numbers(decoding)}}}, {{{block_numbers(encoding_table(page, decoding))}}}}},")
    lines = [
        '#include "core/text/code_page_tables.h"',
        "namespace code_pages {",
        "const uint16_t kBlocks[][256] = {", *(braces(block) + "," for block in blocks), "};",
        "static const CodePage kPages[] = {", *pages, "};",
        "std::span<const CodePage> BuiltIn() { return kPages; }",
        "}",
    ]
    with open(output, "w", encoding="ascii") as file:
        file.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
