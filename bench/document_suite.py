"""Opening and rewriting PDF files beside the faster of qpdf and `mutool clean`, and how the time grows with the size."""
import random
import subprocess
import zlib

from harness import Row, input_file, measure, microbenchmarks, program, scratch

QPDF_WARNINGS = 3


def stream(data):
    packed = zlib.compress(data)
    return b"<< /Filter /FlateDecode /Length %d >>\nstream\n%s\nendstream" % (len(packed), packed)


def references(numbers):
    return b" ".join(b"%d 0 R" % number for number in numbers)


def document(pages, lines, links):
    """The objects of a flat page tree, each page with some lines of text and some link annotations."""
    chance = random.Random(1)
    words = [bytes(chance.choices(b"etaoinshrdlu", k=chance.randint(2, 9))) for _ in range(3000)]
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None, b"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"]
    kids = []
    for _ in range(pages):
        page = len(objects) + 1
        kids.append(page)
        objects.append(b"<< /Type /Page /Parent 2 0 R /Resources << /Font << /F 3 0 R >> >> /Contents %d 0 R"
                       b" /Annots [%s] >>" % (page + 1, references(range(page + 2, page + 2 + links))))
        text = b"\n".join(b"(%s) '" % b" ".join(chance.choices(words, k=14)) for _ in range(lines))
        objects.append(stream(b"BT /F 10 Tf 12 TL 60 750 Td\n%s\nET" % text))
        for _ in range(links):
            x, y = chance.uniform(0, 500), chance.uniform(0, 700)
            objects.append(b"<< /Type /Annot /Subtype /Link /Rect [%.2f %.2f %.2f %.2f] /T (%s) /Dest [%d 0 R /Fit] >>"
                           % (x, y, x + 40, y + 12, chance.choice(words), chance.choice(kids)))
    objects[1] = b"<< /Type /Pages /MediaBox [0 0 612 792] /Count %d /Kids [%s] >>" % (pages, references(kids))
    return objects


def write_pdf(path, objects, damaged=False):
    body, table = bytearray(b"%PDF-1.5\n"), [b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)]
    for number, text in enumerate(objects, 1):
        table.append(b"%010d 00000 n \n" % len(body))
        body += b"%d 0 obj\n%s\nendobj\n" % (number, text)
    trailer = b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n"
    path.write_bytes(body + b"".join(table) + trailer % (len(objects) + 1, len(body) // 2 if damaged else len(body)))


def plain(name, pages, lines, links, damaged=False):
    return input_file(f"document-{name}.pdf", lambda path: write_pdf(path, document(pages, lines, links), damaged))


def packed(source):
    return input_file(f"{source.stem}-packed.pdf",
                      lambda path: subprocess.check_call(["qpdf", "--object-streams=generate", source, path]))


def rewrite(source):
    return measure(program("halvane-probe"), "rewrite", source, scratch("document-out.pdf"))


def measure_peer(*command):
    """A run of many seconds is not repeated: noise hardly counts in it."""
    cost = measure(*command, runs=1, exit_codes=(0, QPDF_WARNINGS))
    return cost if cost.seconds > 3 else measure(*command, exit_codes=(0, QPDF_WARNINGS))


def beside_peers(name, source):
    output = scratch("document-peer.pdf")
    peers = {"qpdf": measure_peer("qpdf", source, output),
             "mutool clean": measure_peer("mutool", "clean", source, output)}
    faster = min(peers, key=lambda peer: peers[peer].seconds)
    return Row(f"rewrite {name}", rewrite(source), faster, peers[faster], time_goal=1, memory_goal=1.5)


def rows():
    many_objects, many_pages = plain("objects", 1000, 1, 498), plain("pages", 10000, 5, 0)
    yield beside_peers("a text book", packed(plain("book", 1200, 55, 8)))
    yield beside_peers("500,000 objects", many_objects)
    yield beside_peers("500,000 objects in object streams", packed(many_objects))
    yield beside_peers("10,000 pages", many_pages)
    yield beside_peers("a file that needs repair", plain("damaged", 2000, 30, 48, damaged=True))

    for name, large, small in (("objects", many_objects, plain("fewer-objects", 100, 1, 498)),
                               ("pages", many_pages, plain("fewer-pages", 1000, 5, 0))):
        yield Row(f"rewrite ten times the {name}", rewrite(large), "a tenth", rewrite(small), time_goal=12)
    costs = microbenchmarks("document_bench")
    yield Row("look up ten times the pages", costs["EveryPage/10000"], "a tenth", costs["EveryPage/1000"], time_goal=12)
    yield Row("look up ten times the pages listed directly in Kids", costs["EveryDirectPage/100000"], "a tenth",
              costs["EveryDirectPage/10000"], time_goal=12)
