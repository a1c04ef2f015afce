#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the initial corpus of every fuzz target in fuzz/corpus/<target>/ from a demo game
# folder (written by morvex-cli demo-game) and from small files made here. The same run always
# writes the same files. Usage: scripts/make-fuzz-corpus.sh [BUILD_DIR]   (default build-fuzz,
# any configured build folder will do: only morvex-cli is built there).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
cmake --build "$build" --target morvex-cli -j2 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/cli/morvex-cli" demo-game "$work/game" >/dev/null
for kind in hull map ship mission; do
    "$build/cli/morvex-cli" create "$kind" "$work/empty_$kind.dat" >/dev/null
done

python3 - "$work" fuzz/corpus <<'PY'
import os, struct, sys

work, out = sys.argv[1], sys.argv[2]
game = os.path.join(work, "game")
MAX = 6 * 1024

def put(target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data[:MAX])

def read(path):
    with open(path, "rb") as f:
        return f.read()

def entries(lib):
    groups = struct.unpack_from("<H", lib, 10)[0]
    count = struct.unpack_from("<H", lib, 12)[0]
    pos = 34 + 24 * groups
    for _ in range(count):
        if pos + 62 > len(lib):
            return
        w, h = struct.unpack_from("<HH", lib, pos + 2)
        block = struct.unpack_from("<I", lib, pos + 14)[0]
        colours = struct.unpack_from("<I", lib, pos + 58)[0]
        palette = lib[pos + 62: pos + 62 + 3 * colours]
        pixels = lib[pos + 62 + 3 * colours: pos + 18 + block]
        yield pos, pos + 18 + block, w, h, colours, palette, pixels
        pos += 18 + block

libraries = {"hull": "HULLDEMO.DAT", "map": "MAPDEMO.DAT", "ship": "SHIPDEMO.DAT",
             "oldship": "SHIPOLD.DAT", "mission": "MISSDEMO.DAT"}
for short, name in libraries.items():
    lib = read(os.path.join(game, "Resdata", name))
    ends = [end for _, end, *_ in entries(lib)]
    # The header, the groups and the first whole entries that fit the size cap.
    cut = max([e for e in ends if e <= MAX] or [min(len(lib), MAX)])
    put("read_entries", short + ".dat", lib[:cut])
    put("walk_entries", short + "_cut.dat", lib[:cut - 7])
    put("identify_kind", short + ".dat", lib[:64])
for kind in ("hull", "map", "ship", "mission"):
    empty = read(os.path.join(work, "empty_%s.dat" % kind))
    for target in ("read_entries", "walk_entries", "identify_kind"):
        put(target, "empty_%s.dat" % kind, empty)

def decoder_input(w, h, extra, colours, palette, pixels):
    return struct.pack("<hh", w, h) + extra + struct.pack("<H", colours) + palette + pixels

for short, name in (("hull", "HULLDEMO.DAT"), ("map", "MAPDEMO.DAT")):
    for i, (_, _, w, h, colours, palette, pixels) in enumerate(
            entries(read(os.path.join(game, "Resdata", name)))):
        if i < 2:
            put("two_byte_decode", "%s_%d" % (short, i),
                decoder_input(w, h, bytes([i]), colours, palette, pixels))
for short, name in (("ship", "SHIPDEMO.DAT"), ("mission", "MISSDEMO.DAT")):
    # Cut to the size cap: the first rows of each picture.
    for i, (_, _, w, h, colours, palette, pixels) in enumerate(
            list(entries(read(os.path.join(game, "Resdata", name))))[:2]):
        put("row_run_decode", "%s_%d" % (short, i),
            decoder_input(w, h, b"", colours, palette, pixels))
# A small row-run picture made by hand: 4 x 2, a skip, a run and a byte-run.
put("row_run_decode", "small", decoder_input(4, 2, b"", 2, b"\0\0\0\xff\x80\x40",
                                             bytes([2, 0xC1, 0x83, 199, 1, 199, 1, 199, 1,
                                                    1, 0x02, 1, 1, 0])))

