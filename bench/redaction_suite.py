"""Redaction beside plain regeneration, beside mutool's redaction of the same areas and its drawing of the page, and
beside itself with fewer markers."""
import math
import random
import subprocess

from codec_suite import run
from harness import Row, input_file, measure, program, scratch
from page_inputs import page_of_paths, text_book, write_pdf

BOOK_AREA = (200, 400, 150, 40)

# Appends the content in the third argument to every page.
APPEND_TO_PAGES = """
var doc = new PDFDocument(scriptArgs[0]);
for (var i = 0; i < doc.countPages(); ++i) {
    var page = doc.findPage(i), contents = doc.newArray();
    contents.push(page.Contents);
    contents.push(doc.addStream(scriptArgs[2]));
    page.Contents = contents;
}
doc.save(scriptArgs[1]);
"""

# Its page space runs downwards from the top of a US Letter page.
REDACT_PAGES = """
var doc = new PDFDocument(scriptArgs[0]), x = %d, y = %d, width = %d, height = %d;
for (var i = 0; i < doc.countPages(); ++i) {
    var page = doc.loadPage(i);
    page.createAnnotation("Redact").setRect([x, 792 - y - height, x + width, 792 - y]);
    page.applyRedactions();
}
doc.save(scriptArgs[1], "garbage,compress");
""" % BOOK_AREA


def script(name, text):
    scratch(name).write_text(text)
    return scratch(name)


def marked(source, areas):
    markers = " .6 g " + " ".join("%g %g %g %g re f" % area for area in areas)
    return input_file(f"marked-{source.name}", lambda path: subprocess.run(
        ["mutool", "run", script("append.js", APPEND_TO_PAGES), source, path, markers], check=True))


