#!/usr/bin/env python3
"""Makes the memory fixtures: members of 256 MiB and 100 MiB, packed by our
own packer (quibrel-cli pack) into archives of a few kilobytes, and a small
archive whose header declares 256 MiB (tiny-ym3.lzh with its sizes edited).

Usage: make_memory_fixtures.py QUIBREL_CLI FOLDER
"""
import os
import struct
import subprocess
import sys
import tempfile

MIB = 1024 * 1024


def ym6_header(frames, attributes, drums, extra):
    return (b"YM6!LeOnArD!" + struct.pack(">IIHIHIH", frames, attributes, drums, 2000000, 50, 0, len(extra))
            + extra)


def write_member_256mib(path):
    """An interleaved YM6 song of exactly 256 MiB: 16,777,213 silent frames."""
    texts = b"256 MiB member\0quibrel tests\0\0"
    fixed = 34 + len(texts) + 4
    frames = (256 * MIB - fixed) // 16
    extra = b"\0" * (256 * MIB - fixed - 16 * frames)
    with open(path, "wb") as out:
        out.write(ym6_header(frames, 1, 0, extra) + texts)
        block = b"\0" * MIB
        left = 16 * frames
        while left:
            out.write(block[: min(left, MIB)])
            left -= min(left, MIB)
        out.write(b"End!")


def write_drum_100mib(path):
    """A YM6 song of 50 silent frames with one 100 MiB drum (unsigned, its zero line)."""
    with open(path, "wb") as out:
        out.write(ym6_header(50, 1, 1, b"") + struct.pack(">I", 100 * MIB))
        block = b"\x80" * MIB
        for _ in range(100):
            out.write(block)
        out.write(b"100 MiB drum\0quibrel tests\0\0" + b"\0" * (16 * 50) + b"End!")


def declares_256mib(tiny, path):
    """tiny-ym3.lzh with 256 MiB as its unpacked size and its header checksum made right."""
    data = bytearray(open(tiny, "rb").read())
    data[11:15] = struct.pack("<I", 256 * MIB)
    size = data[0]
    data[1] = sum(data[2 : 2 + size]) & 0xFF
    open(path, "wb").write(data)


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        for name, write in (("member-256mib", write_member_256mib), ("drum-100mib", write_drum_100mib)):
            member = os.path.join(work, name + ".ym")
            write(member)
            subprocess.run([cli, "pack", member, os.path.join(folder, name + ".lzh")], check=True)
    declares_256mib(os.path.join(folder, "tiny-ym3.lzh"), os.path.join(folder, "declares-256mib.lzh"))


if __name__ == "__main__":
    main()