# Block-compressed pictures: a width and a height, then the blocks; each BC7 mode once, the
# same bytes decoded as BC3 and BC5 too.
blocks = b"".join(bytes([1 << m]) + bytes((m * 37 + i * 11) % 256 for i in range(15))
                  for m in range(8))
put("block_decode", "modes_8x16", struct.pack("<hh", 8, 16) + blocks)
put("block_decode", "odd_size_short", struct.pack("<hh", 5, 7) + blocks[:16 * 3 + 9])
ramps = bytes([0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA])
put("block_decode", "channel_ramps_4x4", struct.pack("<hh", 4, 4) + bytes([255, 0]) + ramps +
    bytes([0, 254]) + ramps)

# Format 7 pictures made by hand: 4 x 2, skips and runs of indices; one cut short.
seven = bytes([2, 0x81, 3, 1, 2, 1, 2, 2, 0x82, 0])
put("row_run7_decode", "small", decoder_input(4, 2, b"", 3, b"\0\0\0\xff\0\0\0\xff\0", seven))
put("row_run7_decode", "cut_short", decoder_input(4, 2, b"", 3, b"\0\0\0\xff\0\0\0\xff\0",
                                                  seven[:6]))

# Format 25: raw pixels of a 3 x 2 gradient, and the same packed as a raw LZMA1 stream after
# its 5 properties bytes (lc 3, lp 0, pb 2, a 64 KiB dictionary); one stream cut short.
import lzma
raw = bytes((x * 80 + y * 30 + c * 50) % 256 for y in range(2) for x in range(3) for c in range(4))
put("bgra32_decode", "raw_3x2", struct.pack("<hhB", 3, 2, 0) + raw)
packed = struct.pack("<BI", (2 * 5 + 0) * 9 + 3, 1 << 16) + lzma.compress(
    raw, format=lzma.FORMAT_RAW, filters=[{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 16,
                                           "lc": 3, "lp": 0, "pb": 2}])
put("bgra32_decode", "lzma_3x2", struct.pack("<hhB", 3, 2, 1) + packed)
put("bgra32_decode", "lzma_cut_short", struct.pack("<hhB", 3, 2, 1) + packed[:12])

def bmp(width, height, bits, palette, rows, compression=0, top_down=False):
    table = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    data = b"".join(rows)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits,
                       compression, len(data), 2835, 2835, len(palette), 0)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + table + data

grey = [(i * 60, i * 60, i * 60) for i in range(4)]
rows8 = [bytes([(x + y) % 4 for x in range(6)]) + b"\0\0" for y in range(5)]
put("bmp_reader", "plain_8bit.bmp", bmp(6, 5, 8, grey, rows8))
put("bmp_reader", "top_down_8bit.bmp", bmp(6, 5, 8, grey, rows8, top_down=True))
rle = bytes([3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 6, 2, 0, 0, 0, 1])
put("bmp_reader", "rle8.bmp", bmp(6, 2, 8, grey, [rle], compression=1))
put("bmp_reader", "rgb24.bmp", bmp(2, 2, 24, [], [b"\x10\x20\x30\x40\x50\x60\0\0"] * 2))
put("bmp_reader", "rgb32.bmp", bmp(2, 2, 32, [], [b"\x10\x20\x30\0\x40\x50\x60\0"] * 2,
                                   top_down=True))
# 32 bits with colour masks after the header (red in the low byte): the pixels follow them.
masked = bytearray(bmp(2, 2, 32, [], [struct.pack("<III", 0xFF, 0xFF00, 0xFF0000)] +
                       [b"\x10\x20\x30\xff\x40\x50\x60\0"] * 2, compression=3))
struct.pack_into("<I", masked, 10, 14 + 40 + 12)
put("bmp_reader", "bitfields32.bmp", bytes(masked))
put("bmp_reader", "icon_sheet_head.bmp", read(os.path.join(game, "Frontres", "Sigilmarks",
                                                           "licon.bmp"))[:4096])

# Pictures Import takes: PNG files of several colour types (made here with zlib) and BMP files
# of the depths only the RGBA reader reads.
import zlib

def png(width, height, colour_type, depth, rows, chunks=(), interlace=0):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            b"".join(chunk(k, d) for k, d in chunks) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

