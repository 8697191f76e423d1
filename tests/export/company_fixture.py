"""A small company written byte for byte as the program writes it, for the
export tests: account, group and journal records, and the Real48 amounts
they hold."""

import math
import os
import struct


def real48(value):
    """The 6-byte real of an amount."""
    if value == 0:
        return bytes(6)
    mantissa, exponent = math.frexp(abs(value))  # value = mantissa * 2**exponent, 0.5 <= mantissa < 1
    fraction = round((2 * mantissa - 1) * 2**39)
    e = exponent + 128
    if fraction == 2**39:
        fraction, e = 0, e + 1
    low = fraction.to_bytes(5, "little")
    top = low[4] | (0x80 if value < 0 else 0)
    return bytes([e]) + low[:4] + bytes([top])


def short_string(text, capacity):
    """A length byte and the text in code page 437, padded to the capacity."""
    data = text.encode("cp437")[:capacity]
    return bytes([len(data)]) + data + bytes(capacity - len(data))


def account(name, number, group, due=0.0, months=None):
    months = months or [0.0] * 12
    record = bytearray(450)

    def put(offset, data):
        record[offset:offset + len(data)] = data

    put(0, short_string(name, 38))
    put(284, short_string("  -  -  ", 8))
    put(293, short_string("  -  -  ", 8))
    put(302, short_string(" " * 10, 10))
    record[313] = group
    put(314, struct.pack("<H", number))
    put(336, real48(due))
    for m, amount in enumerate(months):
        put(360 + 6 * m, real48(amount))
    put(432, real48(sum(months)))
    return bytes(record)


def accounts(*records):
    return account("", 0, 0) + b"".join(records)


def groups(named, default_type):
    """100 group records: {number: (name, type letter)}."""
    out = b""
    for g in range(100):
        name, letter = named.get(g, ("", default_type))
        out += short_string(name.ljust(15), 15) + letter.encode("ascii")
    return out


def journal(*entries):
    """(transaction, check, sales code, method, account number, total)."""
    out = b""
    for transaction, check, sales, method, number, total in entries:
        record = short_string(transaction, 8) + short_string(check, 4) + short_string(sales, 4)
        record += struct.pack("<hH", method, number)
        record += bytes(36) + real48(total) + bytes(6)
        assert len(record) == 71
        out += record
    return out


def write(directory, name, data):
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)
