"""The ciphers and hashes beside openssl without its hardware acceleration."""
import os
import subprocess

from harness import Cost, Row, microbenchmarks

MESSAGE_SIZE = 16384
# Masks out AES-NI, PCLMULQDQ, SSSE3, AVX and everything that came later, such as the SHA instructions.
PLAIN_PROCESSOR = {"OPENSSL_ia32cap": "~0x1200020200000000:0"}


def openssl_cost(algorithm):
    report = subprocess.run(["openssl", "speed", "-provider", "legacy", "-provider", "default", "-mr", "-seconds", "1",
                             "-bytes", str(MESSAGE_SIZE), "-evp", algorithm],
                            env=os.environ | PLAIN_PROCESSOR, capture_output=True, text=True, check=True).stdout
    bytes_per_second = float(next(line for line in report.splitlines() if line.startswith("+F:")).split(":")[-1])
    return Cost(MESSAGE_SIZE / bytes_per_second)


def rows():
    for algorithm, cost in microbenchmarks("crypto_bench").items():
        yield Row(f"{algorithm}, 16 KB", cost, "openssl speed", openssl_cost(algorithm), time_goal=1 / 0.7)
