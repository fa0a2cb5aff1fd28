"""A small anti-aliased rasteriser: signed-distance shapes composited onto a
premultiplied RGBA float canvas.

Only arithmetic and sqrt (both exact under IEEE 754) feed the pixels; the few
trigonometric values are rounded first, so the output is the same on every
machine.
"""

import math


def q(v):
    """Rounds a libm result so that last-bit differences between C libraries
    cannot reach the pixels."""
    return round(v, 10)


def rgb(hexval, a=1.0):
    return ((hexval >> 16 & 255) / 255.0, (hexval >> 8 & 255) / 255.0,
            (hexval & 255) / 255.0, a)


def mix(c0, c1, t):
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


def with_alpha(c, a):
    return (c[0], c[1], c[2], c[3] * a)


def clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


# ---------------------------------------------------------------- shapes
# A shape has bbox = (x0, y0, x1, y1) and d(x, y): the signed distance from the
# point to its outline, negative inside.

class Box:
    def __init__(self, x0, y0, x1, y1, r=0.0):
        self.cx, self.cy = (x0 + x1) * 0.5, (y0 + y1) * 0.5
        self.hx, self.hy = (x1 - x0) * 0.5, (y1 - y0) * 0.5
        self.r = min(r, self.hx, self.hy)
        self.bbox = (x0, y0, x1, y1)

    def d(self, x, y):
        r = self.r
        qx = abs(x - self.cx) - self.hx + r
        qy = abs(y - self.cy) - self.hy + r
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.sqrt(ox * ox + oy * oy) + min(max(qx, qy), 0.0) - r


