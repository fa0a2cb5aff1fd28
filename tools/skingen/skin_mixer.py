"""The pictures of the mixer build's two routing pages: the computer and the
mixer, the cable between them, the routes, and the frames that pick out parts
of the mixer.

Page coordinates of the pictures (the painters place them so): computer at
(57, 92), cable at (196, 92), mixer at (378, 92), input-selector callout at
(519, 112), routes at (94, 277), (182, 277) and (376, 298 + 32 i), label rows
of the software channels at y 284 + 32 i and of the USB pairs at 300 + 32 i.
"""

from raster import (Arc, Box, Canvas, Circle, Clip, Cut, Grow, Offset, Outline, Poly, Ring, Seg,
                    Union, lgrad, mix, polyline, rgb, rgrad, vgrad, with_alpha)
from glyphs import pixel_text_cells, pixel_text_width
import palette as P


def soft_shadow(c, shape, alpha, radius, dx=0.0, dy=0.0):
    layer = Canvas(c.w, c.h)
    layer.fill(Offset(shape, dx, dy), with_alpha(P.BLACK, alpha))
    c.draw(layer.blurred(radius))


def glow(c, shape, color, radius):
    layer = Canvas(c.w, c.h)
    layer.fill(shape, color)
    c.draw(layer.blurred(radius))


def pixel_text(c, text, x, y, color, scale=1):
    for (cx, cy, w, h) in pixel_text_cells(text, scale):
        c.fill(Box(x + cx, y + cy, x + cx + w, y + cy + h), color)


# ---------------------------------------------------------------- mixer
# Mixer-local layout: body (6, 4)-(137, 160); channel 1 strip around x 33.5,
# channel 2 around x 109.5, the centre column around x 71.5. The regions the
# route frames outline are listed in REGIONS.

X1, XC, X2 = 33.5, 71.5, 109.5
JACK_Y = 14.5
SEL_Y0, SEL_Y1 = 28.0, 41.0
EQ_Y = (50.5, 63.5, 76.5)
MASTER_Y = 52.5
MIC_Y = 84.5
FADER_Y0, FADER_Y1 = 99.0, 134.0
XF_Y = 147.5

REGIONS = {
    "frame_TC1": [(X1 - 15, 6.5, X1 + 15, 22.5)],
    "frame_TC2": [(X2 - 15, 6.5, X2 + 15, 22.5)],
    "frame_inputselector": [(X1 - 9, 25.5, X1 + 9, 43.5), (X2 - 9, 25.5, X2 + 9, 43.5)],
    "frame_MASTER": [(XC - 13, 39.5, XC + 13, 65.5)],
    "frame_TMIC": [(XC - 11, 68.5, XC + 11, 93.5)],
    "frame_CH1FD": [(X1 - 10, 95.5, X1 + 10, 137.5)],
    "frame_CH2FD": [(X2 - 10, 95.5, X2 + 10, 137.5)],
    "frame_CFA": [(XC - 43, 139.5, XC + 2, 156.5)],
    "frame_CFB": [(XC - 2, 139.5, XC + 43, 156.5)],
}


def knob(c, x, y, r, indicator_deg=-90.0, cap=None):
    c.fill(Circle(x, y + 0.8, r + 0.6), with_alpha(P.BLACK, 0.45), soft=1.4)
    c.fill(Circle(x, y, r), rgb(0x0A0B0C))
    c.fill(Circle(x, y, r - 0.9), cap or rgrad(x - r * 0.4, y - r * 0.5, r * 1.6,
                                                [(0, rgb(0x676D75)), (0.6, rgb(0x33373C)), (1, rgb(0x1F2125))]))
    import math
    from raster import q
    a = math.radians(indicator_deg)
    ex, ey = x + q(math.cos(a)) * (r - 1.4), y + q(math.sin(a)) * (r - 1.4)
    c.fill(Seg(x + (ex - x) * 0.25, y + (ey - y) * 0.25, ex, ey, 1.2), rgb(0xF2F4F7))