def page_of_markers(count):
    """A line of text under one of `count` small markers, which stand in rows and columns over the page."""
    def make(path):
        columns = round((count * 560 / 740) ** 0.5)
        rows = -(-count // columns)
        width, height = 560 / columns, 740 / rows
        markers = "\n".join(f"{20 + i % columns * width:.3f} {20 + i // columns * height:.3f} {width / 2:.3f} "
                            f"{height / 2:.3f} re f" for i in range(count))
        write_pdf(path, ["BT /F 10 Tf 50 700 Td (The quick brown fox jumps over the lazy dog) Tj ET .6 g\n" + markers],
                  "/Font<</F<</Type/Font/Subtype/Type1/BaseFont/Courier>>>>")

    return input_file(f"markers-{count}.pdf", make)


def scan_picture(path):
    """An A4 page at 600 dpi in colour: lines of text, two blocks of colour and the noise of a scanner."""
    letters = random.Random(1)
    lines = "".join(f"40 {y} moveto ({''.join(letters.choices('etaoinshrdlucmfw   ', k=95))}) show\n"
                    for y in range(60, 800, 14))
    page = scratch("scan-page.ppm")
    run("gs", "-q", "-sDEVICE=ppmraw", "-r600", "-g4960x7016", "-o", page, "-",
        input=(".96 .95 .9 setrgbcolor 0 0 595 842 rectfill .6 .1 .1 setrgbcolor 300 500 200 150 rectfill "
               ".1 .3 .7 setrgbcolor 80 120 180 220 rectfill .1 .1 .2 setrgbcolor /Times-Roman 10 selectfont\n"
               f"{lines}showpage").encode())
    run("convert", page, "-attenuate", .4, "+noise", "Gaussian", "-depth", 8, f"ppm:{path}")


def scan_pdf(name, *options):
    """The scan in JPEG 2000 of about 7 MB, drawn over the page, with a marker on it."""
    def make(path):
        run("opj_compress", "-i", input_file("scan.ppm", scan_picture), "-o", scratch("scan.jp2"), "-I", "-r", 15,
            *options)
        data = scratch("scan.jp2").read_bytes().decode("latin-1")
        image = (f"<</Subtype/Image/Width 4960/Height 7016/Filter/JPXDecode/Length {len(data)}>>"
                 f"stream\n{data}\nendstream")
        write_pdf(path, ["q 612 0 0 792 0 0 cm /I Do Q .6 g 100 600 200 40 re f"], "/XObject<</I 4 0 R>>", [image])

    return input_file(f"scan-{name}.pdf", make)


def page_of_coast(points, count, stroked=False):
    """A filled outline of `points` points, like a coastline, that winds round the page's middle, under `count` markers
    that stand in rows and columns over the page with a word under each; or the outline stroked, with miters."""
    def make(path):
        outline = []
        for i in range(points):
            turn = 2 * math.pi * i / points
            radius = (220 + 60 * math.sin(3 * turn) + 25 * math.sin(17 * turn + 1) + 8 * math.sin(211 * turn + 2) +
                      3 * math.sin(1301 * turn + 3) + 1 * math.sin(7919 * turn + 4))
            x, y = 306 + radius * math.cos(turn), 396 + radius * math.sin(turn)
            outline.append(f"{x:.3f} {y:.3f} {'l' if i else 'm'}")
        columns = max(1, round((count * 560 / 740) ** 0.5))
        rows = -(-count // columns)
        width, height = 560 / columns, 740 / rows
        cells = [(26 + i % columns * width, 26 + i // columns * height) for i in range(count)]
        words = "".join(f"BT /F 8 Tf {x + 2:.3f} {y + 2:.3f} Td (word) Tj ET\n" for x, y in cells)
        markers = "".join(f"{x:.3f} {y:.3f} {width / 2:.3f} {height / 2:.3f} re f\n" for x, y in cells)
        paint = (".2 .5 .3 RG 1.5 w\n", " h S\n") if stroked else (".2 .5 .3 rg\n", " h f\n")
        content = paint[0] + "\n".join(outline) + paint[1] + "0 g\n" + words + "q 0.6 0.6 0.6 rg\n" + markers + "Q"
        write_pdf(path, [content], "/Font<</F<</Type/Font/Subtype/Type1/BaseFont/Courier>>>>")

    return input_file(f"coast-{points}-{count}{'-stroked' if stroked else ''}.pdf", make)


def page_of_crossing_pattern_fill(points=60_000):
    """A pattern fill whose outline zigzags across itself `points` times, under one marker."""
    def make(path):
        zigzag = " ".join(f"{i * 0.0043 % 260:.4f} {90 + i % 2 * 50} l" for i in range(points))
        cell = "0 0 1 rg 60 0 10 100 re f 0 g BT /F 10 Tf 5 10 Td (public) Tj ET"
        pattern = (f"<</PatternType 1/PaintType 1/TilingType 1/BBox[0 0 100 100]/XStep 100/YStep 100"
                   f"/Resources<</Font<</F<</Type/Font/Subtype/Type1/BaseFont/Courier>>>>>>/Length {len(cell)}>>"
                   f"stream\n{cell}\nendstream")
        write_pdf(path, [f"/Pattern cs /T scn 0 0 m {zigzag} h f q 0.6 0.6 0.6 rg 105 105 50 20 re f Q"],
                  "/Pattern<</T 4 0 R>>", [pattern])

    return input_file(f"crossing-pattern-{points}.pdf", make)


def rows():
    probe, output = program("halvane-probe"), scratch("redacted.pdf")
    chance = random.Random(3)
    paths = marked(page_of_paths(), [(chance.randint(20, 540), chance.randint(20, 750), 40, 12) for _ in range(200)])
    yield Row("redact 200 areas, 100,000 paths", measure(probe, "redact", paths, output),
              "our regenerate", measure(probe, "regenerate", paths, output), time_goal=3)
    many, fewer = page_of_markers(100_000), page_of_markers(10_000)
    yield Row("redact 100,000 markers", measure(probe, "redact", many, output),
              "ours with 10,000", measure(probe, "redact", fewer, output), time_goal=12)
    yield Row("redact 100,000 markers", measure(probe, "redact", many, output),
              "our regenerate", measure(probe, "regenerate", many, output), time_goal=2)
    yield Row("redact an area on each of 500 text pages", measure(probe, "redact", marked(text_book(), [BOOK_AREA]), output),
              "mutool run", measure("mutool", "run", script("redact.js", REDACT_PAGES), text_book(), output), time_goal=1)
    for name, options in [("one tile", ()), ("tiles of 1024", ("-t", "1024,1024"))]:
        scan = scan_pdf(name.replace(" ", "-"), *options)
        yield Row(f"redact a 600 dpi A4 scan, JPEG 2000 in {name}", measure(probe, "redact", scan, output),
                  "mutool draw", measure("mutool", "draw", "-o", scratch("scan.png"), scan), time_goal=10,
                  memory_goal=2)
    drawn = scratch("drawn.pam")
    yield Row("redact an outline of 100,000 points under 300 markers",
              measure(probe, "redact", page_of_coast(100_000, 300), output),
              "ours under one marker", measure(probe, "redact", page_of_coast(100_000, 1), output), time_goal=8)
    # Areas after the first that cuts a stroke's miters out cut its outline as a fill, near each area only; the line
    # that stays a stroke is still walked whole at each area that it comes near.
    yield Row("redact a stroke of 200,000 points under 500 markers",
              measure(probe, "redact", page_of_coast(200_000, 500, stroked=True), output),
              "ours under one marker", measure(probe, "redact", page_of_coast(200_000, 1, stroked=True), output),
              time_goal=10)
    million = page_of_coast(1_000_000, 30)
    yield Row("redact an outline of 1,000,000 points under 30 markers", measure(probe, "redact", million, output),
              "mutool draw", measure("mutool", "draw", "-q", "-r", "72", "-o", drawn, million), time_goal=20)
    crossing = page_of_crossing_pattern_fill()
    yield Row("redact a pattern fill of 60,000 points that cross each other",
              measure(probe, "redact", crossing, output),
              "mutool draw", measure("mutool", "draw", "-q", "-r", "72", "-o", drawn, crossing), time_goal=2)
    for points in (100_000, 300_000):
        for count in (100, 300):
            page = page_of_coast(points, count)
            yield Row(f"redact an outline of {points:,} points under {count} markers",
                      measure(probe, "redact", page, output),
                      "mutool draw", measure("mutool", "draw", "-q", "-r", "72", "-o", drawn, page))
