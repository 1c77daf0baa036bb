"""Look-ups in the core's hash map beside the standard library's."""
from harness import Row, microbenchmarks


def rows():
    costs = microbenchmarks("map_bench", "--benchmark_min_time=0.2")
    for name, cost in costs.items():
        side, keys, count = name.split("/")
        if side == "ours":
            yield Row(f"look up {count} {keys}", cost, "std::unordered_map", costs[f"peer/{keys}/{count}"], time_goal=1)