put("picture_file", "rgba8.png", png(3, 2, 6, 8, [bytes(range(12)), bytes(range(12, 24))]))
put("picture_file", "grey4.png", png(5, 2, 0, 4, [b"\x01\x23\x40", b"\xfe\xdc\xb0"]))
put("picture_file", "palette2_trns.png",
    png(4, 1, 3, 2, [b"\x1b"], [(b"PLTE", bytes(range(12))), (b"tRNS", b"\0\x80")]))
put("picture_file", "rgb16.png", png(1, 2, 2, 16, [bytes(range(6)), bytes(range(6, 12))]))
put("picture_file", "bits1.bmp", bmp(9, 2, 1, grey[:2], [b"\x80\x80\0\0", b"\x55\0\0\0"]))
put("picture_file", "rle4.bmp", bmp(5, 2, 4, grey, [bytes([5, 0x01, 0, 0, 0, 2, 2, 0, 0, 3,
                                                           0x23, 0x10, 0, 1])], compression=2))
put("picture_file", "bits16.bmp", bmp(2, 2, 16, [], [b"\x1f\x80\xe0\x03"] * 2))
put("picture_file", "plain_8bit.bmp", bmp(6, 5, 8, grey, rows8))

strings = read(os.path.join(game, "strings.txt"))
put("craft_names", "strings.txt", strings)
put("craft_names", "no_marker.txt", b"first\r\nsecond:name\r\nthird:\r\n")

rect = struct.pack("<iiii", 4, 4, 59, 59)
for i, line in enumerate(read(os.path.join(game, "shiplist.txt")).split(b"\r\n")[:3]):
    put("shiplist_line", "line_%d" % i, rect + line)
put("shiplist_line", "short_line", struct.pack("<iiii", -5, 0, 1000, 2147483647) + b"a,b")
put("shiplist_line", "line_ending", rect + b"a\rb,c,1,2,3,4 , \r\r")

ini = b"; Morvex\r\n[Folders]\r\nXWingAlliance=C:\\Games\\XWA\\\r\nOther=\"quoted\"\r\n"
put("ini_file", "morvex_ini", b"D:\\XWA\\\0" + ini)
put("ini_file", "other_section", b"x\0\xef\xbb\xbf[Other]\nXWingAlliance = 1\n\n[folders]\n")

reg = (b"WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
       b"[Software\\\\LucasArts Entertainment Company LLC\\\\X-Wing Alliance\\\\v1.0] 1700000000\n"
       b"#time=1d9\n\"Executable\"=\"C:\\\\Games\\\\XWA\\\\XWingAlliance.exe\"\n"
       b"\"Expand\"=str(2):\"%SystemRoot%\\\\x\"\n\"Number\"=dword:00000001\n"
       b"\"Bytes\"=hex:01,02,\\\n  03\n@=\"default \\x00e9 \\\"q\\\"\"\n")
key = b"SOFTWARE\\LucasArts Entertainment Company LLC\\X-Wing Alliance\\v1.0"
for name in (b"Executable", b"Expand", b"Number", b"Bytes", b""):
    put("wine_registry", "value_" + (name.decode() or "default"), key + b"\0" + name + b"\0" + reg)
# library.toml of an unpacked library of no kind: groups, a picture, a record field, kept bytes.
put("folder_manifest", "generic_kept", b"""folder_format = 1
kind = 'other'
trailing = '.kept/trailing.bin'
groups = [
    { id = 100, images = 2, reserved1 = 5, reserved2 = 0 },
    { id = 300, images = 1, reserved1 = 0, reserved2 = 0 }
]
entries = [
    { colours = 0, file = '100/1.png', format = 25, group = 100, height = 2, id = 1, sha256 = 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855', width = 3 },
    { colours = 0, file = '100/2.png', format = 25, group = 100, height = 2, id = 2, sha256 = 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855', width = 3, block_constant = 0 },
    { colours = 0, format = 99, group = 300, height = 2, id = 2, kept = '.kept/300_2.bin', reason = 'its format is not known here', width = 3 }
]

[header]
group_block_length = 72
kind_code = 0
reserved_dword = 0
reserved_word = 7
signature = '5723065756230256'
""")
PY
du -sh fuzz/corpus
