#!/usr/bin/env python3
"""Golden values of the stroke stamp generator for StrokeGenerationTests.cpp.

Written from the placement rules and juce::Random's generator, not from the C++ code, so
that the test compares two independent readings. Every single-precision step is rounded to
float32 as the C++ code computes in float. Run it and paste its output into the test's
golden tables when the fixture changes:

    python3 tests/effects/stroke_golden.py
"""
import math
import struct


def f(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class JuceRandom:
    def __init__(self, seed):
        self.seed = seed % (1 << 64)

    def next_int(self):
        self.seed = (self.seed * 0x5DEECE66D + 11) & 0xFFFFFFFFFFFF
        return (self.seed >> 16) & 0xFFFFFFFF

    def next_float(self):
        r = f(f(float(self.next_int())) / c(4294967296.0))
        return f(c(1.0) - c(2.0) ** -23) if r == c(1.0) else r


def c(x):
    """A float literal as the C++ code writes it (0.9f)."""
    return f(x)


def trunc(x):
    return int(x)


# ---- the fixture (mirrored in StrokeGenerationTests.cpp) ----
CW, CH = 96, 64
X = f(0.5)
K = f(0.5)
COLOUR_W, COLOUR_H = 48, 32
FIELD_W, FIELD_H = 24, 16
# frames: (x0, y0, x1, y1, strokeWidthScale)
FRAMES = [(0, 0, 9, 19, 1.0), (10, 0, 25, 7, 1.0), (30, 0, 41, 11, 1.25)]
SEED = f(12.5)
BRUSH_SIZE, THICKNESS, VARIATION = f(0.2), f(0.6), f(0.3)
BRISTLE_STRENGTH, DETAIL_SIZE, COLOUR_SHIFT = f(0.4), f(0.2), 0.0
BRUSH_STYLE = 4
MUL_THICK, MUL_SIZE, MUL_BRISTLE = f(1.15), f(0.85), f(0.25)
DEPTH_GRID, DEPTH_SIZE = f(1.25), f(0.5)


def colour_pixel(x, y):
    return (255, (x * 5 + y * 3) % 256, (x * 11) % 256, (y * 7) % 256)


def field_planes(u, v):
    # plane 0 and plane 1 at column u, row v: small whole and half numbers, exact in float
    return float(u) - 11.5, float(2 * v - 15)


def detail_mask(x, y):
    # 255 left of x = 40, 128 in a band to x = 64, 0 beyond
    return 255 if x < 40 else (128 if x < 64 else 0)


def frame_size(index, target):
    x0, y0, x1, y1, s = FRAMES[index]
    fw, fh = trunc(f(f(x1 - x0) + c(1.0))), trunc(f(f(y1 - y0) + c(1.0)))
    aspect = f(fw / fh)
    if aspect < 1.0:
        return f(f(aspect * target) * s), target
    return f(s * target), f(target / aspect)


def smallest_extent(target):
    return min(min(frame_size(i, target)) for i in range(len(FRAMES)))


def angle_at(x, y):
    cx = min(max(x, 0), CW - 1)
    cy = min(max(y, 0), CH - 1)
    u = min(trunc(f(f(cx * FIELD_W) / CW)), FIELD_W - 1)
    v = min(trunc(f(f(cy * FIELD_H) / CH)), FIELD_H - 1)
    p0, p1 = field_planes(u, v)
    return f(math.atan2(p1, p0))


def sample(x, y):
    px = trunc(min(max(f(K * x), c(0.0)), COLOUR_W - 1))
    py = trunc(min(max(f(K * y), c(0.0)), COLOUR_H - 1))
    a, r, g, b = colour_pixel(px, py)
    s = f(f(f(f(c(0.241) * r) * r) + f(f(c(0.691) * g) * g)) + f(f(c(0.068) * b) * b))
    brightness = min(max(f(f(math.sqrt(s)) / c(255.0)), c(0.0)), c(1.0))
    return (a, r, g, b), brightness


def colour_stamp(rnd, x0, y0, s, strength_of):
    r1, r2, r3, r4, r5 = (rnd.next_float() for _ in range(5))
    strength = strength_of(r3)
    frame = min(trunc(f(r4 * len(FRAMES))), len(FRAMES) - 1)
    w, h = frame_size(frame, s)
    grow = f(c(1.0) + f(f(c(0.2) * r5) * VARIATION))
    w, h = f(w * grow), f(h * grow)
    half = f(s / c(2.0))
    x = trunc(f(f(x0 + f(s * r1)) - half))
    y = trunc(f(f(y0 + f(s * r2)) - half))
    colour, brightness = sample(x, y)
    rot = f(angle_at(x, y) + f(math.pi / 2))
    stamp = dict(frame=frame, w=w, h=h, x=f(x - f(w / c(2.0))), y=f(y - f(h / c(2.0))), rot=rot,
                 colour=colour, strength=strength, bright=brightness, opacity=1.0)
    return stamp if w >= 1.0 and h >= 1.0 else None


def shuffle(stamps, rnd):
    n = len(stamps)
    for i in range(n):
        j = min(trunc(f(rnd.next_float() * n)), n - 1)
        stamps[i], stamps[j] = stamps[j], stamps[i]


def grid(cells_x, cells_y):
    nx, ny = trunc(cells_x) + 2, trunc(cells_y) + 2
    return nx, ny, f(CW / nx), f(CH / ny)


def seed_of(s):
    return int(math.floor(abs(s) + 0.5)) * (1 if s >= 0 else -1)


def pass1():
    t = f(f(f(f(c(0.9) * THICKNESS) + c(0.4))) * MUL_THICK)
    b = f(f(f(c(0.75) * BRISTLE_STRENGTH) + c(0.25)) * MUL_BRISTLE)
    s = f(f(f(f(c(25.0) * BRUSH_SIZE) + c(15.0)) * X) * MUL_SIZE)
    e = smallest_extent(s)
    density = f(f(c(0.25) * b) + c(1.2))
    nx, ny, cwid, chgt = grid(f(f(f(CW / e) * density) * t), f(f(f(CH / e) * density) * t))
    rnd = JuceRandom(seed_of(SEED))
    out = []
    for j in range(ny):
        for i in range(nx):
            st = colour_stamp(rnd, trunc(f(i * cwid)), trunc(f(j * chgt)), s,
                              lambda r3: f(f(f(c(0.75) * r3) + c(0.15)) * b))
            if st:
                out.append(st)
    shuffle(out, rnd)
    return out, (nx, ny)


def pass2():
    t = f(f(f(c(0.9) * THICKNESS) + c(0.4)) * MUL_THICK)
    b = f(f(f(c(0.75) * BRISTLE_STRENGTH) + c(0.25)) * MUL_BRISTLE)
    d = f(f(f(f(c(15.0) * DETAIL_SIZE) + c(8.0)) * X) * (MUL_SIZE if BRUSH_STYLE >= 3 else c(1.0)))
    e2 = smallest_extent(d)
    nx, ny, cwid, chgt = grid(f(f(CW / e2) * t), f(f(CH / e2) * t))
    rnd = JuceRandom(seed_of(SEED) + 100)
    out = []
    for j in range(ny):
        for i in range(nx):
            x0, y0 = trunc(f(i * cwid)), trunc(f(j * chgt))
            threshold = rnd.next_float()
            st = colour_stamp(rnd, x0, y0, d, lambda r3: f(f(f(c(0.65) * r3) + c(0.35)) * b))
            if st and f(detail_mask(x0, y0) / c(255.0)) > threshold:
                out.append(st)
    shuffle(out, rnd)
    return out, (nx, ny)


def depth():
    z = f(f(DEPTH_SIZE * X) * f(f(c(20.0) * BRUSH_SIZE) + c(35.0)))
    e3 = smallest_extent(z)
    nx, ny, cwid, chgt = grid(f(f(f(DEPTH_GRID * CW) / e3) * c(1.65)), f(f(f(DEPTH_GRID * CH) / e3) * c(1.65)))
    rnd = JuceRandom(seed_of(SEED) + 1000)
    out = []
    half = f(z / c(2.0))
    for j in range(ny):
        for i in range(nx):
            # a cell whose centre falls outside takes only its two position draws
            r1, r2 = rnd.next_float(), rnd.next_float()
            x = trunc(f(f(trunc(f(i * cwid)) + f(z * r1)) - half))
            y = trunc(f(f(f(z * r2) - half) + trunc(f(j * chgt))))
            if not (0 <= x < CW and 0 <= y < CH):
                continue
            r3, r4, r5 = (rnd.next_float() for _ in range(3))
            frame = min(trunc(f(r3 * len(FRAMES))), len(FRAMES) - 1)
            w, h = frame_size(frame, z)
            grow = f(c(1.0) + f(f(c(0.2) * r4) * VARIATION))
            w, h = f(w * grow), f(h * grow)
            g5 = trunc(f(f(f(c(0.5) * r5) + c(0.25)) * c(255.0)))
            st = dict(frame=frame, w=w, h=h, x=f(x - f(w / c(2.0))), y=f(y - f(h / c(2.0))),
                      rot=f(angle_at(x, y) + f(math.pi / 2)), colour=(255, g5, g5, g5),
                      strength=0.0, bright=0.0, opacity=0.4)
            if w >= 1.0 and h >= 1.0:
                out.append(st)
    shuffle(out, rnd)
    return out, (nx, ny)


def num(x):
    text = "%.9g" % x
    return text + ("f" if "." in text or "e" in text else ".0f")


def row(st):
    a, r, g, b = st["colour"]
    values = [num(st[k]) for k in ("w", "h", "x", "y", "rot")]
    tail = [num(st[k]) for k in ("strength", "bright", "opacity")]
    return "    { %d, %s, { %d, %d, %d, %d }, %s }," % (st["frame"], ", ".join(values), a, r, g, b, ", ".join(tail))


def main():
    r = JuceRandom(42)
    print("// juce::Random (42) first floats:", ", ".join("%.9g" % r.next_float() for _ in range(3)))
    for name, (stamps, cells) in (("pass1", pass1()), ("pass2", pass2()), ("depth", depth())):
        print("// %s: grid %d x %d, %d stamps" % (name, cells[0], cells[1], len(stamps)))
        print("const GoldenStamp %sGolden[] = {" % name)
        for st in stamps[:3] + stamps[-1:]:
            print(row(st))
        print("};")


if __name__ == "__main__":
    main()
