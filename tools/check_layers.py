"""check_layers.py LAYER_LIST: fails on an include that points up the layers, on Windows code in portable files, or on
a standard header whose waits the Windows toolchain breaks."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
WINDOWS_LAYERS = {"baselib", "addin"}
WINDOWS_CODE = re.compile(r"^\s*#\s*(include <windows\.h>|if.*\b_WIN32\b)", re.M)
# The one header that tells the platforms apart: it chooses the UTF-16 unit.
PLATFORM_SWITCH = re.compile(r"\b(using|typedef)\b.*\bQxWChar\b")
# Without a futex, mingw's libstdc++ 12 can lose the wake-up of a thread that waits on these, which then sleeps for
# ever. Use a mutex and a condition variable.
LOSING_WAITS = re.compile(r"^\s*#\s*include <(latch|barrier|semaphore)>", re.M)


def read_layers(path):
    """Returns {folder: layer} and {layer: the layers that it may include}."""
    owners, allowed = {}, {}
    for line in pathlib.Path(path).read_text().splitlines():
        name, folders, uses = line.split("|")
        owners.update(dict.fromkeys(folders.split(";"), name))
        allowed[name] = {name}.union(*(allowed[used] for used in uses.split(";") if used))
    return owners, allowed


def layer_of(path, owners):
    return next((owners[str(folder)] for folder in pathlib.PurePath(path).parents if str(folder) in owners), None)


def complaints(owners, allowed):
    files = {file for folder in owners for kind in ("h", "cpp", "inc") for file in (ROOT / folder).rglob("*." + kind)}
    tests = {file for kind in ("h", "cpp") for file in (ROOT / "tests").rglob("*." + kind)}
    for file in sorted(files | tests):
        path, text = file.relative_to(ROOT), file.read_text()
        if match := LOSING_WAITS.search(text):
            yield f"{path}: std::{match[1]} can sleep for ever on Windows"
        if file in tests:
            continue
        layer = layer_of(path, owners)
        for include in re.findall(r'^#include "([^"]+)"', text, re.M):
            if layer_of(include, owners) not in allowed[layer]:
                yield f"{path}: the layer {layer} may not include {include}"
        portable = layer not in WINDOWS_LAYERS and not path.stem.endswith("_win")
        if portable and WINDOWS_CODE.search(text) and not PLATFORM_SWITCH.search(text):
            yield f"{path}: Windows code belongs in a *_win.cpp file"


if __name__ == "__main__":
    sys.exit("\n".join(complaints(*read_layers(sys.argv[1]))) or None)
