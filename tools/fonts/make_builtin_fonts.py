"""make_builtin_fonts.py OUTPUT GLYPH_LIST_FOLDER TEX_GYRE_FOLDER DEJAVU_SANS: the sixteen built-in fonts.

The text fonts are made from TeX Gyre Cursor, Heros and Termes, the symbol fonts from DejaVu Sans. All get new names,
as both licences ask of derived fonts, and the widths of the standard fonts that they stand in for.
"""
import dataclasses
import pathlib
import sys

from fontTools.ttLib import TTFont

import glyph_names
import multiple_master
from cpp_arrays import array, write_source
from outline_font import Font, Glyph, bounding_box, read_glyph, to_cff

TEX_GYRE_NOTICE = "Derived from TeX Gyre, copyright B. Jackowski and J. M. Nowacki, under the GUST Font License."
DEJAVU_NOTICE = "Derived from DejaVu Sans, copyright 2003 Bitstream, Inc. and 2006 Tavmjong Bah."

FAMILIES = {"cursor": "TolvaFixedOTF", "heros": "TolvaSansOTF", "termes": "TolvaSerifOTF"}
STYLES = {"regular": "", "bold": "-Bold", "bolditalic": "-BoldItalic", "italic": "-Italic"}
IRREGULAR_NAMES = {"TolvaSansOTF-BoldItalic": "TolvaSansPS-BoldItalic"}
FIXED_WIDTH = 600

# The standard widths that TeX Gyre does not keep, in the order of STYLES.
MATH_WIDTHS = {
    "Delta": (612,) * 4, "summation": (600,) * 4, "lessequal": (549,) * 4, "greaterequal": (549,) * 4,
    "notequal": (549,) * 4, "lozenge": (471, 494, 494, 471), "partialdiff": (476, 494, 494, 476),
    "radical": (453, 549, 549, 453),
}
SUPERIORS = ("onesuperior", "twosuperior", "threesuperior")
STANDARD_WIDTHS = {
    "heros": {
        **MATH_WIDTHS, **dict.fromkeys(SUPERIORS, (333,) * 4), "exclamdown": (333,) * 4, "questiondown": (611,) * 4,
        "dotlessi": (278,) * 4, "oslash": (611,) * 4, "trademark": (1000,) * 4, "Lslash": (556, 611, 611, 556),
        "lslash": (222, 278, 278, 222), "mu": (556, 611, 611, 556),
    },
    "termes": {
        **MATH_WIDTHS, **dict.fromkeys(SUPERIORS, (300,) * 4), "exclamdown": (333, 333, 389, 389),
        "logicalnot": (564, 570, 606, 675), "minus": (564, 570, 606, 675), "trademark": (980, 1000, 1000, 980),
        "mu": (500, 556, 576, 500),
    },
}

# The characters drawn for the Symbol glyphs that DejaVu Sans lacks under their own code points.
SYMBOL_STAND_INS = {
    **{f"{sign}{style}": value for sign, value in (("register", 0xAE), ("copyright", 0xA9), ("trademark", 0x2122))
       for style in ("serif", "sans")},
    **dict(zip(("parenlefttp parenleftex parenleftbt parenrighttp parenrightex parenrightbt bracketlefttp "
                "bracketleftex bracketleftbt bracketrighttp bracketrightex bracketrightbt bracelefttp braceleftmid "
                "braceleftbt braceex bracerighttp bracerightmid bracerightbt integralex").split(),
               range(0x239B, 0x23AF))),
    "radicalex": 0x203E, "arrowvertex": 0x23AA, "arrowhorizex": 0x2014, "angleleft": 0x27E8, "angleright": 0x27E9,
}

PRIVATE_USE_START, LIGATURES = 0xE000, range(0xFB00, 0xFB05)
LATIN_EXTENDED_A_END = 0x180


