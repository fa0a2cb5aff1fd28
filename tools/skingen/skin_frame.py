"""The pieces both programs draw: header, tabs, ASIO page controls, the
shadow frame, the tool icon."""

from raster import (Arc, Box, Canvas, Circle, Clip, Cut, Grow, Offset, Outline, Poly, Ring, Seg,
                    Union, lgrad, mix, rgb, rgrad, step_profile, vgrad, with_alpha)
from glyphs import stroke_text, stroke_text_width
import palette as P


# ---------------------------------------------------------------- logo

def platter_mark(c, cx, cy, r, lit=1.0):
    """The mark: a jog wheel seen from above, a lit blue arc on its rim."""
    c.fill(Circle(cx, cy, r + 0.6), with_alpha(P.BLACK, 0.0))
    c.fill(Ring(cx, cy, r - 0.9, 1.8), rgb(0x5C626B))
    c.fill(Arc(cx, cy, r - 0.9, 2.2, 200, 330), with_alpha(P.ACCENT, lit))
    c.fill(Ring(cx, cy, r - 4.6, 1.2), rgb(0x3A3F46))
    c.fill(Circle(cx, cy, r - 6.2), rgrad(cx - 1.5, cy - 1.5, r, [(0, rgb(0x30343A)), (1, rgb(0x16181B))]))
    c.fill(Circle(cx, cy, 2.0), rgb(0xD6DAE0))
    # The cue dot on the platter.
    c.fill(Circle(cx + (r - 8.4) * 0.6, cy - (r - 8.4) * 0.8, 1.2), with_alpha(P.ACCENT_LIGHT, lit))


def logo():
    c = Canvas(150, 30)
    platter_mark(c, 19.0, 15.0, 11.5)
    text = "SETTINGS"
    x = 40.0
    c.fill(stroke_text(text, x + 0.5, 10.5, 1.0, 1.5, 4.0), rgb(0xDCE0E6))
    w = stroke_text_width(text, 1.0, 4.0)
    # A hairline under the lettering, lit at its left.
    c.fill(Box(x, 23, x + w + 1, 24), lgrad(x, 0, x + w, 0, [(0, P.ACCENT), (0.55, with_alpha(P.ACCENT, 0.35)),
                                                              (1, with_alpha(P.ACCENT, 0.0))]))
    return c


# ---------------------------------------------------------------- tabs
# A piece is 26 rows high on the black band; the page body starts right below
# it. An "off" tab stands in the band (rows 2 to 21), the "on" tab runs down
# into the page body and flares into it. Edges sit at fixed columns of the
# 22-pixel joints so that any two neighbours meet alike.

OFF_TOP, OFF_BOTTOM = 2.0, 22.0
ON_TOP = 1.0
RADIUS = 4.0


def _off_paint():
    return vgrad(OFF_TOP, OFF_BOTTOM, [(0.0, rgb(0xC9CDD3)), (0.06, rgb(0xC9CDD3)), (0.07, rgb(0xB0B4BA)),
                                       (0.85, rgb(0x93979D)), (0.95, rgb(0x868A90)), (1.0, rgb(0x6E7278))])


def _on_paint():
    def paint(x, y):
        if y < 3.0:
            return P.ACCENT
        if y < 4.0:
            return mix(P.ACCENT_LIGHT, rgb(0xF6F6F6), 0.35)
        t = min(1.0, (y - 4.0) / 10.0)
        return mix(rgb(0xF6F6F6), P.PAGE, t)
    return paint


def _tab_left_of(c, on, edge):
    """A tab whose body lies left of the piece; its right edge at `edge`."""
    if on:
        body = Union(Box(-40, ON_TOP, edge, 40, RADIUS), Box(-40, 10, edge, 40))
        foot = Cut(Box(edge, 21, edge + 4, 26), Circle(edge + 4, 21, 4))
        c.fill(Union(body, foot), _on_paint())
    else:
        c.fill(Union(Box(-40, OFF_TOP, edge, OFF_BOTTOM, RADIUS), Box(-40, 10, edge, OFF_BOTTOM)), _off_paint())


