"""Text extraction beside mutool, on a Latin book and a Japanese one."""
import pathlib
import random
import subprocess
import sys

from harness import ROOT, Row, input_file, measure, program

sys.path.append(str(ROOT / "tests" / "content" / "font"))
from make_samples import Pdf

PAGES, LINES = 500, 50
OUTLINES = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")


def make_latin_book(path):
    """Set by Ghostscript, in three embedded fonts."""
    letters = random.Random(1)
    fonts = ("Palatino-Roman", "Palatino-Italic", "Bookman-Demi")

    def line(row):
        runs = (f"/{font} 10 selectfont ({''.join(letters.choices('etaoinshrdlucmfw   ', k=30))}) show"
                for font in fonts)
        return f"50 {740 - 13 * row} moveto {' '.join(runs)}\n"

    pages = "".join("".join(map(line, range(LINES))) + "showpage\n" for _ in range(PAGES))
    subprocess.run(["gs", "-q", "-sDEVICE=pdfwrite", "-o", path, "-"], input=pages.encode(), check=True)


def make_japanese_book(path):
    """Three thousand kanji in Shift-JIS, with a width each. The embedded program only lends its outlines."""
    characters, pdf = random.Random(1), Pdf()
    kanji = [bytes((lead, trail)) for lead in range(0x89, 0x98) for trail in range(0x40, 0xFD) if trail != 0x7F]
    cids = range(1, 5000)
    glyph_map = pdf.add("", b"".join(cid.to_bytes(2, "big") for cid in (0, *cids)))
    font = pdf.cid_font("CIDFontType2", "/90ms-RKSJ-H", "Japan1",
                        f"/W [1 [{' '.join(str(900 + cid % 100) for cid in cids)}]] /CIDToGIDMap {glyph_map} "
                        + pdf.descriptor(4, "FontFile2", OUTLINES.read_bytes()))
    for _ in range(PAGES):
        pdf.add_page(font, *(b"".join(characters.choices(kanji, k=45)) for _ in range(LINES)))
    path.write_bytes(pdf.to_bytes())


def rows():
    for name, make in (("Latin", make_latin_book), ("Japanese", make_japanese_book)):
        book = input_file(f"{name.lower()}-book.pdf", make)
        yield Row(f"text of a {name} book", measure(program("halvane-probe"), "text", book),
                  "mutool draw", measure("mutool", "draw", "-q", "-F", "text", book), time_goal=1.0)
