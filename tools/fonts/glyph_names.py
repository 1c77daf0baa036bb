"""The Adobe glyph lists and the glyph names of PDF's predefined encodings (ISO 32000-1, Annex D)."""
import pathlib

from fontTools.encodings.MacRoman import MacRoman
from fontTools.encodings.StandardEncoding import StandardEncoding

DATA_FOLDER = pathlib.Path(__file__).resolve().parents[2] / "content" / "font" / "data"


def lines_of(path):
    return [line for line in pathlib.Path(path).read_text("utf-8").splitlines() if line and not line.startswith("#")]


class GlyphLists:
    """`short` (AGLFN) and `full` (AGL and the dingbats) are {name: code point}."""

    def __init__(self, folder):
        def rows(name):
            return (line.split(";") for line in lines_of(pathlib.Path(folder) / name))

        self.short = {name: int(value, 16) for value, name, _ in rows("aglfn.txt")}
        self.full = {name: int(value, 16) for file in ("glyphlist.txt", "zapfdingbats.txt")
                     for name, value in rows(file) if " " not in value}
        # The encodings use a few names that the short list has dropped.
        traditional = ("fi", "fl", "onesuperior", "twosuperior", "threesuperior")
        self.preferred_name = {self.full[name]: name for name in (*self.short, *traditional)}


def read_entries(file):
    """{code: entry} of a file in content/font/data."""
    entries, code = {}, 0
    for word in " ".join(lines_of(DATA_FOLDER / file)).split():
        if word.isdigit():
            code = int(word)
        else:
            entries[code] = word
            code += 1
    return entries


def read_names(file):
    return {code: entry.partition(":")[0] for code, entry in read_entries(file).items()}


def read_widths(file):
    return {name: int(width) for name, width in (entry.split(":") for entry in read_entries(file).values())}


def code_page_names(lists, codec):
    characters = {code: bytes([code]).decode(codec, "ignore") for code in range(0x20, 0x100)}
    return {code: lists.preferred_name[ord(text)] for code, text in characters.items()
            if text and ord(text) in lists.preferred_name}


def encodings(lists):
    """{encoding: {code: glyph name}}, in the order of the encoding numbers 1 to 7."""
    unused = dict.fromkeys((0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D), "bullet")
    return {
        "WinAnsi": {**code_page_names(lists, "cp1252"), **unused, 0xA0: "space", 0xAD: "hyphen"},
        "MacRoman": {**{code: MacRoman[code] for code in range(0x20, 0x100) if code != 0x7F}, 0xCA: "space"},
        "MacExpert": read_names("mac_expert.txt"),
        "Standard": {code: name for code, name in enumerate(StandardEncoding) if name != ".notdef"},
        "Symbol": read_names("symbol.txt"),
        "ZapfDingbats": read_names("zapf_dingbats.txt"),
        "PdfDoc": {**code_page_names(lists, "latin-1"), **read_names("pdf_doc.txt")},
    }
