#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The peer of Export PNG: saves prepared RGBA pictures as PNG files with Pillow.

pillow_peer.py PACK OUTDIR -- PACK is make_bench_files' "rgba" output: per picture a line
"NAME WIDTH HEIGHT" and then WIDTH * HEIGHT * 4 bytes. Each picture is saved as OUTDIR/NAME
with Pillow's defaults, as a plain script would.
"""
import os
import sys

from PIL import Image


def main():
    pack, out = sys.argv[1], sys.argv[2]
    with open(pack, "rb") as f:
        data = f.read()
    at = 0
    while at < len(data):
        end = data.index(b"\n", at)
        name, width, height = data[at:end].decode().split(" ")
        width, height = int(width), int(height)
        at = end + 1
        size = width * height * 4
        picture = Image.frombytes("RGBA", (width, height), data[at:at + size])
        picture.save(os.path.join(out, name))
        at += size


if __name__ == "__main__":
    main()
