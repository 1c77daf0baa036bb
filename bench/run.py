"""run.py [SUITES]: runs the suites whose names match and prints their rows as one Markdown table."""
import importlib
import pathlib
import re
import sys

COLUMNS = (("benchmark", 52), ("time", 9), ("memory", 8), ("peer", 22), ("time", 9), ("memory", 8),
           ("time ratio (goal)", 22), ("memory ratio (goal)", 22))


def duration(seconds):
    for unit, scale in (("s", 1), ("ms", 1e3), ("us", 1e6)):
        if seconds * scale >= 1:
            return f"{seconds * scale:.3g} {unit}"
    return f"{seconds * 1e9:.3g} ns"


def size(count):
    return f"{count / 2**20:.0f} MB" if count else ""


def ratio(ours, peer, goal):
    if not ours or not peer:
        return ""
    verdict = "" if goal is None else f" ({goal:.3g}{'' if ours / peer <= goal else ', missed'})"
    return f"{ours / peer:.2f}{verdict}"


def print_line(cells):
    print("| " + " | ".join(cell.ljust(width) for cell, (_, width) in zip(cells, COLUMNS)) + " |", flush=True)


def main(pattern=""):
    print_line(title for title, _ in COLUMNS)
    print_line("-" * width for _, width in COLUMNS)
    for file in sorted(pathlib.Path(__file__).parent.glob("*_suite.py")):
        if not re.search(pattern, file.stem):
            continue
        for row in importlib.import_module(file.stem).rows():
            print_line((row.name, duration(row.ours.seconds), size(row.ours.peak_bytes),
                        row.peer_name, duration(row.peer.seconds), size(row.peer.peak_bytes),
                        ratio(row.ours.seconds, row.peer.seconds, row.time_goal),
                        ratio(row.ours.peak_bytes, row.peer.peak_bytes, row.memory_goal)))


if __name__ == "__main__":
    main(*sys.argv[1:])
