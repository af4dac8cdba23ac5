#!/usr/bin/python3
"""zlib reference: merely inflates every XML part the read needs."""
import sys, zipfile, zlib
with open(sys.argv[1], "rb") as f:
    data = f.read()
z = zipfile.ZipFile(sys.argv[1])
total = 0
for info in z.infolist():
    if not info.filename.startswith("xl/") or not info.filename.endswith(".xml"):
        continue
    off = info.header_offset
    n, e = int.from_bytes(data[off + 26:off + 28], "little"), int.from_bytes(data[off + 28:off + 30], "little")
    raw = data[off + 30 + n + e: off + 30 + n + e + info.compress_size]
    d = zlib.decompressobj(-15)
    pos = 0
    while pos < len(raw):  # 64 KiB pieces of output, as the reader streams them
        total += len(d.decompress(raw[pos:pos + 65536], 0))
        pos += 65536
    total += len(d.flush())
print(total)
