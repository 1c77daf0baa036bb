"""Parsing page content and writing it back."""
import page_inputs
from harness import Row, measure, program, scratch


def regenerate(path):
    return measure(program("halvane-probe"), "regenerate", path, scratch("regenerated.pdf"))


def rows():
    for name, path in ("a text book", page_inputs.text_book()), ("100,000 paths", page_inputs.page_of_paths()):
        peer = measure("mutool", "clean", "-sz", path, scratch("cleaned.pdf"))
        yield Row(f"regenerate {name}", regenerate(path), "mutool clean -sz", peer, time_goal=1, memory_goal=2)
    # Quadratic naming would take 16 times as long.
    yield Row("name 80,000 resources", regenerate(page_inputs.page_of_resources(80_000)),
              "20,000 resources", regenerate(page_inputs.page_of_resources(20_000)), time_goal=6)
