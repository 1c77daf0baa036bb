"""unicode_tables.py OUT: the tables of core/crypto/unicode_data.cpp, from Debian's unicode-data."""
import pathlib
import struct
import sys

DATABASE = pathlib.Path("/usr/share/unicode")
PLANE_SIZE = 0x10000


def records(name):
    for line in (DATABASE / name).read_text(encoding="utf-8").splitlines():
        if content := line.partition("#")[0].strip():
            yield [field.strip() for field in content.split(";")]


def codes(text):
    first, _, last = text.partition("..")
    return range(int(first, 16), min(int(last or first, 16) + 1, PLANE_SIZE))


def bidi_runs():
    classes = ["L"] * PLANE_SIZE
    for span, name in records("extracted/DerivedBidiClass.txt"):
        for code in codes(span):
            classes[code] = name
    return [f"{{{code:#x}, BidiClass::{name}}}" for code, name in enumerate(classes)
            if code == 0 or name != classes[code - 1]]


def main(output):
    excluded = {code for span, name, *_ in records("DerivedNormalizationProps.txt")
                if name == "Full_Composition_Exclusion" for code in codes(span)}
    decompositions, pool, compositions = [], [], {}
    for fields in records("UnicodeData.txt"):
        code, mapping = int(fields[0], 16), fields[5].split()
        if code >= PLANE_SIZE or not mapping:
            continue
        text = "".join(chr(int(word, 16)) for word in mapping if not word.startswith("<"))
        units = [unit for unit, in struct.iter_unpack("<H", text.encode("utf-16-le"))]
        decompositions.append(f"{{{code:#x}, {len(pool)}, {len(units)}}}")
        pool += map(hex, units)
        if not mapping[0].startswith("<") and code not in excluded:
            compositions[units[0] << 16 | units[1]] = code

    tables = {
        "BidiRun kBidiRuns": bidi_runs(),
        "Decomposition kDecompositions": decompositions,
        "QxWChar kDecompositionPool": pool,
        "Composition kCompositions": [f"{{{pair:#x}, {code:#x}}}" for pair, code in sorted(compositions.items())],
    }
    pathlib.Path(output).write_text(
        "".join(f"constexpr {name}[] = {{\n" + ",\n".join(rows) + "};\n" for name, rows in tables.items()))


if __name__ == "__main__":
    main(*sys.argv[1:])
