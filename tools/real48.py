"""The program's 6-byte reals (Turbo Pascal's Real48) read from a record's
bytes, for the scripts that look into the company files."""


def real48(b):
    """The value of the 6 bytes b: exponent byte first (0 is zero), then the
    39-bit fraction and the sign bit, little-endian."""
    if b[0] == 0:
        return 0.0
    mant = int.from_bytes(b[1:6], "little")
    sign = -1 if mant & (1 << 39) else 1
    return sign * (1 + (mant & ((1 << 39) - 1)) / 2.0**39) * 2.0 ** (b[0] - 129)