def _tab_right_of(c, on, edge, width):
    """A tab whose body lies right of the piece; its left edge at `edge`."""
    far = width + 40
    if on:
        body = Union(Box(edge, ON_TOP, far, 40, RADIUS), Box(edge, 10, far, 40))
        foot = Cut(Box(edge - 4, 21, edge, 26), Circle(edge - 4, 21, 4))
        c.fill(Union(body, foot), _on_paint())
    else:
        c.fill(Union(Box(edge, OFF_TOP, far, OFF_BOTTOM, RADIUS), Box(edge, 10, far, OFF_BOTTOM)), _off_paint())


def tab_piece(left, right):
    """left / right: None (no tab there), False (off) or True (on)."""
    c = Canvas(22, 26, P.HEADER)
    # The "on" tab is drawn last so that its flare stays on top.
    order = sorted([("l", left), ("r", right)], key=lambda t: bool(t[1]))
    for side, state in order:
        if state is None:
            continue
        if side == "l":
            _tab_left_of(c, state, 8.0 if state else 7.0)
        else:
            _tab_right_of(c, state, 14.0 if state else 15.0, 22)
    return c


def tab_middle(on):
    c = Canvas(2, 26, P.HEADER)
    _tab_left_of(c, on, 60.0)
    return c


# ---------------------------------------------------------------- ASIO page

LEADER = rgb(0x8E939A)


def l_line():
    """The leader from a label down and right to its value: a square corner,
    crisp at one pixel, and a lit end next to the value."""
    c = Canvas(84, 16)
    c.fill(Union(Box(3, 1, 4, 11), Box(4, 10, 76, 11)), LEADER)
    c.fill(Circle(77.5, 10.5, 2.0), P.ACCENT)
    c.fill(Circle(77.5, 10.5, 0.8), rgb(0xDDEBFF))
    return c


def tick_column(step):
    return 6 * step - 5


def slider_base():
    c = Canvas(177, 27)
    # Ticks, one per step; the ends and every fifth step taller, the standard
    # step (4) lit.
    for s in range(1, 31):
        x = tick_column(s)
        if s in (1, 30):
            top, col = 1, rgb(0x5E636A)
        elif s == 4:
            top, col = 2, P.ACCENT
        elif s % 5 == 0:
            top, col = 4, rgb(0x80858C)
        else:
            top, col = 6, rgb(0xA4A8AE)
        c.fill(Box(x, top, x + 1, 10), col)
    # The groove the knob rides in.
    c.fill(Box(0, 18, 177, 25, 3.5), with_alpha(P.WHITE, 0.75))
    c.fill(Box(0, 17, 177, 24, 3.5), rgb(0x9A9EA4))
    c.fill(Box(1, 18, 176, 23, 2.5), vgrad(18, 23, [(0, rgb(0x17191C)), (1, rgb(0x34383E))]))
    c.fill(Box(3, 20, 174, 21), with_alpha(P.ACCENT, 0.55))
    return c


def slider_knob():
    c = Canvas(9, 24)
    c.fill(Box(0, 0, 9, 24, 2.5), rgb(0x0E0F11))
    c.fill(Box(1, 1, 8, 23, 1.8), vgrad(1, 23, [(0, rgb(0x6A7079)), (0.12, rgb(0x474C53)),
                                                (0.88, rgb(0x2A2D32)), (1, rgb(0x1E2024))]))
    # Grip lines and the lit centre line.
    for y in (4, 19):
        c.fill(Box(2, y, 7, y + 1), with_alpha(P.WHITE, 0.16))
    c.fill(Box(4, 6, 5, 18), P.ACCENT_LIGHT)
    c.fill(Box(3, 6, 6, 18), with_alpha(P.ACCENT, 0.35))
    c.fill(Box(1, 1, 8, 2), with_alpha(P.WHITE, 0.18))
    return c


