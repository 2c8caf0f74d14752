#!/usr/bin/env python3
"""Unpacks a WOFF 1.0 font into the plain TrueType/OpenType file it wraps.

The program ships Montserrat from the WOFF files of its npm font package,
but pango refuses WOFF files (HarfBuzz cannot shape from them), so the build
turns each into the equivalent .ttf. Usage: woff_to_ttf.py INPUT.woff OUTPUT.ttf
"""
import struct
import sys
import zlib


def unpack(woff: bytes) -> bytes:
    (signature, flavor, _length, num_tables, _reserved, _total_size) = struct.unpack_from(">4sIIHHI", woff, 0)
    if signature != b"wOFF":
        raise ValueError("not a WOFF 1.0 file")
    tables = []
    for i in range(num_tables):
        tag, offset, comp_length, orig_length, checksum = struct.unpack_from(">4sIIII", woff, 44 + 20 * i)
        data = woff[offset:offset + comp_length]
        if comp_length < orig_length:
            data = zlib.decompress(data)
        if len(data) != orig_length:
            raise ValueError(f"table {tag!r} has the wrong length")
        tables.append((tag, checksum, data))
    tables.sort(key=lambda table: table[0])

    entry_selector = max(num_tables.bit_length() - 1, 0)
    search_range = (1 << entry_selector) * 16
    header = struct.pack(">IHHHH", flavor, num_tables, search_range, entry_selector,
                         num_tables * 16 - search_range)
    directory = b""
    body = b""
    offset = 12 + 16 * num_tables
    for tag, checksum, data in tables:
        directory += struct.pack(">4sIII", tag, checksum, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return header + directory + body


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as source:
        font = unpack(source.read())
    with open(sys.argv[2], "wb") as target:
        target.write(font)
    return 0


if __name__ == "__main__":
    sys.exit(main())
