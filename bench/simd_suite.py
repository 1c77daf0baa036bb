"""The vector compositors beside the plain rows and pixman, on rows of 4,096 pixels."""
from statistics import geometric_mean

from harness import Cost, Row, microbenchmarks


def rows():
    costs = microbenchmarks("simd_bench", "--benchmark_min_time=0.05")
    classes = [name.removeprefix("Vector/") for name in costs if name.startswith("Vector/")]

    def mean(kind):
        return Cost(geometric_mean(costs[f"{kind}/{index}"].seconds for index in classes))

    yield Row(f"vector rows, mean of {len(classes)} classes", mean("Vector"), "plain rows", mean("Plain"), time_goal=1 / 2.5)
    worst = max(classes, key=lambda index: costs["Vector/" + index].seconds / costs["Plain/" + index].seconds)
    yield Row(f"vector rows, least gain (class {worst})", costs["Vector/" + worst], "plain row", costs["Plain/" + worst], time_goal=1)
    for mode in ("Normal", "Multiply"):
        yield Row("ARGB onto ARGB, " + mode, costs["Composite/" + mode], "pixman", costs["Pixman/" + mode])