def button(state, width=60):
    """A whole button of the given width; the caps and middle are cut from it.
    normal and hover are dark (their text is light), pressed is lit light blue
    (its text is dark)."""
    c = Canvas(width, 25, P.PAGE)
    r = 6.0
    if state == "pressed":
        c.fill(Box(0, 1, width, 25, r), rgb(0x2467C2))
        c.fill(Box(1, 2, width - 1, 24, r - 1), vgrad(2, 24, [(0, rgb(0x9EC4F0)), (0.25, rgb(0xC4DCF8)),
                                                             (1, rgb(0xDCEAFB))]))
        c.fill(Clip(Box(1, 2, width - 1, 4), Box(1, 2, width - 1, 24, r - 1)), with_alpha(rgb(0x0B2A55), 0.16))
        return c
    # Raised: a soft contact shadow under the body.
    c.fill(Box(0.5, 1.5, width - 0.5, 25, r), with_alpha(P.BLACK, 0.16), soft=1.6)
    if state == "hover":
        border = P.ACCENT
        body = vgrad(1, 23, [(0, rgb(0x5B6169)), (0.5, rgb(0x3C4047)), (1, rgb(0x2B2E33))])
    else:
        border = rgb(0x0D0E10)
        body = vgrad(1, 23, [(0, rgb(0x4B5057)), (0.5, rgb(0x30333A)), (1, rgb(0x202226))])
    c.fill(Box(0, 0, width, 24, r), border)
    c.fill(Box(1, 1, width - 1, 23, r - 1), body)
    c.fill(Clip(Box(1, 1, width - 1, 2), Box(1, 1, width - 1, 23, r - 1)), with_alpha(P.WHITE, 0.20))
    if state == "hover":
        c.fill(Outline(Box(1.5, 1.5, width - 1.5, 22.5, r - 1.5), 1.0), with_alpha(P.ACCENT_LIGHT, 0.30))
    return c


# ---------------------------------------------------------------- shadow frame
# The frame surrounds a box the caller paints (its outline included). In the
# corner pieces the box starts 14 columns in from the outer side and 8 rows
# below the top (top pieces), and ends 9 rows above the bottom (bottom
# pieces); the top edge piece stands 2 rows lower than the corners. The
# shadow is that of a box lit from above: a soft key shadow moved 4 pixels
# down plus a tight ambient one. Its kernel has finite support, so it is
# exactly zero where a neighbouring piece no longer reaches, and exactly
# full where the pieces meet: the nine pieces join without a seam.

KEY_ALPHA, KEY_RADIUS, KEY_DROP = 0.50, 10.0, 4.0
AMB_ALPHA, AMB_RADIUS = 0.22, 2.5


def _shadow_alpha(x_in, y_in):
    """x_in / y_in: signed distance into the box from its nearest vertical and
    horizontal edge (None: far inside on that axis); y_in is measured against
    the box itself, the key shadow's drop is applied here."""
    fx_k = 1.0 if x_in is None else step_profile(x_in, KEY_RADIUS)
    fx_a = 1.0 if x_in is None else step_profile(x_in, AMB_RADIUS)
    if y_in is None:
        fy_k = fy_a = 1.0
    else:
        kind, t = y_in
        # The key shadow is lower than the box: less of it above, more below.
        fy_k = step_profile(t - KEY_DROP if kind == "top" else t + KEY_DROP, KEY_RADIUS)
        fy_a = step_profile(t, AMB_RADIUS)
    a = KEY_ALPHA * fx_k * fy_k
    b = AMB_ALPHA * fx_a * fy_a
    return 1.0 - (1.0 - a) * (1.0 - b)


def shadow_piece(name):
    sizes = {"LU": (28, 25), "CU": (2, 25), "RU": (28, 25), "LC": (28, 2), "RC": (28, 2),
             "LD": (28, 28), "CD": (2, 28), "RD": (28, 28)}
    w, h = sizes[name]
    c = Canvas(w, h)
    for py in range(h):
        for px in range(w):
            cx, cy = px + 0.5, py + 0.5
            col, row = name[0], name[1]
            if col == "L":
                x_in = cx - 14.0
            elif col == "R":
                x_in = 14.0 - cx
            else:
                x_in = None
            if row == "U":
                y_in = ("top", cy - (6.0 if col == "C" else 8.0))
            elif row == "D":
                y_in = ("bottom", 9.0 - cy)
            else:
                y_in = None
            inside_x = x_in is None or x_in > 0
            inside_y = y_in is None or y_in[1] > 0
            if inside_x and inside_y:
                continue
            a = _shadow_alpha(x_in, y_in)
            if a > 0:
                i = py * w + px
                c.a[i] = a
    return c