def text_font(lists, folder, family, style):
    source = TTFont(pathlib.Path(folder) / f"texgyre{family}-{style}.otf")
    glyph_set, glyphs = source.getGlyphSet(), {}
    for value, source_name in sorted(source.getBestCmap().items()):
        if (value < PRIVATE_USE_START or value in LIGATURES) and glyph_set[source_name].width:
            name = lists.preferred_name.get(value, f"uni{value:04X}")
            glyphs[name] = read_glyph(glyph_set, source_name, source["head"].unitsPerEm)
    glyphs.setdefault("Delta", read_glyph(glyph_set, "Delta", source["head"].unitsPerEm))
    if family == "cursor":
        widths = dict.fromkeys(glyphs, FIXED_WIDTH)
    else:
        widths = {name: by_style[list(STYLES).index(style)] for name, by_style in STANDARD_WIDTHS[family].items()}
    glyphs.update({name: glyphs[name].with_width(width) for name, width in widths.items()})
    # Stacked accents stay out of the box, which would otherwise make every line taller than the standard font's.
    box = bounding_box(glyphs[name] for name in glyph_names.encodings(lists)["PdfDoc"].values())
    name = FAMILIES[family] + STYLES[style]
    return Font(IRREGULAR_NAMES.get(name, name), FAMILIES[family], with_notdef(glyphs), box, TEX_GYRE_NOTICE,
                bold="bold" in style, italic_angle=round(source["post"].italicAngle), fixed_pitch=family == "cursor")


def symbol_font(lists, path, name, data_file):
    source = TTFont(path)
    glyph_set, characters, glyphs = source.getGlyphSet(), source.getBestCmap(), {}
    for glyph_name, width in glyph_names.read_widths(data_file).items():
        source_name = characters[SYMBOL_STAND_INS.get(glyph_name, lists.full[glyph_name])]
        glyphs[glyph_name] = read_glyph(glyph_set, source_name, source["head"].unitsPerEm).with_width(width)
    return Font(name, name, with_notdef(glyphs), bounding_box(glyphs.values()), DEJAVU_NOTICE,
                encoding=glyph_names.read_names(data_file))


def with_notdef(glyphs):
    """A character that a stand-in lacks is still drawn by other viewers, so it must have a box to be redacted by."""
    width, margin, height = glyphs["space"].width, 20, 700
    corners = ((margin, 0), (width - margin, 0), (width - margin, height), (margin, height))
    return {".notdef": Glyph(width, [[[corner] for corner in corners]]), **glyphs}


def latin_subset(lists, font, name):
    keep = {".notdef", *glyph_names.encodings(lists)["PdfDoc"].values(),
            *(name for value, name in lists.preferred_name.items() if value < LATIN_EXTENDED_A_END)}
    glyphs = {name: glyph for name, glyph in font.glyphs.items() if name in keep}
    return dataclasses.replace(font, name=name, family=name, glyphs=glyphs)


def font_programs(lists, tex_gyre, dejavu_sans):
    text = {(family, style): text_font(lists, tex_gyre, family, style) for family in FAMILIES for style in STYLES}
    yield from map(to_cff, text.values())
    yield to_cff(symbol_font(lists, dejavu_sans, "TolvaSymbolOTF", "symbol.txt"))
    yield to_cff(symbol_font(lists, dejavu_sans, "TolvaDingbatsOTF", "zapf_dingbats.txt"))
    yield multiple_master.to_pfb(latin_subset(lists, text["termes", "regular"], "TolvaSerifMM"), (110, 790), (100, 900))
    yield multiple_master.to_pfb(latin_subset(lists, text["heros", "regular"], "TolvaSansMM"), (50, 1450), (50, 1450))


def main(output, glyph_list_folder, tex_gyre, dejavu_sans):
    programs = font_programs(glyph_names.GlyphLists(glyph_list_folder), tex_gyre, dejavu_sans)
    arrays = [array(f"constexpr uint8_t kFont{index}[]", data, 32) for index, data in enumerate(programs)]
    names = (f"kFont{index}" for index in range(len(arrays)))
    write_source(output, "content/font/data/builtin_font_data.h", arrays,
                 [array("constinit const std::span<const uint8_t> font::kBuiltinFontData[16]", names)])


if __name__ == "__main__":
    main(*sys.argv[1:])
