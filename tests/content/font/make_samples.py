"""make_samples.py FOLDER: fonts to install, and PDF files with a page for each kind of font."""
import pathlib
import sys

import sample_fonts as fonts
from sample_fonts import CHINESE, GREEK, JAPANESE, KOREAN, LATIN, MAC_ROMAN, SYMBOL, TAIWANESE, UCS4, UNICODE, WANSUNG

LETTERS = {"space": 250, "A": 600, "B": 700, "eacute": 450, "Omega": 800}
BY_UNICODE = {0x20: "space", 0x41: "A", 0x42: "B", 0xE9: "eacute", 0x3A9: "Omega"}
JAPANESE_GLYPHS = {"A": 500, "a": 1000, "comma": 1000, "turnedcomma": 990, "rare": 980, "beauty": 970}
JAPANESE_BMP = {0x41: "A", 0x3042: "a", 0x3001: "comma", 0xFA6C: "beauty"}


def installed_fonts():
    def latin(family, **details):
        return fonts.truetype(LETTERS, {UNICODE: BY_UNICODE}, family, **details)

    def japanese(family, local, **details):
        charmaps = {UNICODE: JAPANESE_BMP, UCS4: {**JAPANESE_BMP, 0x2000B: "rare"}}
        return fonts.truetype(JAPANESE_GLYPHS, charmaps, family, {"comma": "turnedcomma"}, local_names={"ja": local},
                              code_pages=LATIN | JAPANESE, **details)

    return {
        "quill.ttf": [latin("Quill", code_pages=LATIN | GREEK)],
        "quill_bold.ttf": [latin("Quill", style="Bold")],
        "quill_italic.TTF": [latin("Quill", style="Italic")],
        "more/quill_again.ttf": [latin("Quill", code_pages=LATIN | GREEK)],
        "arial.ttf": [latin("Arial")],
        "hidden.ttf": [latin(".Hidden")],
        "song.ttf": [latin("Song", code_pages=CHINESE)],
        "batang.ttf": [fonts.truetype({"han": 1000}, {WANSUNG: {0xC7D1: "han"}}, "Batang", code_pages=KOREAN)],
        "mincho.ttc": [japanese("MS Mincho", "ＭＳ 明朝", fixed=True), japanese("MS PMincho", "ＭＳ Ｐ明朝")],
        "ming.ttc": [latin("Ming-ExtB", code_pages=TAIWANESE), latin("Ming", code_pages=TAIWANESE)],
        "many.ttc": [latin(f"Many{index}") for index in range(17)],
    }


class Pdf:
    def __init__(self):
        self.objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b""]
        self.pages = []
        self.fonts = {}

    def add(self, entries, data=None):
        body = f"<< {entries} >>".encode("latin-1")
        if data is not None:
            body = f"<< {entries} /Length {len(data)} >>\nstream\n".encode("latin-1") + data + b"\nendstream"
        self.objects.append(body)
        return f"{len(self.objects)} 0 R"

    def descriptor(self, flags, key=None, program=None, subtype=""):
        file = f"/{key} {self.add(subtype and f'/Subtype /{subtype}', program)}" if key else ""
        return "/FontDescriptor " + self.add(f"/Type /FontDescriptor /FontName /Sample /Flags {flags} {file}")

    def cid_font(self, subtype, encoding, ordering, entries):
        descendant = self.add(f"/Type /Font /Subtype /{subtype} /BaseFont /Sample {entries} "
                              f"/CIDSystemInfo << /Registry (Adobe) /Ordering ({ordering}) /Supplement 0 >>")
        return f"/Subtype /Type0 /BaseFont /Sample /Encoding {encoding} /DescendantFonts [{descendant}]"

    def add_page(self, font, *lines):
        content = "".join(f"BT /F 10 Tf 50 {700 - 12 * row} Td <{line.hex()}> Tj ET\n"
                          for row, line in enumerate(lines))
        if font not in self.fonts:
            self.fonts[font] = self.add("/Type /Font " + font)
        self.pages.append(self.add(f"/Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F "
                                   f"{self.fonts[font]} >> >> /Contents {self.add('', content.encode())}"))

    def to_bytes(self):
        self.objects[1] = f"<< /Type /Pages /Count {len(self.pages)} /Kids [{' '.join(self.pages)}] >>".encode()
        data, table = bytearray(b"%PDF-1.7\n"), b"0000000000 65535 f \n"
        for number, body in enumerate(self.objects, 1):
            table += b"%010d 00000 n \n" % len(data)
            data += b"%d 0 obj\n%s\nendobj\n" % (number, body)
        size = len(self.objects) + 1
        return data + b"xref\n0 %d\n%strailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
            size, table, size, len(data))


def add_simple_fonts(pdf):
    widths = "/BaseFont /Sample /FirstChar 32 /LastChar 255 /Widths [%s]" % " ".join(str(400 + n) for n in range(224))
    for charmap, mapping, flags, encoding, text in (
            (UNICODE, BY_UNICODE, 32, "/Encoding /WinAnsiEncoding", b"AB \xe9A"),
            (UNICODE, BY_UNICODE, 32, "/Encoding << /Differences [65 /Omega /A] >>", b"ABA"),
            (MAC_ROMAN, {0x41: "A", 0x8E: "eacute"}, 32, "/Encoding /WinAnsiEncoding", b"A\xe9A"),
            (MAC_ROMAN, {0x41: "B", 0x42: "Omega"}, 4, "", b"ABA"),
            (SYMBOL, {0xF041: "Omega", 0xF042: "A"}, 4, "", b"ABA")):
        program = fonts.to_bytes(fonts.truetype(LETTERS, {charmap: mapping}))
        pdf.add_page(f"/Subtype /TrueType {widths} {encoding} {pdf.descriptor(flags, 'FontFile2', program)}", text)
    program = fonts.bare_cff(fonts.opentype(LETTERS))
    for flags, encoding, text in ((32, "/Encoding /MacRomanEncoding", b"AB\x8eA"), (4, "", b"BAB"),
                                  (4, "/Encoding << /Differences [66 /Omega] >>", b"ABA")):
        descriptor = pdf.descriptor(flags, "FontFile3", program, "Type1C")
        pdf.add_page(f"/Subtype /Type1 {widths} {encoding} {descriptor}", text)