def fader_cap(c, x, y, w, h, vertical_line):
    c.fill(Box(x - w / 2 - 0.5, y - h / 2 + 0.8, x + w / 2 + 0.5, y + h / 2 + 1.2, 1.8),
           with_alpha(P.BLACK, 0.5), soft=1.5)
    c.fill(Box(x - w / 2, y - h / 2, x + w / 2, y + h / 2, 1.5), rgb(0x0E0F11))
    c.fill(Box(x - w / 2 + 0.8, y - h / 2 + 0.8, x + w / 2 - 0.8, y + h / 2 - 0.8, 1.0),
           vgrad(y - h / 2, y + h / 2, [(0, rgb(0xE9ECEF)), (0.45, rgb(0xBFC4CA)), (1, rgb(0x8C9198))]))
    if vertical_line:
        c.fill(Box(x - 0.5, y - h / 2 + 1.5, x + 0.5, y + h / 2 - 1.5), rgb(0x1A1B1E))
    else:
        c.fill(Box(x - w / 2 + 1.5, y - 0.5, x + w / 2 - 1.5, y + 0.5), rgb(0x1A1B1E))


def fader_slot(c, x0, y0, x1, y1):
    c.fill(Box(x0, y0 + 0.6, x1, y1 + 0.6, 1.5), with_alpha(P.WHITE, 0.10))
    c.fill(Box(x0, y0, x1, y1, 1.5), rgb(0x060607))


def jack(c, x, y, ring):
    c.fill(Circle(x, y, 4.6), rgb(0x0A0B0C))
    c.fill(Circle(x, y, 4.0), rgrad(x - 1.5, y - 1.5, 5.0, [(0, rgb(0xE8EBEE)), (1, rgb(0x7D838B))]))
    c.fill(Ring(x, y, 2.6, 0.9), ring)
    c.fill(Circle(x, y, 1.6), rgb(0x050505))


def led_meter(c, x, level):
    segs = 9
    colours = [P.ACCENT] * 5 + [P.ACCENT_LIGHT] * 2 + [P.AMBER, P.RED]
    for i in range(segs):
        y1 = FADER_Y1 - i * 4.0
        lit = i < level
        col = colours[i] if lit else with_alpha(colours[i], 0.16)
        c.fill(Box(x, y1 - 3.0, x + 3.0, y1), col)


