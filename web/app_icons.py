#!/usr/bin/env python3
"""The page's home-screen icons, made from the game's own Castle picture (data/sprites/tier_castle.png):

    python3 web/app_icons.py CASTLE_PNG OUT_FOLDER

Each icon is the Castle over the game's sky, enlarged by bilinear filtering. The maskable one keeps the Castle
inside the centre circle that every launcher's mask leaves whole (80 % of its width); the others fill more.
Python's own library only: the build must not need anything Debian's python3 lacks.
"""
import struct
import sys
import zlib

SKY_TOP = (0x5b, 0xa8, 0xe8)
SKY_BOTTOM = (0xb8, 0xe0, 0xf8)

# name, size in pixels, share of the width the Castle takes
ICONS = [
    ('icon-192.png', 192, 0.78),
    ('icon-512.png', 512, 0.78),
    ('icon-maskable-512.png', 512, 0.56),
    ('apple-touch-icon.png', 180, 0.74),
]


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace:
        raise ValueError(path + ': only 8-bit RGBA pictures without interlacing are read')
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def write_png(path, size, pixels):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\x00' + bytes(pixels[y * size * 3:(y + 1) * size * 3]) for y in range(size))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def sample(width, height, rows, x, y):
    """The picture's premultiplied colour and alpha at (x, y) in its pixels, bilinear, clear outside."""
    x0, y0 = int(x // 1), int(y // 1)
    fx, fy = x - x0, y - y0
    out = [0.0, 0.0, 0.0, 0.0]
    for dx, dy, w in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)), (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
        px, py = x0 + dx, y0 + dy
        if w == 0 or px < 0 or py < 0 or px >= width or py >= height:
            continue
        r, g, b, a = rows[py][px * 4:px * 4 + 4]
        a /= 255.0
        out[0] += w * r * a
        out[1] += w * g * a
        out[2] += w * b * a
        out[3] += w * a
    return out


def icon(picture, size, share):
    width, height, rows = picture
    scale = max(width, height) / (size * share)
    left = (size - width / scale) / 2
    top = (size - height / scale) / 2
    pixels = bytearray(size * size * 3)
    for y in range(size):
        t = y / (size - 1)
        sky = [SKY_TOP[i] + (SKY_BOTTOM[i] - SKY_TOP[i]) * t for i in range(3)]
        for x in range(size):
            r, g, b, a = sample(width, height, rows, (x + 0.5 - left) * scale - 0.5, (y + 0.5 - top) * scale - 0.5)
            at = (y * size + x) * 3
            pixels[at] = min(255, round(r + sky[0] * (1 - a)))
            pixels[at + 1] = min(255, round(g + sky[1] * (1 - a)))
            pixels[at + 2] = min(255, round(b + sky[2] * (1 - a)))
    return pixels


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: app_icons.py CASTLE_PNG OUT_FOLDER')
    picture = read_png(sys.argv[1])
    for name, size, share in ICONS:
        write_png(sys.argv[2] + '/' + name, size, icon(picture, size, share))


if __name__ == '__main__':
    main()