# ---------------------------------------------------------------- pull-downs

def pulldown_arrow():
    c = Canvas(16, 20, P.FIELD)
    c.fill(Box(0, 0, 16, 20), P.BLACK)
    c.fill(Box(0, 1, 15, 19), vgrad(1, 19, [(0, rgb(0x50555C)), (0.5, rgb(0x34373D)), (1, rgb(0x24262A))]))
    c.fill(Box(0, 1, 15, 2), with_alpha(P.WHITE, 0.16))
    c.fill(Box(0, 1, 1, 19), rgb(0x17181B))
    c.fill(Poly([(4.0, 8.0), (12.0, 8.0), (8.0, 12.5)]), rgb(0xE6EAF0))
    return c


def check(focus):
    c = Canvas(22, 18, P.ROW_HOVER if focus else P.PAGE)
    mark = Union(Seg(6.5, 9.5, 9.5, 12.5, 2.2), Seg(9.5, 12.5, 15.5, 5.5, 2.2))
    if focus:
        c.fill(Grow(mark, 1.6), with_alpha(P.ACCENT, 0.35), soft=2.0)
        c.fill(mark, P.ACCENT_LIGHT)
    else:
        c.fill(mark, P.ACCENT_DEEP)
    return c


# ---------------------------------------------------------------- caution

def caution():
    c = Canvas(24, 24)
    tri = Grow(Poly([(12.0, 3.6), (21.2, 19.6), (2.8, 19.6)]), 1.6)
    c.fill(Offset(tri, 0, 0.8), with_alpha(P.BLACK, 0.22), soft=1.6)
    c.fill(tri, rgb(0x7A4A00))
    c.fill(Grow(tri, -1.0), vgrad(2, 21, [(0, rgb(0xFFD45C)), (1, P.AMBER_DEEP)]))
    c.fill(Union(Seg(12.0, 8.6, 12.0, 13.6, 2.4)), rgb(0x1B1408))
    c.fill(Circle(12.0, 16.9, 1.35), rgb(0x1B1408))
    return c


# ---------------------------------------------------------------- tool icon

def icon(size):
    """The program's icon at any size: a dark hardware tile with the mark."""
    c = Canvas(size, size)
    s = size / 48.0
    m = 2.0 * s
    r = 9.0 * s
    if size >= 24:
        c.fill(Box(m, m + 1.0 * s, size - m, size - m + 1.2 * s, r), with_alpha(P.BLACK, 0.30), soft=2.0 * s)
    c.fill(Box(m, m, size - m, size - m, r), rgb(0x0B0C0E))
    c.fill(Box(m + 1.0 * s, m + 1.0 * s, size - m - 1.0 * s, size - m - 1.0 * s, r - 1.0 * s),
           vgrad(m, size - m, [(0, rgb(0x3A3E45)), (0.5, rgb(0x24272C)), (1, rgb(0x16181B))]))
    cx = cy = size / 2.0
    pr = 15.5 * s
    rim = max(1.0, 2.6 * s)
    c.fill(Ring(cx, cy, pr, rim), rgb(0x5C626B))
    c.fill(Arc(cx, cy, pr, rim * 1.25, 195, 335), P.ACCENT)
    if size >= 20:
        c.fill(Ring(cx, cy, pr - 5.0 * s, max(0.8, 1.4 * s)), rgb(0x3C4148))
    c.fill(Circle(cx, cy, pr - 7.0 * s), rgrad(cx - 2 * s, cy - 2 * s, pr, [(0, rgb(0x2E3238)), (1, rgb(0x121316))]))
    c.fill(Circle(cx, cy, max(1.2, 2.8 * s)), rgb(0xE2E6EB))
    if size >= 20:
        c.fill(Circle(cx + 5.6 * s, cy - 7.4 * s, max(0.9, 1.5 * s)), P.ACCENT_LIGHT)
    # A top highlight on the tile.
    c.fill(Clip(Box(m + 1 * s, m + 1 * s, size - m - 1 * s, m + 2 * s),
                Box(m + 1.0 * s, m + 1.0 * s, size - m - 1.0 * s, size - m - 1.0 * s, r - 1.0 * s)),
           with_alpha(P.WHITE, 0.18))
    return c