def mixer():
    c = Canvas(160, 164)
    body = Box(6, 4, 137, 160, 9)
    soft_shadow(c, body, 0.40, 3.5, 0, 1.5)
    c.fill(body, rgb(0x08090A))
    c.fill(Grow(body, -1.0), vgrad(5, 159, [(0, rgb(0x383C42)), (0.08, rgb(0x2A2D32)), (1, rgb(0x1B1D21))]))
    c.fill(Clip(Box(7, 5, 136, 6), Grow(body, -1.0)), with_alpha(P.WHITE, 0.22))
    # The input panel along the top edge.
    c.fill(Box(9, 7, 134, 23, 4), rgb(0x121316))
    c.fill(Box(9, 22, 134, 23), with_alpha(P.WHITE, 0.08))
    # Strip dividers.
    for x in (55, 87):
        c.fill(Box(x, 26, x + 1, 137), with_alpha(P.BLACK, 0.55))
        c.fill(Box(x + 1, 26, x + 2, 137), with_alpha(P.WHITE, 0.05))

    # Inputs: a pair of jacks per channel (the turntables' timecode comes in
    # here), the microphone socket in the middle.
    for x in (X1, X2):
        jack(c, x - 6.5, JACK_Y, rgb(0xE6E6E6))
        jack(c, x + 6.5, JACK_Y, rgb(0xE0463C))
    c.fill(Circle(XC, JACK_Y, 5.8), rgb(0x0A0B0C))
    c.fill(Circle(XC, JACK_Y, 5.1), rgrad(XC - 2, JACK_Y - 2, 6.0, [(0, rgb(0xD8DCE0)), (1, rgb(0x6C7279))]))
    c.fill(Circle(XC, JACK_Y, 3.7), rgb(0x0D0E10))
    for dx, dy in ((-1.6, -1.0), (1.6, -1.0), (0.0, 1.8)):
        c.fill(Circle(XC + dx, JACK_Y + dy, 0.7), rgb(0x9AA0A8))

    # Input selectors, USB (top) chosen.
    for x in (X1, X2):
        c.fill(Box(x - 5.5, SEL_Y0 - 0.5, x + 5.5, SEL_Y1 + 0.5, 2.5), rgb(0x121316))
        fader_slot(c, x - 1.0, SEL_Y0 + 1.0, x + 1.0, SEL_Y1 - 1.0)
        fader_cap(c, x, SEL_Y0 + 3.5, 6.0, 5.0, False)
        for i, y in enumerate((SEL_Y0 + 2.5, (SEL_Y0 + SEL_Y1) / 2, SEL_Y1 - 2.5)):
            c.fill(Circle(x + 8.0, y, 0.9), P.ACCENT if i == 0 else rgb(0x6A7078))

    # Three-band EQ per channel.
    for x in (X1, X2):
        for i, y in enumerate(EQ_Y):
            knob(c, x, y, 5.0, -90.0 + (18.0 if x == X1 else -12.0) * (i - 1))
            for side in (-1, 1):
                c.fill(Circle(x + side * 8.0, y + 3.5, 0.6), rgb(0x5D636B))

    # Master level with its lit ring, the microphone level below.
    c.fill(Arc(XC, MASTER_Y, 9.3, 1.6, 135, 45), with_alpha(P.ACCENT, 0.22))
    c.fill(Arc(XC, MASTER_Y, 9.3, 1.6, 135, 330), P.ACCENT)
    knob(c, XC, MASTER_Y, 6.8, -30.0)
    # Microphone glyph and knob.
    c.fill(Box(XC - 1.6, 68.5, XC + 1.6, 74.5, 1.6), rgb(0xA7ADB5))
    c.fill(Clip(Ring(XC, 72.5, 3.2, 0.8), Box(XC - 5, 72.5, XC + 5, 80)), rgb(0xA7ADB5))
    c.fill(Box(XC - 0.4, 75.7, XC + 0.4, 77.2), rgb(0xA7ADB5))
    knob(c, XC, MIC_Y, 5.0, -70.0)

    # Channel numbers above the faders.
    pixel_text(c, "1", int(X1) - 2, 86, rgb(0x8A9099))
    pixel_text(c, "2", int(X2) - 2, 86, rgb(0x8A9099))
    # Channel faders with scales; level meters between them.
    for x, cap_y in ((X1, 109.5), (X2, 117.5)):
        for i in range(9):
            y = FADER_Y0 + 1.5 + i * 4.0
            w = 3.0 if i % 4 == 0 else 2.0
            c.fill(Box(x - 5.0 - w, y, x - 5.0, y + 1.0), rgb(0x5D636B))
            c.fill(Box(x + 5.0, y, x + 5.0 + w, y + 1.0), rgb(0x5D636B))
        fader_slot(c, x - 1.5, FADER_Y0, x + 1.5, FADER_Y1)
        fader_cap(c, x, cap_y, 12.0, 8.0, False)
    led_meter(c, XC - 5.0, 6)
    led_meter(c, XC + 2.0, 5)

    # Crossfader, its A and B ends marked.
    pixel_text(c, "A", int(XC) - 40, 144, rgb(0x8A9099))
    pixel_text(c, "B", int(XC) + 36, 144, rgb(0x8A9099))
    for i in range(7):
        x = XC - 24.0 + i * 8.0
        c.fill(Box(x - 0.5, 141.5, x + 0.5, 143.5), rgb(0x5D636B))
    fader_slot(c, XC - 28.0, XF_Y - 1.5, XC + 28.0, XF_Y + 1.5)
    fader_cap(c, XC, XF_Y, 8.0, 12.0, True)
    return c


def route_frame(name):
    """The emphasis over one part of the mixer: a lit outline with a glow."""
    c = Canvas(160, 164)
    shapes = [Box(x0, y0, x1, y1, 4.0) for (x0, y0, x1, y1) in REGIONS[name]]
    lines = [Outline(s, 2.0) for s in shapes]
    extra = []
    if name == "frame_inputselector":
        # A leader from the selectors to the enlarged one beside the mixer.
        extra.append(polyline([(X2 + 9.0, 34.5), (132.0, 34.5), (145.5, 44.0)], 2.0))
    for s in shapes:
        c.fill(s, with_alpha(P.ACCENT, 0.14))
    glow(c, Union(*(lines + extra)), with_alpha(P.ACCENT, 0.85), 3.5)
    c.fill(Union(*(lines + extra)), P.ACCENT)
    c.fill(Union(*[Outline(s, 0.8) for s in shapes]), with_alpha(rgb(0xD8EBFF), 0.9))
    return c