def add_cid_fonts(pdf):
    metrics = "/DW 900 /W [1 [500 600] 3 900 300] /W2 [2 [-700 250 800]] /DW2 [850 -950]"
    truetype = pdf.descriptor(4, "FontFile2", fonts.to_bytes(fonts.truetype(LETTERS, {UNICODE: BY_UNICODE})))
    cmap = pdf.add("/Type /CMap /CMapName /Mixed", b"""/CIDInit /ProcSet findresource begin 12 dict begin begincmap
        /CMapName /Mixed def 2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange
        1 begincidchar <41> 5 endcidchar 1 begincidrange <8101> <8103> 2 endcidrange endcmap end end""")
    glyph_map = "/CIDToGIDMap " + pdf.add("", bytes.fromhex("0000 0005 0003 0002"))
    for encoding, entries, text in (("/Identity-H", "", "0002 0005 0001 0003"), ("/Identity-V", "", "0002 0003 0002"),
                                    ("/Identity-H", glyph_map, "0001 0002 0003"), (cmap, "", "41 8101 8103 41")):
        font = pdf.cid_font("CIDFontType2", encoding, "Identity", f"{metrics} {truetype} {entries}")
        pdf.add_page(font, bytes.fromhex(text))
    by_cid = fonts.opentype({"cid00264": 500, "cid00843": 1000, "cid01125": 1000}, by_cid=True)
    for subtype, program in (("CIDFontType0C", fonts.bare_cff(by_cid)), ("OpenType", fonts.to_bytes(by_cid))):
        descriptor = pdf.descriptor(4, "FontFile3", program, subtype)
        pdf.add_page(pdf.cid_font("CIDFontType0", "/90ms-RKSJ-H", "Japan1", f"{metrics} {descriptor}"),
                     "Aあ亜A".encode("cp932"))


def add_other_fonts(pdf):
    for name, encoding in (("Times-Roman", "WinAnsi"), ("Arial,Bold", "MacRoman"), ("Courier-Oblique", "WinAnsi")):
        pdf.add_page(f"/Subtype /Type1 /BaseFont /{name} /Encoding /{encoding}Encoding", b"Wide \xe9ll\xf1, AT&T")
    for name in ("Symbol", "ZapfDingbats"):
        pdf.add_page(f"/Subtype /Type1 /BaseFont /{name}", b"abc\xa5\xe5W")
    procedure = pdf.add("", b"50 0 0 0 40 70 d1 0 0 40 70 re f")
    pdf.add_page(f"/Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FontBBox [0 0 40 70] /FirstChar 65 /LastChar 66 "
                 f"/Widths [50 75.5] /Encoding << /Differences [65 /A /B] >> "
                 f"/CharProcs << /A {procedure} /B {procedure} >>", b"ABBA")


def cjk_text(pdf):
    for cmap, ordering, codec, text in (
            ("GBK-EUC-H", "GB1", "gbk", "汉字简体"), ("GBK2K-H", "GB1", "gb18030", "汉㐀字"),
            ("UniGB-UTF16-H", "GB1", "utf-16-be", "汉𠂇字"), ("ETen-B5-H", "CNS1", "big5", "漢字abc繁體"),
            ("UniCNS-UTF16-H", "CNS1", "utf-16-be", "漢𠃌字𧘇"), ("90ms-RKSJ-H", "Japan1", "cp932", "日本語abcかな"),
            ("EUC-V", "Japan1", "euc_jp", "縦書き"), ("UniJIS-UTF8-H", "Japan1", "utf-8", "日𠀋本é"),
            ("UniJIS-UTF32-H", "Japan1", "utf-32-be", "𠮷野家"), ("KSCms-UHC-H", "Korea1", "cp949", "한국어abc똠"),
            ("UniKS-UCS2-H", "Korea1", "utf-16-be", "한글漢字")):
        pdf.add_page(pdf.cid_font("CIDFontType0", "/" + cmap, ordering, pdf.descriptor(4)), text.encode(codec))
    to_unicode = pdf.add("", b"""/CIDInit /ProcSet findresource begin 12 dict begin begincmap
        1 begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfchar <0001> <00660069> endbfchar
        1 beginbfrange <0002> <0003> <D840DC0B> endbfrange endcmap end end""")
    font = pdf.cid_font("CIDFontType2", "/Identity-H", "Identity", pdf.descriptor(4))
    pdf.add_page(f"{font} /ToUnicode {to_unicode}", bytes.fromhex("0001 0002 0003"))


def document(*parts):
    pdf = Pdf()
    for add_pages in parts:
        add_pages(pdf)
    return pdf.to_bytes()


def main(folder):
    files = {f"installed/{name}": fonts.to_bytes(*members) for name, members in installed_fonts().items()}
    files["substituted.pdf"] = document(add_other_fonts)
    files["cjk.pdf"] = document(cjk_text)
    files["embedded.pdf"] = document(add_simple_fonts, add_cid_fonts)
    for name, data in files.items():
        path = pathlib.Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


if __name__ == "__main__":
    main(*sys.argv[1:])
