"""Makes a multiple-master Type 1 font (Adobe Technical Note 5015) with a weight and a width axis from one design.

One step on the width axis adds one unit to every advance, so an integer coordinate reaches any width in range exactly.
"""
import itertools
import math
import struct

from fontTools.misc.eexec import encrypt
from fontTools.misc.psCharStrings import encodeIntT1

DEFAULT_WEIGHT, DEFAULT_WIDTH = 400, 500
WEIGHT_STEPS_PER_UNIT = 20  # How far the weight must rise to move each side of a stem by one unit.
EEXEC_KEY, CHARSTRING_KEY = 55665, 4330
HSBW, RMOVETO, RLINETO, RRCURVETO, CLOSEPATH, ENDCHAR = (bytes([code]) for code in (13, 21, 5, 8, 9, 14))
CALLOTHERSUBR, POP = b"\x0c\x10", b"\x0c\x11"
BLEND_SUBR_BY_VALUE_COUNT = {2: 15, 6: 18}


def master_points(glyph, weight, width):
    """The glyph's advance and its points as differences, at one corner of the design space."""
    advance = glyph.width + width - DEFAULT_WIDTH
    stretch, growth = advance / glyph.width, (weight - DEFAULT_WEIGHT) / WEIGHT_STEPS_PER_UNIT
    points = [(0, 0)]
    for contour in glyph.contours:
        ring = [point for segment in contour for point in segment]
        for before, (x, y), after in zip(ring[-1:] + ring[:-1], ring, ring[1:] + ring[:1]):
            outward = (after[1] - before[1]) / (math.dist(before, after) or 1)
            points.append((round(x * stretch + growth * outward), round(y)))
    return advance, [(x1 - x0, y1 - y0) for (x0, y0), (x1, y1) in itertools.pairwise(points)]


def blend(masters):
    """Code that leaves the blend of each master's operands on the stack."""
    first, count = masters[0], len(masters[0])
    deltas = [master[index] - first[index] for index in range(count) for master in masters[1:]]
    numbers = [*first, *deltas, count * len(masters), BLEND_SUBR_BY_VALUE_COUNT[count]]
    return b"".join(map(encodeIntT1, numbers)) + CALLOTHERSUBR + POP * count


def charstring(glyph, corners):
    advances, steps = zip(*(master_points(glyph, *corner) for corner in corners))
    code, position = blend([(0, advance) for advance in advances]) + HSBW, 0
    for contour in glyph.contours:
        for index, segment in enumerate(contour):
            code += blend([sum(master[position:position + len(segment)], ()) for master in steps])
            code += RMOVETO if index == 0 else RLINETO if len(segment) == 1 else RRCURVETO
            position += len(segment)
        code += CLOSEPATH
    return encrypt(bytes(4) + code + ENDCHAR, CHARSTRING_KEY)[0]


def clear_text(font, weights, widths):
    margin = 0.1  # Readers recompute the defaults from the vector in fixed point, and truncate.
    weight = (DEFAULT_WEIGHT + margin - weights[0]) / (weights[1] - weights[0])
    width = (DEFAULT_WIDTH + margin - widths[0]) / (widths[1] - widths[0])
    vector = ((1 - weight) * (1 - width), weight * (1 - width), (1 - weight) * width, weight * width)
    return f"""%!PS-AdobeFont-1.0: {font.name}
16 dict begin
/FontInfo 8 dict dup begin
/Notice ({font.notice}) readonly def
/FullName ({font.family}) readonly def
/FamilyName ({font.family}) readonly def
/Weight (All) readonly def
/BlendDesignPositions [[0 0][1 0][0 1][1 1]] def
/BlendDesignMap [[[{weights[0]} 0][{weights[1]} 1]][[{widths[0]} 0][{widths[1]} 1]]] def
/BlendAxisTypes [/Weight /Width] def
end readonly def
/FontName /{font.name} def
/Encoding StandardEncoding def
/PaintType 0 def
/FontType 1 def
/DesignVector [{DEFAULT_WEIGHT} {DEFAULT_WIDTH}] def
/WeightVector [{" ".join(f"{part:.6f}" for part in vector)}] def
/FontMatrix [0.001 0 0 0.001 0 0] readonly def
/FontBBox {{{" ".join(map(str, font.box))}}} readonly def
currentdict end
currentfile eexec
""".encode("ascii")


def private_text(font, corners):
    text = b"""dup /Private 8 dict dup begin
/RD {string currentfile exch readstring pop} executeonly def
/ND {noaccess def} executeonly def
/BlueValues [] def
/MinFeature {16 16} def
/password 5839 def
2 index /CharStrings %d dict dup begin
""" % len(font.glyphs)
    for name, glyph in font.glyphs.items():
        code = charstring(glyph, corners)
        text += b"/%s %d RD %s ND\n" % (name.encode("ascii"), len(code), code)
    return text + b"""end end readonly put noaccess put
dup /FontName get exch definefont pop
mark currentfile closefile
"""


def to_pfb(font, weights, widths):
    """`weights` and `widths` are the two ends of each axis."""
    corners = [(weight, width) for width in widths for weight in weights]
    text, binary, end = 1, 2, 3
    segments = (
        (text, clear_text(font, weights, widths)),
        (binary, encrypt(bytes(4) + private_text(font, corners), EEXEC_KEY)[0]),
        (text, (b"0" * 64 + b"\n") * 8 + b"cleartomark\n"),
    )
    return b"".join(struct.pack("<BBI", 0x80, kind, len(data)) + data for kind, data in segments) + bytes((0x80, end))
