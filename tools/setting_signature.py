#!/usr/bin/env python3
"""Signs setting files as the base library does, and makes key pairs for that.

  setting_signature.py sign PRIVATE_KEY OUTPUT_FOLDER FILE...
  setting_signature.py new-keys

A key is the Base64 text of its numbers, each a big-endian 32-bit byte count followed by the big-endian bytes.
"""

import base64
import hashlib
import re
import subprocess
import sys
from pathlib import Path


def to_bytes(number):
    return number.to_bytes((number.bit_length() + 7) // 8, "big")


def encode_key(*numbers):
    fields = (len(to_bytes(number)).to_bytes(4, "big") + to_bytes(number) for number in numbers)
    return base64.b64encode(b"".join(fields)).decode()


def decode_key(text):
    blob = base64.b64decode(text, validate=True)
    while blob:
        end = 4 + int.from_bytes(blob[:4], "big")
        yield int.from_bytes(blob[4:end], "big")
        blob = blob[end:]


def sign(private_key, output_folder, *files):
    q, p, dq, dp, p_inverse = decode_key(private_key)
    Path(output_folder).mkdir(parents=True, exist_ok=True)
    for file in map(Path, files):
        text = file.read_bytes().rstrip()
        digest = int.from_bytes(hashlib.sha1(text).digest(), "big")
        sp, sq = pow(digest, dp, p), pow(digest, dq, q)
        signature = base64.b64encode(to_bytes(sp + p * (p_inverse * (sq - sp) % q)))
        (Path(output_folder) / file.name).write_bytes(text + b"<Sign>" + signature + b"</Sign>")


def new_keys():
    pem = subprocess.check_output(["openssl", "genrsa", "-traditional", "1024"])
    listing = subprocess.check_output(["openssl", "asn1parse"], input=pem).decode()
    # RSAPrivateKey of RFC 8017, A.1.2; the roles of its two primes are swapped here.
    _, n, e, _, q, p, dq, dp, p_inverse = (int(digits, 16) for digits in re.findall(r"INTEGER +:(\w+)", listing))
    print("SettingSigningKey", encode_key(q, p, dq, dp, p_inverse))
    print("SettingVerifyKey", encode_key(n, e))


if __name__ == "__main__":
    command = {"sign": sign, "new-keys": new_keys}.get(sys.argv[1] if len(sys.argv) > 1 else None)
    if not command:
        sys.exit(__doc__)
    command(*sys.argv[2:])
