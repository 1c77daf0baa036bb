"""Writes the C++ that the font generators share."""
import pathlib


def array(declaration, items, per_line=16):
    """`declaration = {items};`, a few items to the line."""
    items = list(map(str, items))
    lines = (",".join(items[start:start + per_line]) for start in range(0, len(items), per_line))
    return f"{declaration} = {{\n" + ",\n".join(lines) + "};\n"


def write_source(path, header, private, public):
    """Writes a source file that defines what `header` declares."""
    parts = [f'// Generated at build time.\n#include "{header}"\n', "namespace {\n", *private, "}\n", *public]
    pathlib.Path(path).write_text("\n".join(parts), "ascii")
