"""The documents on which page content is measured. Each function returns the path of one."""
import random
import subprocess
import zlib

from harness import input_file


def write_pdf(path, contents, resources="", more=()):
    """Writes US Letter pages with the given contents and shared resources. `more` are objects numbered from 4."""
    first_page = 4 + len(more)
    kids = " ".join(f"{first_page + 2 * i} 0 R" for i in range(len(contents)))
    objects = ["<</Type/Catalog/Pages 2 0 R>>", f"<</Type/Pages/Count {len(contents)}/Kids[{kids}]>>",
               f"<<{resources}>>", *more]
    for content in contents:
        data = zlib.compress(content.encode()).decode("latin-1")
        objects.append(f"<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources 3 0 R/Contents {len(objects) + 2} 0 R>>")
        objects.append(f"<</Filter/FlateDecode/Length {len(data)}>>stream\n{data}\nendstream")
    with open(path, "w", encoding="latin-1", newline="") as file:
        file.write("%PDF-1.7\n")
        offsets = []
        for number, text in enumerate(objects, 1):
            offsets.append(file.tell())
            file.write(f"{number} 0 obj\n{text}\nendobj\n")
        table = file.tell()
        file.write(f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n")
        file.writelines(f"{offset:010} 00000 n \n" for offset in offsets)
        file.write(f"trailer\n<</Size {len(objects) + 1}/Root 1 0 R>>\nstartxref\n{table}\n%%EOF\n")


def text_book(pages=500):
    """Justified lines in three fonts, which Ghostscript embeds."""
    def make(path):
        chance = random.Random(1)
        words = ["".join(chance.choices("eeettaaoinshrdlucmfwypg", k=chance.randint(2, 9))) for _ in range(3000)]

        def line(y):
            font = chance.choice(["Times-Roman"] * 8 + ["Times-Italic", "Courier"])
            shown = " ".join(f"({word}) show {chance.uniform(2, 4):.2f} 0 rmoveto" for word in chance.choices(words, k=13))
            return f"/{font} 10 selectfont 72 {y} moveto {shown}\n"

        program = "<</NeverEmbed []>> setdistillerparams\n"
        program += "".join("".join(map(line, range(720, 70, -13))) + "showpage\n" for _ in range(pages))
        subprocess.run(["gs", "-q", "-sDEVICE=pdfwrite", "-o", path, "-"], input=program.encode(), check=True)

    return input_file(f"text-book-{pages}.pdf", make)


def page_of_paths(paths=100_000):
    """A drawing of small filled boxes, outlines and curves whose colour changes now and then."""
    def make(path):
        chance = random.Random(2)

        def shape(index):
            x, y = chance.uniform(20, 580), chance.uniform(20, 760)
            near = [f"{x + chance.uniform(-9, 9):.2f} {y + chance.uniform(-9, 9):.2f}" for _ in range(3)]
            color = "" if index % 10 else " ".join(f"{chance.random():.3f}" for _ in range(3)) + " rg "
            return color + chance.choice([f"{x:.2f} {y:.2f} 4.5 3.25 re f",
                                          f"{x:.2f} {y:.2f} m {' l '.join(near)} l b",
                                          f"{x:.2f} {y:.2f} m {' '.join(near)} c S"])

        write_pdf(path, ["\n".join(map(shape, range(paths)))])

    return input_file(f"paths-{paths}.pdf", make)


def page_of_resources(count):
    """Every object has an ExtGState of its own that cannot be used again, so each needs a new name."""
    def make(path):
        states = "".join(f"/G{i}<</LW 1/ca {i / count:.6f}>>" for i in range(count))
        write_pdf(path, ["\n".join(f"/G{i} gs 0 0 9 9 re f" for i in range(count))], f"/ExtGState<<{states}>>")

    return input_file(f"resources-{count}.pdf", make)
