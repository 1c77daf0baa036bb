"""What a benchmark suite is written with. A suite is a module NAME_suite.py whose rows() yields Row objects.

Times are processor times, the best of a few runs, so that a busy machine disturbs the ratios little.
"""
import dataclasses
import functools
import json
import os
import pathlib
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "native"
INPUTS = ROOT / "build" / "bench"


@dataclasses.dataclass
class Cost:
    seconds: float
    peak_bytes: int | None = None


@dataclasses.dataclass
class Row:
    """One line of the table. The goals are the highest ratios of ours to the peer's that count as met."""
    name: str
    ours: Cost
    peer_name: str
    peer: Cost
    time_goal: float | None = None
    memory_goal: float | None = None


@functools.cache
def program(target):
    """Builds a program of the native build and returns its path."""
    jobs = os.environ.get("HALVANE_JOBS", str(os.cpu_count()))
    built = subprocess.run(["ninja", "-C", BUILD, "-j", jobs, target], capture_output=True, text=True)
    if built.returncode:
        raise SystemExit(built.stdout)
    return BUILD / "bin" / target


def scratch(name):
    """The path of a file that a run may write."""
    INPUTS.mkdir(parents=True, exist_ok=True)
    return INPUTS / name


def input_file(name, make):
    """The path of an input that make(path) writes the first time it is asked for."""
    path = scratch(name)
    if not path.exists():
        unfinished = scratch("unfinished-" + name)
        make(unfinished)
        unfinished.rename(path)
    return path


def measure(*command, runs=3, exit_codes=(0,)):
    """The cost of running a command."""
    costs = []
    for _ in range(runs):
        # A child of this interpreter would start with the interpreter's peak memory; one of time(1) does not.
        with tempfile.NamedTemporaryFile("r") as peak:
            child = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, *map(str, command)],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(status)
            if child.returncode not in exit_codes:
                raise SystemExit(f"{' '.join(map(str, command))} exited with {child.returncode}")
            costs.append(Cost(usage.ru_utime + usage.ru_stime, int(peak.read()) * 1024))
    return min(costs, key=lambda cost: cost.seconds)


def microbenchmarks(target, *arguments):
    """Runs a Google Benchmark program and returns {benchmark's name: cost of one iteration}."""
    seconds_per = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    report = json.loads(subprocess.check_output([program(target), "--benchmark_format=json", *arguments]))
    return {run["name"]: Cost(run["cpu_time"] * seconds_per[run["time_unit"]]) for run in report["benchmarks"]}