# ---------------------------------------------------------------- input selector callout

def input_selector():
    c = Canvas(64, 64)
    disc = Circle(32.0, 31.5, 28.5)
    soft_shadow(c, disc, 0.45, 3.0, 0, 1.5)
    c.fill(Grow(disc, 1.5), rgb(0x9AA0A8))
    c.fill(disc, rgb(0x0C0D0F))
    c.fill(Grow(disc, -1.0), rgrad(26, 20, 40, [(0, rgb(0x3A3E45)), (1, rgb(0x16181B))]))
    c.fill(Clip(Outline(Grow(disc, 0.8), 0.8), Box(0, 0, 64, 20)), with_alpha(P.WHITE, 0.35))
    # The switch: a slot with its lever up at USB.
    c.fill(Box(12.0, 12.0, 24.0, 51.0, 4.0), rgb(0x101114))
    fader_slot(c, 16.5, 15.0, 19.5, 48.0)
    fader_cap(c, 18.0, 19.5, 10.0, 8.0, False)
    rows = (("USB", 16, P.ACCENT_LIGHT), ("PHONO", 29, rgb(0xA3A9B1)), ("CD", 42, rgb(0xA3A9B1)))
    for text, y, col in rows:
        pixel_text(c, text, 27, y, col)
    # The chosen position lit.
    glow(c, Circle(8.5, 19.5, 1.6), with_alpha(P.ACCENT, 0.9), 2.5)
    c.fill(Circle(8.5, 19.5, 1.4), P.ACCENT)
    for y in (32.5, 45.5):
        c.fill(Circle(8.5, y, 1.0), rgb(0x5D636B))
    return c


# ---------------------------------------------------------------- computer

def _lcg(seed):
    state = [seed]

    def nxt():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x7FFFFFFF
    return nxt


def pc():
    c = Canvas(160, 164)
    # Floor shadow.
    soft_shadow(c, Box(8, 92, 152, 97, 2), 0.35, 4.0)
    lid = Box(10, 5, 150, 85, 6)
    c.fill(lid, rgb(0x8E939B))
    c.fill(Grow(lid, -1.0), rgb(0x121316))
    scr = (17.0, 12.0, 143.0, 79.0)
    c.fill(Box(*scr), rgb(0x0A0B0D))
    c.fill(Circle(80.0, 8.6, 0.9), rgb(0x2E3238))
    # The DJ software: a top bar, two waveform lanes, two decks, a small mixer.
    c.fill(Box(17, 12, 143, 17), rgb(0x1C1F24))
    for i, x in enumerate((20.0, 24.0, 28.0)):
        c.fill(Box(x, 13.5, x + 2.5, 15.5, 0.8), P.ACCENT if i == 0 else rgb(0x4A4F56))
    c.fill(Box(122, 13.5, 140, 15.5, 0.8), rgb(0x2E3238))
    rnd = _lcg(7)
    for lane, (y0, col) in enumerate(((19.0, P.ACCENT), (28.5, P.ORANGE))):
        c.fill(Box(18, y0, 142, y0 + 8.0), rgb(0x121419))
        mid = y0 + 4.0
        x = 19.0
        while x < 141.0:
            h = 0.6 + rnd() * 3.2
            c.fill(Box(x, mid - h, x + 1.0, mid + h), with_alpha(col, 0.55 + rnd() * 0.45))
            x += 1.5
    c.fill(Box(80, 18.5, 81, 37.5), rgb(0xF2F4F7))
    for x, col, a1 in ((37.0, P.ACCENT, 250.0), (123.0, P.ORANGE, 40.0)):
        y = 56.5
        c.fill(Circle(x, y, 15.0), rgb(0x16181C))
        c.fill(Ring(x, y, 13.0, 2.0), rgb(0x2C3036))
        c.fill(Arc(x, y, 13.0, 2.2, 270.0, a1 if a1 > 270 else a1 + 360.0), col)
        c.fill(Circle(x, y, 8.5), rgrad(x - 2, y - 2, 9, [(0, rgb(0x2E3238)), (1, rgb(0x17191D))]))
        c.fill(Circle(x, y, 1.6), rgb(0xC8CDD3))
    for x in (66.0, 94.0):
        c.fill(Box(x - 0.8, 44, x + 0.8, 70), rgb(0x2C3036))
    c.fill(Box(62.5, 58, 69.5, 61, 0.8), P.ACCENT)
    c.fill(Box(90.5, 52, 97.5, 55, 0.8), P.ORANGE)
    for y in (44.5, 51.0):
        c.fill(Circle(80.0, y + 1, 2.2), rgb(0x3A3F46))
    c.fill(Box(70, 73, 90, 74.5, 0.7), rgb(0x2C3036))
    c.fill(Box(78, 71.5, 82, 76, 0.7), rgb(0xBFC4CA))
    # Screen glass: a faint sheen.
    c.fill(Box(*scr), lgrad(17, 12, 80, 79, [(0, with_alpha(P.WHITE, 0.07)), (0.5, with_alpha(P.WHITE, 0.0))]))
    # The base, seen edge on, with its USB port on the right.
    base = Poly([(3.0, 85.0), (157.0, 85.0), (151.0, 94.0), (9.0, 94.0)])
    c.fill(base, vgrad(85, 94, [(0, rgb(0xD6DADF)), (0.35, rgb(0xB4B9BF)), (1, rgb(0x7F858D))]))
    c.fill(Box(3, 85, 157, 86), with_alpha(P.WHITE, 0.6))
    c.fill(Box(64, 85, 96, 87.5, 1.0), rgb(0x8A9097))
    c.fill(Box(150.0, 88.0, 154.5, 90.5, 0.6), rgb(0x23262A))
    return c


