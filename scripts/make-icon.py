#!/usr/bin/env python3
"""Draws the program's icon (a blue shield with a white fence) and writes it as a .ico with
16x16, 32x32 and 48x48 images, 32-bit with alpha. Run again only to change the picture."""
import struct
import sys


def shield(x, y):
    # Unit square coordinates: a flat top, straight sides, a pointed bottom.
    if not (0.12 <= x <= 0.88 and 0.06 <= y <= 0.96):
        return False
    if y <= 0.55:
        return True
    half = 0.38 * (0.96 - y) / (0.96 - 0.55)
    return abs(x - 0.5) <= half


def fence(x, y):
    pickets = [0.30, 0.43, 0.57, 0.70]
    for p in pickets:
        if abs(x - p) <= 0.045 and 0.22 <= y <= 0.72:
            return True
    return 0.22 <= x <= 0.78 and (abs(y - 0.36) <= 0.035 or abs(y - 0.58) <= 0.035)


def pixel(x, y):
    if fence(x, y) and shield(x, y):
        return (255, 255, 255, 255)
    if shield(x, y):
        shade = int(40 + 60 * y)
        return (200 - shade, 110, 30, 255)  # BGRA: a deep blue
    return (0, 0, 0, 0)


def image(size, samples=4):
    rows = []
    for row in range(size - 1, -1, -1):  # bottom-up, as a DIB is stored
        line = b""
        for col in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    px = pixel((col + (sx + 0.5) / samples) / size,
                               (row + (sy + 0.5) / samples) / size)
                    for i in range(4):
                        acc[i] += px[i]
            n = samples * samples
            line += bytes(a // n for a in acc)
        rows.append(line)
    xor = b"".join(rows)
    mask_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_stride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + xor + mask


def main(path):
    sizes = [16, 32, 48]
    blobs = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, blob in zip(sizes, blobs):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "app/StudyFence.ico")
