"""A font as plain outlines on an em of 1000 units, and its output as a bare CFF program."""
import dataclasses

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.basePen import BasePen
from fontTools.pens.t2CharStringPen import T2CharStringPen

EM = 1000


@dataclasses.dataclass
class Glyph:
    """A contour is a list of segments, the first being its start; a segment holds one point or the three of a curve."""
    width: int
    contours: list

    def with_width(self, width):
        return self.scaled(width / self.width if self.width else 1, 1, width)

    def scaled(self, x_scale, y_scale, width):
        return Glyph(width, [[[(x * x_scale, y * y_scale) for x, y in segment] for segment in contour]
                             for contour in self.contours])

    def points(self):
        return (point for contour in self.contours for segment in contour for point in segment)


class ContourPen(BasePen):
    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.contours = []

    def _moveTo(self, point):
        self.contours.append([[point]])

    def _lineTo(self, point):
        self.contours[-1].append([point])

    def _curveToOne(self, *points):
        self.contours[-1].append(list(points))


def read_glyph(glyph_set, name, units_per_em):
    pen, scale = ContourPen(glyph_set), EM / units_per_em
    glyph_set[name].draw(pen)
    return Glyph(0, pen.contours).scaled(scale, scale, round(glyph_set[name].width * scale))


def bounding_box(glyphs):
    xs, ys = zip(*(point for glyph in glyphs for point in glyph.points()))
    return [round(value) for value in (min(xs), min(ys), max(xs), max(ys))]


@dataclasses.dataclass
class Font:
    name: str
    family: str
    glyphs: dict  # By glyph name, ".notdef" first.
    box: list  # FreeType takes the ascender and the descender from it.
    notice: str
    bold: bool = False
    italic_angle: int = 0
    fixed_pitch: bool = False
    encoding: dict = None  # {code: glyph name}; StandardEncoding without one.


def type2_charstring(glyph):
    pen = T2CharStringPen(glyph.width, None)
    for start, *segments in glyph.contours:
        pen.moveTo(*start)
        for segment in segments:
            (pen.lineTo if len(segment) == 1 else pen.curveTo)(*segment)
    return pen.getCharString()


def to_cff(font):
    info = {
        "FullName": font.name, "FamilyName": font.family, "Notice": font.notice, "FontBBox": font.box,
        "Weight": "Bold" if font.bold else "Regular", "ItalicAngle": font.italic_angle,
        "isFixedPitch": int(font.fixed_pitch),
    }
    if font.encoding:
        info["Encoding"] = [font.encoding.get(code, ".notdef") for code in range(256)]
    builder = FontBuilder(EM, isTTF=False)
    builder.font.recalcBBoxes = False
    builder.setupGlyphOrder(list(font.glyphs))
    builder.setupCFF(font.name, info, {name: type2_charstring(glyph) for name, glyph in font.glyphs.items()}, {})
    return builder.font["CFF "].compile(builder.font)