# ---------------------------------------------------------------- cable

PLATE = (38.0, 74.0, 152.0, 104.0)
CABLE_Y = 89.0


def connect(direction):
    """The USB cable from the computer's port to the mixer, behind the plate
    that holds the caution mark (24 x 24 at 42, 77) and the connection label
    (82 x 14 at 66, 81). Chevrons on the cable show which way the audio goes."""
    c = Canvas(203, 164)
    y = CABLE_Y
    soft_shadow(c, Box(10, y - 2.5, 195, y + 4.5, 3), 0.25, 2.5)
    c.fill(Box(0, y - 3.0, 203, y + 3.0, 3.0), rgb(0x1C1E22))
    c.fill(Box(0, y - 2.0, 203, y - 1.0), with_alpha(P.WHITE, 0.16))
    # Plugs: the computer's end and the mixer's end.
    for x0, x1, boot0, boot1 in ((14.0, 24.0, 24.0, 31.0), (176.0, 188.0, 168.0, 176.0)):
        c.fill(Box(boot0, y - 4.0, boot1, y + 4.0, 1.5), vgrad(y - 4, y + 4, [(0, rgb(0x41454B)), (1, rgb(0x1E2024))]))
        c.fill(Box(x0, y - 3.5, x1, y + 3.5, 0.8), vgrad(y - 3.5, y + 3.5, [(0, rgb(0xE6E9ED)), (1, rgb(0x8C9198))]))
    sign = 1.0 if direction == "in" else -1.0
    for xc in (34.5, 157.5, 162.5):
        pts = [(xc - 1.2 * sign, y - 2.2), (xc + 1.2 * sign, y), (xc - 1.2 * sign, y + 2.2)]
        c.fill(polyline(pts, 1.1), rgb(0xB8BDC4))
    # The plate: flat 0xD0D0D0 inside, so the label picture sits on it unseen.
    plate = Box(*PLATE, 6.0)
    soft_shadow(c, plate, 0.28, 3.0, 0, 1.5)
    c.fill(Grow(plate, 1.0), rgb(0xA4A9AF))
    c.fill(plate, P.PLATE)
    return c


# ---------------------------------------------------------------- routes

def _route_colour(lit):
    return P.ACCENT if lit else P.ROUTE_GREY


