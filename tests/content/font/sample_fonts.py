"""Small font programs for the tests. Every glyph is a rectangle, 50 units in from its sides, from -100 up to 700."""
import io

from fontTools import cffLib
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

# Platform, encoding and format of a charmap.
MAC_ROMAN, SYMBOL, UNICODE, WANSUNG, UCS4 = (1, 0, 6), (3, 0, 4), (3, 1, 4), (3, 5, 4), (3, 10, 12)
LATIN, GREEK, JAPANESE, CHINESE, KOREAN, TAIWANESE = 1, 8, 1 << 17, 1 << 18, 1 << 19, 1 << 20


def draw(pen, width):
    pen.moveTo((50, -100))
    for point in ((50, 700), (width - 50, 700), (width - 50, -100)):
        pen.lineTo(point)
    pen.closePath()
    return pen


def start(widths, is_truetype):
    widths = {".notdef": 300, **widths}
    builder = FontBuilder(1000, isTTF=is_truetype)
    builder.setupGlyphOrder(list(widths))
    return builder, widths


def finish(builder, widths, charmaps, family, style="Regular", local_names=None, code_pages=LATIN, fixed=False):
    builder.setupCharacterMap({})
    builder.font["cmap"].tables = []
    for (platform, encoding, form), mapping in charmaps.items():
        table = CmapSubtable.newSubtable(form)
        table.platformID, table.platEncID, table.language, table.cmap = platform, encoding, 0, mapping
        builder.font["cmap"].tables.append(table)
    builder.setupHorizontalMetrics({name: (width, 50) for name, width in widths.items()})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": {"en": family, **(local_names or {})}, "styleName": style,
                            "fullName": f"{family} {style}", "psName": f"{family}-{style}".replace(" ", "")})
    bold, italic = "Bold" in style, "Italic" in style
    builder.setupOS2(usWeightClass=700 if bold else 400, fsSelection=bold << 5 | italic or 0x40, usWinAscent=800,
                     usWinDescent=200, ulCodePageRange1=code_pages, ulUnicodeRange1=1)
    builder.setupPost(isFixedPitch=fixed, italicAngle=-12 if italic else 0)
    builder.updateHead(macStyle=bold | italic << 1)
    return builder.font


def truetype(widths, charmaps, family="Sample", vertical_forms=None, **names):
    builder, widths = start(widths, True)
    builder.setupGlyf({name: draw(TTGlyphPen(None), width).glyph() for name, width in widths.items()})
    font = finish(builder, widths, charmaps, family, **names)
    if vertical_forms:
        rules = "".join(f"sub {plain} by {turned};" for plain, turned in vertical_forms.items())
        addOpenTypeFeaturesFromString(font, f"languagesystem kana JAN; feature vert {{ {rules} }} vert;")
    return font


def opentype(widths, by_cid=False):
    """With `by_cid` the names are "cid00001" and so on."""
    builder, widths = start(widths, False)
    builder.setupCFF("Sample", {}, {name: draw(T2CharStringPen(width, None), width).getCharString()
                                    for name, width in widths.items()}, {})
    font = finish(builder, widths, {UNICODE: {0xE000: list(widths)[1]}}, "Sample")
    if by_cid:
        top = font["CFF "].cff.topDictIndex[0]
        top.ROS, top.CIDCount, top.FDArray = ("Adobe", "Japan1", 4), 20000, cffLib.FDArrayIndex()
        top.FDArray.append(cffLib.FontDict())
        top.FDArray[0].Private = top.Private
        top.FDSelect = cffLib.FDSelect(format=0)
        top.FDSelect.gidArray = [0] * len(widths)
        del top.Private
    return font


def bare_cff(font):
    return font["CFF "].compile(font)


def to_bytes(*fonts):
    """Several fonts make a collection."""
    container = fonts[0] if len(fonts) == 1 else TTCollection()
    container.fonts = list(fonts)
    container.save(data := io.BytesIO())
    return data.getvalue()
