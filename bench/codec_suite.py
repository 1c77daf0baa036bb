"""The stream filters beside libtiff and qpdf, and JPEG beside djpeg."""
import os
import random
import re
import struct
import subprocess

from harness import Row, input_file, measure, program, scratch

PHOTO_WIDTH, PHOTO_HEIGHT = 4000, 3000
SCAN_WIDTH, SCAN_HEIGHT = 4960, 56000


def run(*command, **options):
    return subprocess.run(list(map(str, command)), check=True, capture_output=True, **options).stdout


def make_photo(path):
    run("convert", "-seed", 1, "-size", "1000x750", "plasma:", "-resize", f"{PHOTO_WIDTH}x{PHOTO_HEIGHT}", "-depth", 8,
        f"ppm:{path}")


def make_scan(path):
    """Eight pages of text at 600 dpi, as one strip."""
    letters = random.Random(1)
    lines = "".join(f"9 {y} moveto ({''.join(letters.choices('etaoinshrdlucmfw   ', k=130))}) show\n"
                    for y in range(9, SCAN_HEIGHT * 72 // 600, 12))
    strips = scratch("scan-in-strips.tif")
    run("gs", "-q", "-sDEVICE=tiffg4", "-r600", f"-g{SCAN_WIDTH}x{SCAN_HEIGHT}", "-o", strips, "-",
        input=f"/Times-Roman 10 selectfont\n{lines}showpage".encode())
    run("tiffcp", "-c", "g4", "-r", SCAN_HEIGHT, strips, path)


def only_strip(tiff):
    offset, size = map(int, re.search(rb"0: \[ *(\d+), *(\d+)\]", run("tiffinfo", "-s", tiff)).groups())
    return tiff.read_bytes()[offset : offset + size]


def tiff_stream(photo, compression):
    tiff = scratch("photo.tif")
    run("ppm2tiff", "-c", compression, "-r", PHOTO_HEIGHT, photo, tiff)
    return only_strip(tiff)


def png_stream(photo):
    """The image data of a PNG file with adaptive filters."""
    chunks, stream = memoryview(run("convert", photo, "-quality", 15, "png24:-"))[8:], []
    while chunks:
        size, kind = struct.unpack_from(">I4s", chunks)
        if kind == b"IDAT":
            stream.append(chunks[8 : 8 + size])
        chunks = chunks[12 + size :]
    return b"".join(stream)


def write_pdf(path, stream, entries):
    """A file whose object 3 is the stream."""
    objects = [b"<</Type/Catalog/Pages 2 0 R>>", b"<</Type/Pages/Kids[]/Count 0>>",
               b"<<%s/Length %d>>stream\n%s\nendstream" % (entries.encode(), len(stream), stream)]
    body, table = b"%PDF-1.4\n", b"xref\n0 4\n0000000000 65535 f \n"
    for number, content in enumerate(objects, 1):
        table += b"%010d 00000 n \n" % len(body)
        body += b"%d 0 obj %s endobj\n" % (number, content)
    path.write_bytes(body + table + b"trailer <</Root 1 0 R/Size 4>>\nstartxref\n%d\n%%%%EOF\n" % len(body))


def filter_row(name, lzw, predictor, make_stream):
    stem = f"photo-{'lzw' if lzw else 'flate'}-{predictor}"
    raw = input_file(stem, lambda path: path.write_bytes(make_stream()))
    entries = (f"/Filter/{'LZW' if lzw else 'Flate'}Decode"
               f"/DecodeParms<</Predictor {predictor}/Colors 3/Columns {PHOTO_WIDTH}>>")
    pdf = input_file(stem + ".pdf", lambda path: write_pdf(path, raw.read_bytes(), entries))
    return Row(name, measure(program("codec_bench"), "lzw" if lzw else "flate", raw, PHOTO_WIDTH, predictor, 3),
               "qpdf", measure("qpdf", "--show-object=3", "--filtered-stream-data", pdf), time_goal=1)


def jpeg_row(name, photo, *options):
    jpeg = input_file(f"photo-{name}.jpg", lambda path: run("cjpeg", "-quality", 90, *options, "-outfile", path, photo))
    return Row(f"JPEG, {name}, 12 megapixels", measure(program("halvane-probe"), "decode", jpeg, os.devnull, runs=9),
               "djpeg", measure("djpeg", "-outfile", os.devnull, jpeg, runs=9), time_goal=1.1)


def rows():
    scan = input_file("scan.tif", make_scan)
    strip = input_file("scan.g4", lambda path: path.write_bytes(only_strip(scan)))
    yield Row("G4, 8 pages of text", measure(program("codec_bench"), "g4", strip, SCAN_WIDTH, runs=9),
              "tiffinfo -D", measure("tiffinfo", "-D", scan, runs=9), time_goal=1)

    photo = input_file("photo.ppm", make_photo)
    yield filter_row("LZW, 36 MB", True, 1, lambda: tiff_stream(photo, "lzw"))
    yield filter_row("Flate with TIFF predictor, 36 MB", False, 2, lambda: tiff_stream(photo, "zip:2"))
    yield filter_row("Flate with PNG predictors, 36 MB", False, 15, lambda: png_stream(photo))
    yield jpeg_row("baseline", photo)
    yield jpeg_row("progressive", photo, "-progressive")