class Circle:
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r
        self.bbox = (cx - r, cy - r, cx + r, cy + r)

    def d(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        return math.sqrt(dx * dx + dy * dy) - self.r


class Ring:
    def __init__(self, cx, cy, r, w):
        self.cx, self.cy, self.r, self.hw = cx, cy, r, w * 0.5
        e = r + self.hw
        self.bbox = (cx - e, cy - e, cx + e, cy + e)

    def d(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        return abs(math.sqrt(dx * dx + dy * dy) - self.r) - self.hw


class Seg:
    """A line segment of width w with round ends."""

    def __init__(self, x0, y0, x1, y1, w):
        self.x0, self.y0, self.x1, self.y1, self.hw = x0, y0, x1, y1, w * 0.5
        self.dx, self.dy = x1 - x0, y1 - y0
        self.ll = self.dx * self.dx + self.dy * self.dy
        h = self.hw
        self.bbox = (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h)

    def d(self, x, y):
        px, py = x - self.x0, y - self.y0
        t = 0.0 if self.ll == 0 else clamp01((px * self.dx + py * self.dy) / self.ll)
        ex, ey = px - self.dx * t, py - self.dy * t
        return math.sqrt(ex * ex + ey * ey) - self.hw


class Poly:
    """A closed polygon (any winding)."""

    def __init__(self, pts):
        self.pts = pts
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.bbox = (min(xs), min(ys), max(xs), max(ys))

    def d(self, x, y):
        pts = self.pts
        n = len(pts)
        best = 1e30
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            ll = ex * ex + ey * ey
            t = clamp01((wx * ex + wy * ey) / ll) if ll else 0.0
            bx, by = wx - ex * t, wy - ey * t
            dd = bx * bx + by * by
            if dd < best:
                best = dd
            if (yi > y) != (yj > y):
                if x < xi + (y - yi) * (xj - xi) / (yj - yi):
                    inside = not inside
            j = i
        dist = math.sqrt(best)
        return -dist if inside else dist


class Arc:
    """Part of a ring between two angles (degrees, clockwise from 3 o'clock on
    screen, y pointing down), with round ends."""

    def __init__(self, cx, cy, r, w, a0, a1):
        self.cx, self.cy, self.r, self.hw = cx, cy, r, w * 0.5
        self.a0, self.a1 = a0, a1
        self.e0 = (cx + q(math.cos(math.radians(a0))) * r, cy + q(math.sin(math.radians(a0))) * r)
        self.e1 = (cx + q(math.cos(math.radians(a1))) * r, cy + q(math.sin(math.radians(a1))) * r)
        e = r + self.hw
        self.bbox = (cx - e, cy - e, cx + e, cy + e)

    def d(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        ang = q(math.degrees(math.atan2(dy, dx)))
        a = (ang - self.a0) % 360.0
        if a <= (self.a1 - self.a0) % 360.0:
            return abs(math.sqrt(dx * dx + dy * dy) - self.r) - self.hw
        best = 1e30
        for ex, ey in (self.e0, self.e1):
            ddx, ddy = x - ex, y - ey
            best = min(best, ddx * ddx + ddy * ddy)
        return math.sqrt(best) - self.hw


class Union:
    def __init__(self, *shapes):
        self.shapes = [s for s in shapes if s is not None]
        bs = [s.bbox for s in self.shapes]
        self.bbox = (min(b[0] for b in bs), min(b[1] for b in bs),
                     max(b[2] for b in bs), max(b[3] for b in bs))

    def d(self, x, y):
        return min(s.d(x, y) for s in self.shapes)


class Cut:
    """Shape a less shape b."""

    def __init__(self, a, b):
        self.a, self.b = a, b
        self.bbox = a.bbox

    def d(self, x, y):
        return max(self.a.d(x, y), -self.b.d(x, y))


class Clip:
    """The part of shape a inside shape b."""

    def __init__(self, a, b):
        self.a, self.b = a, b
        ab, bb = a.bbox, b.bbox
        self.bbox = (max(ab[0], bb[0]), max(ab[1], bb[1]), min(ab[2], bb[2]), min(ab[3], bb[3]))

    def d(self, x, y):
        return max(self.a.d(x, y), self.b.d(x, y))


class Offset:
    def __init__(self, s, dx, dy):
        self.s, self.dx, self.dy = s, dx, dy
        b = s.bbox
        self.bbox = (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy)

    def d(self, x, y):
        return self.s.d(x - self.dx, y - self.dy)


class Grow:
    """The shape enlarged (positive) or shrunk (negative) by a distance."""

    def __init__(self, s, by):
        self.s, self.by = s, by
        b = s.bbox
        self.bbox = (b[0] - by, b[1] - by, b[2] + by, b[3] + by)

    def d(self, x, y):
        return self.s.d(x, y) - self.by


class Outline:
    """A band of width w centred on the shape's outline."""

    def __init__(self, s, w):
        self.s, self.hw = s, w * 0.5
        b = s.bbox
        self.bbox = (b[0] - self.hw, b[1] - self.hw, b[2] + self.hw, b[3] + self.hw)

    def d(self, x, y):
        return abs(self.s.d(x, y)) - self.hw


def polyline(pts, w):
    return Union(*[Seg(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], w)
                   for i in range(len(pts) - 1)])


# ---------------------------------------------------------------- paints

def vgrad(y0, y1, stops):
    return lgrad(0.0, y0, 0.0, y1, stops)


def lgrad(x0, y0, x1, y1, stops):
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy

    def paint(x, y):
        t = clamp01(((x - x0) * dx + (y - y0) * dy) / ll)
        return _stop(stops, t)
    return paint


def rgrad(cx, cy, r, stops):
    def paint(x, y):
        dx, dy = x - cx, y - cy
        return _stop(stops, clamp01(math.sqrt(dx * dx + dy * dy) / r))
    return paint


def _stop(stops, t):
    if t <= stops[0][0]:
        return stops[0][1]
    for i in range(1, len(stops)):
        if t <= stops[i][0]:
            t0, c0 = stops[i - 1]
            t1, c1 = stops[i]
            return mix(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 1.0)
    return stops[-1][1]


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h, color=None):
        self.w, self.h = w, h
        n = w * h
        if color is None:
            r = g = b = a = 0.0
        else:
            a = color[3]
            r, g, b = color[0] * a, color[1] * a, color[2] * a
        self.r = [r] * n
        self.g = [g] * n
        self.b = [b] * n
        self.a = [a] * n

    def copy(self):
        c = Canvas(self.w, self.h)
        c.r, c.g, c.b, c.a = self.r[:], self.g[:], self.b[:], self.a[:]
        return c

    def _span(self, bbox, pad):
        x0 = max(0, int(math.floor(bbox[0] - pad)))
        y0 = max(0, int(math.floor(bbox[1] - pad)))
        x1 = min(self.w, int(math.ceil(bbox[2] + pad)))
        y1 = min(self.h, int(math.ceil(bbox[3] + pad)))
        return x0, y0, x1, y1

    def fill(self, shape, paint, opacity=1.0, soft=1.0):
        """Composites the shape over the canvas. `soft` widens the
        anti-aliased edge (in pixels)."""
        x0, y0, x1, y1 = self._span(shape.bbox, 1.0 + soft)
        call = callable(paint)
        R, G, B, A = self.r, self.g, self.b, self.a
        w = self.w
        for py in range(y0, y1):
            cy = py + 0.5
            for px in range(x0, x1):
                cx = px + 0.5
                cov = 0.5 - shape.d(cx, cy) / soft
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                c = paint(cx, cy) if call else paint
                sa = c[3] * cov * opacity
                if sa <= 0.0:
                    continue
                i = py * w + px
                k = 1.0 - sa
                R[i] = c[0] * sa + R[i] * k
                G[i] = c[1] * sa + G[i] * k
                B[i] = c[2] * sa + B[i] * k
                A[i] = sa + A[i] * k

    def paint_pixels(self, fn, x0=0, y0=0, x1=None, y1=None):
        """Composites fn(x, y) -> colour or None for every pixel of a rectangle."""
        x1 = self.w if x1 is None else min(self.w, x1)
        y1 = self.h if y1 is None else min(self.h, y1)
        for py in range(max(0, y0), y1):
            for px in range(max(0, x0), x1):
                c = fn(px + 0.5, py + 0.5)
                if c is None or c[3] <= 0.0:
                    continue
                i = py * self.w + px
                sa = c[3]
                k = 1.0 - sa
                self.r[i] = c[0] * sa + self.r[i] * k
                self.g[i] = c[1] * sa + self.g[i] * k
                self.b[i] = c[2] * sa + self.b[i] * k
                self.a[i] = sa + self.a[i] * k

    def draw(self, src, dx=0, dy=0, opacity=1.0):
        """Composites another canvas at an integer offset."""
        for sy in range(src.h):
            ty = sy + dy
            if ty < 0 or ty >= self.h:
                continue
            for sx in range(src.w):
                tx = sx + dx
                if tx < 0 or tx >= self.w:
                    continue
                j = sy * src.w + sx
                sa = src.a[j] * opacity
                if sa <= 0.0:
                    continue
                i = ty * self.w + tx
                k = 1.0 - sa
                self.r[i] = src.r[j] * opacity + self.r[i] * k
                self.g[i] = src.g[j] * opacity + self.g[i] * k
                self.b[i] = src.b[j] * opacity + self.b[i] * k
                self.a[i] = sa + self.a[i] * k

    def draw_scaled(self, src, dx, dy, n):
        """Composites another canvas enlarged n times with square pixels."""
        for sy in range(src.h):
            for sx in range(src.w):
                j = sy * src.w + sx
                sa = src.a[j]
                if sa <= 0.0:
                    continue
                k = 1.0 - sa
                for yy in range(n):
                    ty = dy + sy * n + yy
                    if ty < 0 or ty >= self.h:
                        continue
                    base = ty * self.w
                    for xx in range(n):
                        tx = dx + sx * n + xx
                        if tx < 0 or tx >= self.w:
                            continue
                        i = base + tx
                        self.r[i] = src.r[j] + self.r[i] * k
                        self.g[i] = src.g[j] + self.g[i] * k
                        self.b[i] = src.b[j] + self.b[i] * k
                        self.a[i] = sa + self.a[i] * k

    def crop(self, x0, y0, w, h):
        c = Canvas(w, h)
        for y in range(h):
            for x in range(w):
                sx, sy = x0 + x, y0 + y
                if 0 <= sx < self.w and 0 <= sy < self.h:
                    i, j = y * w + x, sy * self.w + sx
                    c.r[i], c.g[i], c.b[i], c.a[i] = self.r[j], self.g[j], self.b[j], self.a[j]
        return c

    def tinted(self, color):
        """Keeps the alpha, replaces the colour."""
        c = Canvas(self.w, self.h)
        for i in range(self.w * self.h):
            a = self.a[i] * color[3]
            c.r[i], c.g[i], c.b[i], c.a[i] = color[0] * a, color[1] * a, color[2] * a, a
        return c

    def multiply_alpha(self, fn):
        """Scales every pixel by fn(x, y) in 0..1."""
        for y in range(self.h):
            for x in range(self.w):
                f = fn(x + 0.5, y + 0.5)
                if f >= 1.0:
                    continue
                i = y * self.w + x
                self.r[i] *= f
                self.g[i] *= f
                self.b[i] *= f
                self.a[i] *= f

    def blurred(self, radius):
        """A copy blurred with a smooth kernel of finite support (triweight),
        so that nothing spreads further than `radius` pixels."""
        k = blur_kernel(radius)
        n = len(k) // 2
        src = self
        out = Canvas(self.w, self.h)
        tmp = [[0.0] * (self.w * self.h) for _ in range(4)]
        chans = (src.r, src.g, src.b, src.a)
        w, h = self.w, self.h
        for ci in range(4):
            s = chans[ci]
            t = tmp[ci]
            for y in range(h):
                row = y * w
                for x in range(w):
                    acc = 0.0
                    for j in range(-n, n + 1):
                        xx = x + j
                        if 0 <= xx < w:
                            acc += s[row + xx] * k[j + n]
                    t[row + x] = acc
        outs = (out.r, out.g, out.b, out.a)
        for ci in range(4):
            t = tmp[ci]
            o = outs[ci]
            for y in range(h):
                for x in range(w):
                    acc = 0.0
                    for j in range(-n, n + 1):
                        yy = y + j
                        if 0 <= yy < h:
                            acc += t[yy * w + x] * k[j + n]
                    o[y * w + x] = acc
        return out

    def pixels(self, alpha):
        """8-bit rows: RGBA (straight alpha) or RGB composited on nothing
        (the caller guarantees opacity)."""
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                i = y * self.w + x
                a = clamp01(self.a[i])
                a8 = int(a * 255.0 + 0.5)
                if alpha:
                    if a8 == 0:
                        row += b"\0\0\0\0"
                        continue
                    inv = 1.0 / a
                    row.append(int(clamp01(self.r[i] * inv) * 255.0 + 0.5))
                    row.append(int(clamp01(self.g[i] * inv) * 255.0 + 0.5))
                    row.append(int(clamp01(self.b[i] * inv) * 255.0 + 0.5))
                    row.append(a8)
                else:
                    row.append(int(clamp01(self.r[i]) * 255.0 + 0.5))
                    row.append(int(clamp01(self.g[i]) * 255.0 + 0.5))
                    row.append(int(clamp01(self.b[i]) * 255.0 + 0.5))
            rows.append(bytes(row))
        return rows

    def min_alpha(self):
        return min(self.a)


def blur_kernel(radius):
    """Pixel weights of a triweight kernel of the given support radius."""
    n = int(math.ceil(radius))
    ws = []
    for j in range(-n, n + 1):
        acc = 0.0
        # Average over the pixel's width: eight samples.
        for s in range(8):
            u = (j - 0.5 + (s + 0.5) / 8.0) / radius
            if -1.0 < u < 1.0:
                v = 1.0 - u * u
                acc += v * v * v
        ws.append(acc)
    total = sum(ws)
    return [v / total for v in ws]


def step_profile(t, radius):
    """The triweight kernel's integral: 0 at t <= -radius, 1 at t >= radius,
    averaged over the pixel centred at t."""
    acc = 0.0
    for s in range(8):
        u = (t - 0.5 + (s + 0.5) / 8.0) / radius
        if u <= -1.0:
            v = 0.0
        elif u >= 1.0:
            v = 1.0
        else:
            u2 = u * u
            v = 0.5 + 35.0 / 32.0 * (u - u * u2 + 0.6 * u * u2 * u2 - u * u2 * u2 * u2 / 7.0)
        acc += v
    return acc / 8.0
