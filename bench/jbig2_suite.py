"""The JBIG2 decoder beside jbig2dec. Both write PBM."""
import os
import random

from codec_suite import run
from harness import Row, input_file, measure, program

# Eight A4 pages at 300 dpi as one, so that starting the programs counts for little.
WIDTH, HEIGHT = 2480, 28000


def make_text(path):
    letters = random.Random(1)
    lines = "".join(f"9 {y} moveto ({''.join(letters.choices('etaoinshrdlucmfw   ', k=130))}) show\n"
                    for y in range(9, HEIGHT * 72 // 300, 12))
    run("gs", "-q", "-sDEVICE=pbmraw", "-r300", f"-g{WIDTH}x{HEIGHT}", "-o", path, "-",
        input=f"/Times-Roman 10 selectfont\n{lines}showpage".encode())


def rows():
    bench = program("jbig2_bench")
    page = input_file("text-300dpi.pbm", make_text)
    for coding, name in ("generic", "generic region"), ("symbols", "text region"):
        file = input_file(f"text-{coding}.jb2", lambda path: run(bench, coding, page, path, WIDTH, HEIGHT))
        yield Row(f"JBIG2 {name}, 8 pages at 300 dpi", measure(bench, "decode", file, os.devnull, runs=9), "jbig2dec",
                  measure("jbig2dec", "-t", "pbm", "-o", os.devnull, file, runs=9), time_goal=0.7)
