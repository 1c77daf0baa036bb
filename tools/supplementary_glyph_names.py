#!/usr/bin/env python3
"""supplementary_glyph_names.py OUTPUT: writes the glyph names that fonts use beyond the Adobe Glyph List.

The rows follow the naming habits of font makers, applied to Debian's aglfn and unicode-data. Of two rows with one
name the later wins.
"""
import pathlib
import re
import sys

GLYPH_LIST = "/usr/share/aglfn/glyphlist.txt"
NEW_FONTS_LIST = "/usr/share/aglfn/aglfn.txt"
UNICODE_DATA = "/usr/share/unicode/UnicodeData.txt"

# Names that follow no rule.
IRREGULAR = [
    (".null", 0x0000), ("diaeresis", 0x00A8), ("Diaeresis", 0xF6CB), ("circledot", 0x2299), ("dotaccent.cap", 0xEFED),
    ("register.sans", 0xF8E8), ("register.serif", 0xF6DA), ("one.superior", 0x00B9), ("zero.inferior", 0x2080),
    ("mu.greek", 0x03BC), ("Delta.greek", 0x0394), ("Omega.greek", 0x03A9), ("Delta.math", 0x2206),
    ("Omega.math", 0x2126), ("sigma.end", 0x03C2), ("ghe.ital", 0xF6C4), ("afii57669_afii57806", 0xFB4B),
    ("stigma", 0x03DA), ("stigma", 0x03DB), ("ssharp", 0x00DF),
]
SUFFIX_OF_TAG = {"<super>": ".superior", "<sub>": ".inferior"}
LARGE_OPERATORS = [*range(0x220F, 0x2212), *range(0x222B, 0x2234)]
GREEK_MARKS = {"PSILI": "lenis", "DASIA": "asper", "VARIA": "grave", "OXIA": "acute", "PERISPOMENI": "tilde",
               "YPOGEGRAMMENI": "iotasub", "PROSGEGRAMMENI": "iotasub", "DIALYTIKA": "diaeresis", "VRACHY": "breve"}
LETTER = re.compile(r"(GREEK|CYRILLIC) (CAPITAL|SMALL) (?:LETTER|LIGATURE) (.+)")


def records(path):
    lines = pathlib.Path(path).read_text(encoding="utf-8").splitlines()
    return [line.split(";") for line in lines if line and not line.startswith("#")]


def letter_rows(code, description, standard):
    """Alphaasperacute, Zhe; a Cyrillic name that a standard one already has gets the suffix .cyr."""
    script, case, words = LETTER.fullmatch(description).groups()
    name = "".join(GREEK_MARKS.get(word, word.lower()) for word in re.split("[ -]", words) if word not in ("WITH", "AND"))
    name = name.capitalize() if case == "CAPITAL" else name
    yield (name + ".cyr" if script == "CYRILLIC" and name in standard else name), code


def decomposition_rows(code, decomposition, name_of):
    """two.superior, f_f_i, afii57689_afii57804."""
    fields = decomposition.split()
    tag = fields.pop(0) if fields[0].startswith("<") else ""
    parts = [name_of.get(int(field, 16)) for field in fields]
    if not all(parts):
        return
    if tag in SUFFIX_OF_TAG and len(parts) == 1:
        yield parts[0] + SUFFIX_OF_TAG[tag], code
    elif 0xFB00 <= code <= 0xFB4F and len(parts) > 1:
        yield "_".join(parts), code


def derived_rows(standard, name_of):
    for fields in records(UNICODE_DATA):
        code, description, decomposition = int(fields[0], 16), fields[1], fields[5]
        if code > 0xFFFF:
            return
        if LETTER.fullmatch(description):
            yield from letter_rows(code, description, standard)
        elif 0x1FBD <= code <= 0x1FFE:
            yield description.removeprefix("GREEK ").lower().replace(" and ", "_"), code
        elif decomposition:
            yield from decomposition_rows(code, decomposition, name_of)
        if code in LARGE_OPERATORS and code in name_of:
            yield name_of[code] + ".lgdisplay", code
            yield name_of[code] + ".uplgdisplay", code


def main(output):
    standard = {name: int(codes, 16) for name, codes in records(GLYPH_LIST) if " " not in codes}
    name_of = {code: name for name, code in standard.items()}
    name_of.update({code: name for name, code in standard.items() if name.startswith("afii")})
    name_of.update({int(code, 16): name for code, name, _ in records(NEW_FONTS_LIST)})
    rows = [row for row in derived_rows(standard, name_of) if row[0] not in standard] + IRREGULAR
    pathlib.Path(output).write_text("".join(f'{{"{name}", 0x{code:04X}}},\n' for name, code in rows))


if __name__ == "__main__":
    main(sys.argv[1])