def _line(c, x0, x1, yc, col, lit):
    """A 2-pixel horizontal route at rows yc - 1 and yc."""
    if lit:
        glow(c, Box(x0, yc - 1.0, x1, yc + 1.0), with_alpha(P.ACCENT, 0.45), 2.5)
    c.fill(Box(x0, yc - 1.0, x1, yc + 1.0), col)


def _head(c, tip_x, yc, direction, col):
    """An arrowhead whose tip is at tip_x, pointing right (1) or left (-1)."""
    d = direction
    c.fill(Poly([(tip_x, yc), (tip_x - 6.5 * d, yc - 4.0), (tip_x - 6.5 * d, yc + 4.0)]), col)


def _dot(c, x, yc, col):
    c.fill(Circle(x, yc, 2.6), col)
    c.fill(Circle(x, yc, 1.1), P.PAGE)


BUS = (92.0, 4.0, 100.0, 124.0)   # in route_PC coordinates (page x 186 to 194)


def route_pc(direction):
    """The software's four channels (rows 14, 46, 78, 110) and its audio engine,
    a bar the USB pairs leave from or arrive at."""
    c = Canvas(116, 144)
    col = P.ROUTE_GREY
    for i in range(4):
        yc = 14.0 + 32.0 * i
        if direction == "in":
            _dot(c, 4.0, yc, col)
            _line(c, 6.5, BUS[0] - 5.0, yc, col, False)
            _head(c, BUS[0] - 1.0, yc, 1, col)
        else:
            _line(c, 8.0, BUS[0], yc, col, False)
            _head(c, 2.0, yc, -1, col)
    c.fill(Box(*BUS, 3.0), rgb(0x8B9096))
    c.fill(Box(BUS[0] + 1, BUS[1] + 1, BUS[2] - 1, BUS[3] - 1, 2.0),
           vgrad(BUS[1], BUS[3], [(0, rgb(0xC5C9CE)), (1, rgb(0xA9AEB4))]))
    return c


def route_ai(direction, lit):
    """From the engine bar (page x 194, here 12) to the USB pair labels (page x
    325, here 143), rows 30, 62, 94."""
    c = Canvas(160, 126)
    col = _route_colour(lit)
    for i in range(3):
        yc = 30.0 + 32.0 * i
        if direction == "in":
            _line(c, 12.0, 135.0, yc, col, lit)
            _head(c, 141.5, yc, 1, col)
        else:
            _line(c, 18.0, 141.0, yc, col, lit)
            _head(c, 12.5, yc, -1, col)
    return c


def route_mixer(direction, lit):
    """in: 40 x 20 from the USB label to the mixer channel caption; out: 26 x 20
    from the pull-down to the USB label. Row 9."""
    col = _route_colour(lit)
    if direction == "in":
        c = Canvas(40, 20)
        _line(c, 1.0, 33.0, 9.0, col, lit)
        _head(c, 39.0, 9.0, 1, col)
    else:
        c = Canvas(26, 20)
        _line(c, 7.0, 25.0, 9.0, col, lit)
        _head(c, 1.0, 9.0, -1, col)
    return c


# ---------------------------------------------------------------- centre line

def centerline():
    """The divide between the computer's side and the mixer's, page x 296 to
    298 from y 85 down; it leaves a gap for the connection plate."""
    c = Canvas(3, 441)
    plate_top = 92 + PLATE[1] - 85 - 6      # plate rows in page y, with room for its shadow
    plate_bottom = 92 + PLATE[3] - 85 + 6
    col = rgb(0xA9AEB4)
    for y in range(441):
        yc = y + 0.5
        f = min(1.0, yc / 24.0, (441.0 - yc) / 40.0)
        # Fade out over 6 rows on both sides of the gap.
        f = min(f, max(0.0, (plate_top - yc) / 6.0, (yc - plate_bottom) / 6.0))
        if f <= 0:
            continue
        for x, a in ((0, 0.22), (1, 1.0), (2, 0.22)):
            i = y * 3 + x
            al = a * f
            c.r[i], c.g[i], c.b[i], c.a[i] = col[0] * al, col[1] * al, col[2] * al, al
    return c
