#!/usr/bin/env python3
"""The runtime template is stripped, and its debugging information sits beside
it in the file its debug link names, with the checksum the link records."""
import struct
import sys
import zlib
from pathlib import Path


def sections(path: Path) -> dict[str, bytes]:
    """The sections of a 64-bit little-endian ELF file by name, with their bytes."""
    data = path.read_bytes()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise SystemExit(f"{path} is not a 64-bit little-endian ELF file")
    (shoff,) = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]

    def contents(h):
        return b"" if h[1] == 8 else data[h[4]:h[4] + h[5]]  # SHT_NOBITS has no bytes in the file

    names = contents(headers[shstrndx])
    result = {}
    for h in headers[1:]:
        name = names[h[0]:names.index(b"\0", h[0])].decode()
        result[name] = contents(h)
    return result


def debug_link(raw: bytes) -> tuple[str, int]:
    name, _, _ = raw.partition(b"\0")
    # The name is padded to four bytes, then the CRC-32 of the debug file follows.
    crc_offset = (len(name) + 1 + 3) // 4 * 4
    (crc,) = struct.unpack_from("<I", raw, crc_offset)
    return name.decode(), crc


def main() -> int:
    template = Path(sys.argv[1])
    failures = []
    found = sections(template)
    if any(s.startswith(".debug_") for s in found):
        failures.append(f"{template} still holds debugging sections")
    if ".symtab" in found:
        failures.append(f"{template} still holds its symbol table")
    if ".gnu_debuglink" not in found:
        failures.append(f"{template} has no debug link")
    else:
        name, crc = debug_link(found[".gnu_debuglink"])
        debug_file = template.parent / name
        if not debug_file.is_file():
            failures.append(f"the debug link names {name}, which is not beside the template")
        else:
            if zlib.crc32(debug_file.read_bytes()) != crc:
                failures.append(f"{debug_file} does not match the checksum in the debug link")
            if ".debug_info" not in sections(debug_file):
                failures.append(f"{debug_file} holds no debugging information")
    for failure in failures:
        print(failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
