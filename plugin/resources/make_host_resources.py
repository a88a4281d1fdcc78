#!/usr/bin/env python3
"""Builds the binary PIPL and AETE resources from HostResources.txt.

Usage: make_host_resources.py TABLE PIPL_OUT AETE_OUT
"""
import shlex
import struct
import sys

VALUE_TYPES = ("fourcc", "chars", "int16", "int32", "pstring", "cstring", "zeros", "bits")


class TableError(Exception):
    pass


def four_chars(text):
    data = text.encode("latin-1")
    if len(data) != 4:
        raise TableError(f"four-character code expected, got {text!r}")
    return data


def fourcc(text):
    # A code is an integer whose most significant byte is the first character, stored
    # little-endian: the characters come out reversed.
    return four_chars(text)[::-1]


def pstring(text):
    data = text.encode("latin-1")
    if len(data) > 255:
        raise TableError(f"Pascal string too long: {text!r}")
    return bytes([len(data)]) + data


def bit_bytes(bits):
    if set(bits) - {"0", "1"}:
        raise TableError(f"bits expected, got {bits!r}")
    bits = bits.ljust((len(bits) + 7) // 8 * 8, "0")
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def typed_value(kind, token):
    if kind == "fourcc":
        return fourcc(token)
    if kind == "chars":
        return token.encode("latin-1")
    if kind == "int16":
        return struct.pack("<h", int(token, 0))
    if kind == "int32":
        return struct.pack("<i", int(token, 0))
    if kind == "pstring":
        return pstring(token)
    if kind == "cstring":
        return token.encode("latin-1") + b"\0"
    if kind == "zeros":
        return bytes(int(token, 0))
    return bit_bytes(token)


def typed_values(tokens):
    data = b""
    kind = None
    for token in tokens:
        if token in VALUE_TYPES:
            kind = token
        elif kind is None:
            raise TableError(f"value {token!r} has no type")
        else:
            data += typed_value(kind, token)
    return data


def build_pipl(rows):
    properties = b""
    for tokens in rows:
        key, data = tokens[0], typed_values(tokens[1:])
        data += bytes(-len(data) % 4)
        properties += fourcc("8BIM") + fourcc(key) + struct.pack("<ii", 0, len(data)) + data
    return struct.pack("<hii", 1, 0, len(rows)) + properties


def keyed(tokens, names):
    """Reads 'name value' pairs in the given order."""
    if [tokens[i] for i in range(0, len(tokens), 2)] != list(names):
        raise TableError(f"expected {' '.join(names)} in {' '.join(tokens)}")
    return tokens[1::2]


def build_aete(rows):
    terminology = suite = None
    classes = []
    for tokens in rows:
        record, fields = tokens[0], tokens[1:]
        if record == "terminology":
            terminology = fields
        elif record == "suite":
            suite = fields
        elif record == "class":
            classes.append((fields, []))
        elif record == "property" and classes:
            classes[-1][1].append(fields)
        else:
            raise TableError(f"unexpected {record!r}")
    if terminology is None or suite is None:
        raise TableError("terminology and suite are required")

    # The version takes two values, so read the header by position.
    if len(terminology) != 9 or terminology[0::2][:2] != ["format", "version"] or \
            terminology[5] != "language" or terminology[7] != "script":
        raise TableError("terminology format F version MAJOR MINOR language L script S")
    fmt, major, minor, language, script = (int(terminology[i], 0) for i in (1, 3, 4, 6, 8))
    data = struct.pack("<hBBhhh", fmt, major, minor, language, script, 1)

    name, description, code, *rest = suite
    level, version = (int(v, 0) for v in keyed(rest, ("level", "version")))
    events = 0  # the plug-in declares no events
    data += pstring(name) + pstring(description) + fourcc(code)
    data += struct.pack("<hhhh", level, version, events, len(classes))
    for (class_name, class_code, class_description), properties in classes:
        data += pstring(class_name) + fourcc(class_code) + pstring(class_description)
        data += struct.pack("<h", len(properties))
        for prop_name, prop_code, prop_type, prop_description, flags in properties:
            data += pstring(prop_name) + fourcc(prop_code) + fourcc(prop_type)
            data += pstring(prop_description) + struct.pack("<h", int(flags, 0))
        data += struct.pack("<h", 0)  # elements
    data += struct.pack("<hh", 0, 0)  # comparison operators, enumerations
    return data


def read_sections(path):
    sections = {}
    current = None
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            try:
                tokens = shlex.split(line, comments=True)
            except ValueError as error:
                raise TableError(f"{path}:{number}: {error}")
            if not tokens:
                continue
            if tokens[0].startswith("["):
                current = sections.setdefault(line.strip()[1:-1].split()[0], [])
            elif current is None:
                raise TableError(f"{path}:{number}: row outside a section")
            else:
                current.append(tokens)
    return sections


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    try:
        sections = read_sections(argv[1])
        outputs = ((build_pipl(sections["PIPL"]), argv[2]),
                   (build_aete(sections["AETE"]), argv[3]))
    except (TableError, KeyError, ValueError) as error:
        sys.exit(f"make_host_resources: {error}")
    for data, path in outputs:
        with open(path, "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv)
