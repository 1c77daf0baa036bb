"""Path fills beside cairo, and stretching beside ImageMagick on one thread."""
import random

from harness import Cost, Row, input_file, measure, microbenchmarks

# The same sizes and filters as in graphics_bench.cpp.
STRETCHES = {
    "reduce": ["-scale", "700x525!"],
    "bilinear": ["-filter", "Triangle", "-resize", "3000x2250!"],
    "bicubic": ["-filter", "Catrom", "-resize", "3000x2250!"],
}


def write_noise(path):
    path.write_bytes(b"P6 2000 1500 255\n" + random.Random(1).randbytes(2000 * 1500 * 3))


def rows():
    costs = microbenchmarks("graphics_bench")
    for scene in ("small_curves", "large_polygons", "translucent_curves"):
        yield Row("fill " + scene.replace("_", " "), costs["Fill/" + scene], "cairo", costs["CairoFill/" + scene], time_goal=1)

    convert = ["convert", "-limit", "thread", "1", input_file("noise.ppm", write_noise)]
    reading = measure(*convert, "null:", runs=7).seconds
    for name, options in STRETCHES.items():
        peer = Cost(measure(*convert, *options, "null:", runs=7).seconds - reading)
        yield Row("stretch, " + name, costs["Stretch/" + name], "ImageMagick", peer, time_goal=1)
