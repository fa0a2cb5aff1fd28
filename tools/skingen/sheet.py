"""The review sheet: the pieces put together the way the programs draw them,
then every image at 1:1 and 4:1 on the colour it is drawn on."""

from glyphs import pixel_text_cells, pixel_text_width
import pngio


class Image8:
    """An opaque 8-bit RGB picture to compose on."""

    def __init__(self, w, h, color):
        self.w, self.h = w, h
        self.px = bytearray(bytes(color) * (w * h))

    def rect(self, x, y, w, h, color):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        line = bytes(color) * (x1 - x0)
        for yy in range(y0, y1):
            o = (yy * self.w + x0) * 3
            self.px[o:o + len(line)] = line

    def frame(self, x, y, w, h, color):
        self.rect(x, y, w, 1, color)
        self.rect(x, y + h - 1, w, 1, color)
        self.rect(x, y, 1, h, color)
        self.rect(x + w - 1, y, 1, h, color)

    def blend(self, x, y, r, g, b, a):
        if 0 <= x < self.w and 0 <= y < self.h and a:
            o = (y * self.w + x) * 3
            p = self.px
            if a == 255:
                p[o], p[o + 1], p[o + 2] = r, g, b
            else:
                # Straight alpha over opaque, rounded like an 8-bit renderer.
                p[o] = (r * a + p[o] * (255 - a) + 127) // 255
                p[o + 1] = (g * a + p[o + 1] * (255 - a) + 127) // 255
                p[o + 2] = (b * a + p[o + 2] * (255 - a) + 127) // 255

    def image(self, img, x, y, scale=1, opacity=1.0, src=None, dst_w=None, dst_h=None):
        """Composites an image (see Picture). With src = (sx, sy, sw, sh) and a
        destination size, the source rectangle is stretched, nearest pixel
        (good enough for 1-pixel-wide middle pieces)."""
        if src is None:
            src = (0, 0, img.w, img.h)
        sx, sy, sw, sh = src
        dw = dst_w if dst_w is not None else sw * scale
        dh = dst_h if dst_h is not None else sh * scale
        for ty in range(dh):
            py = sy + (ty * sh) // dh
            for tx in range(dw):
                px = sx + (tx * sw) // dw
                r, g, b, a = img.at(px, py)
                if opacity != 1.0:
                    a = int(a * opacity + 0.5)
                self.blend(x + tx, y + ty, r, g, b, a)

    def text(self, x, y, text, color, scale=1):
        for (cx, cy, w, h) in pixel_text_cells(text, scale):
            self.rect(x + cx, y + cy, w, h, color)

    def png(self):
        rows = [bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h)]
        return pngio.png_bytes(self.w, self.h, rows, False, fast=True)


class Picture:
    """A generated image as 8-bit straight RGBA, the same bytes as its PNG."""

    def __init__(self, name, w, h, alpha, rows):
        self.name, self.w, self.h, self.alpha = name, w, h, alpha
        self.rows = rows

    def at(self, x, y):
        row = self.rows[y]
        if self.alpha:
            return tuple(row[4 * x:4 * x + 4])
        return tuple(row[3 * x:3 * x + 3]) + (255,)


BLACK = (0, 0, 0)
PAGE = (0xE8, 0xE8, 0xE8)
BOX = (0xF8, 0xF8, 0xF8)
INK = (0x10, 0x10, 0x10)
SHEET = (0x1B, 0x1D, 0x21)
CARD = (0x26, 0x29, 0x2E)
LABEL = (0xD8, 0xDC, 0xE2)
DIM = (0x8A, 0x90, 0x99)
BLUE = (0x2E, 0x8B, 0xFF)


def _three_slice(img, pic, left, mid, right, x, y, width):
    img.image(pic[left], x, y)
    img.image(pic[mid], x + pic[left].w, y, src=(0, 0, 1, pic[mid].h), dst_w=width, dst_h=pic[mid].h)
    img.image(pic[right], x + pic[left].w + width, y)


def nine_slice(img, pic, left, top, right, bottom, with_top=True):
    p = lambda n: pic["PLDWN_SHADOW_" + n]
    img.image(p("LU"), left, top - 8)
    if with_top:
        img.image(p("CU"), left + 28, top - 6, src=(0, 0, 1, 25), dst_w=right - left - 56, dst_h=25)
    img.image(p("RU"), right - 28, top - 8)
    h = bottom - top - 45
    if h > 0:
        img.image(p("LC"), left, top + 17, src=(0, 0, 28, 1), dst_w=28, dst_h=h)
        img.image(p("RC"), right - 28, top + 17, src=(0, 0, 28, 1), dst_w=28, dst_h=h)
    img.image(p("LD"), left, bottom - 28)
    img.image(p("CD"), left + 28, bottom - 28, src=(0, 0, 1, 28), dst_w=right - left - 56, dst_h=28)
    img.image(p("RD"), right - 28, bottom - 28)


def header(img, pic, x, y, captions, current):
    """The header band and tab strip of the main window, as the painter draws
    it, with the captions stood in by the pixel font."""
    img.rect(x, y, 595, 85, BLACK)
    img.rect(x, y + 85, 595, 20, PAGE)
    img.image(pic["logo"], x, y)
    n = len(captions)
    ty = y + 59
    img.image(pic["tab_L-end_on" if current == 0 else "tab_L-end_off"], x + 7, ty)
    for k in range(n):
        mid = pic["tab_C_on" if k == current else "tab_C_off"]
        img.image(mid, x + 29 + 112 * k, ty, src=(0, 0, 1, 26), dst_w=90, dst_h=26)
        if k < n - 1:
            name = "tab_L_on" if k + 1 == current else ("tab_R_on" if k == current else "tab_R_off")
            img.image(pic[name], x + 119 + 112 * k, ty)
    img.image(pic["tab_R-end_on" if current == n - 1 else "tab_R-end_off"], x + 7 + 112 * n, ty)
    for k, cap in enumerate(captions):
        w = pixel_text_width(cap)
        img.text(x + 29 + 112 * k + (90 - w) // 2, y + 67, cap, BLACK)


def asio_page(img, pic, x, y, veiled):
    header(img, pic, x, y, ["ASIO", "ABOUT"], 0)
    img.rect(x, y + 85, 595, 441, PAGE)
    img.frame(x + 38, y + 277, 519, 160, BLACK)
    img.text(x + 87, y + 316, "BUFFER SIZE", INK)
    img.text(x + 170, y + 333, "256 SAMPLE", INK)
    img.text(x + 87, y + 358, "LATENCY", INK)
    img.text(x + 170, y + 375, "5.8MSEC", INK)
    img.text(x + 316, y + 304, "64", INK)
    img.text(x + 485, y + 304, "1920", INK)
    img.image(pic["L_LINE"], x + 86, y + 325)
    img.image(pic["L_LINE"], x + 86, y + 367)
    img.image(pic["SLIDER_BASE"], x + 321, y + 314)
    img.image(pic["SLIDER_KNOB"], x + 6 * 4 + 312, y + 324)
    _three_slice(img, pic, "BUTTON_NORMAL_L", "BUTTON_NORMAL_C", "BUTTON_NORMAL_R", x + 206, y + 398, 143)
    w = pixel_text_width("STANDARD SETTING")
    img.text(x + 226 + (143 - w) // 2, y + 407, "STANDARD SETTING", PAGE)
    for i, line in enumerate(["SETS THE SIZE OF THE BUFFER WHEN USING ASIO.",
                              "IF YOU MAKE THE BUFFER SMALLER, THEN LATENCY WILL BE SHORTER."]):
        img.text(x + 38, y + 154 + 14 * i, line, (0x50, 0x50, 0x50))
    if veiled:
        for yy in range(y + 85, y + 526):
            for xx in range(x, x + 595):
                img.blend(xx, yy, 0xE8, 0xE8, 0xE8, 0xCC)
        nine_slice(img, pic, x + 88, y + 144, x + 506, y + 285)
        img.rect(x + 103, y + 145, 388, 120, BOX)
        img.frame(x + 102, y + 144, 390, 122, (0x60, 0x60, 0x60))
        img.text(x + 137, y + 197, "THE DEVICE IS IN USE, SO SETTINGS", (0x50, 0x50, 0x50))
        img.text(x + 137, y + 211, "CANNOT BE MADE.", (0x50, 0x50, 0x50))


def mixer_page(img, pic, x, y, out, frame=None):
    header(img, pic, x, y, ["MIXER INPUT", "MIXER OUTPUT", "ASIO", "MIDI", "ABOUT"], 1 if out else 0)
    img.rect(x, y + 85, 595, 441, PAGE)
    grey = (0x80, 0x80, 0x80)
    for i, t in enumerate(["CH A :", "CH B :", "CH C :", "CH D :"]):
        img.text(x + 54, y + 287 + 32 * i, t, grey)
    for i, t in enumerate(["USB1/2 :", "USB3/4 :", "USB5/6 :"]):
        img.text(x + 326, y + 303 + 32 * i, t, INK)
    cap = (0x48, 0x48, 0x48)
    img.text(x + 48, y + 261, "DJ/PRODUCTION SOFTWARE AUDIO " + ("INPUT" if out else "OUTPUT"), cap)
    img.text(x + 397, y + 261, "MIXER AUDIO " + ("OUTPUT" if out else "INPUT"), cap)
    d = "out" if out else "in"
    img.image(pic["connect_" + d], x + 196, y + 92)
    img.rect(x + 262, y + 173, 82, 14, (0xD0, 0xD0, 0xD0))
    img.text(x + 263, y + 176, "NOT CONNECTED", (0xFF, 0, 0))
    img.image(pic["caution"], x + 238, y + 169)
    img.image(pic["pc"], x + 57, y + 92)
    if not out:
        img.image(pic["INPUTSELECTOR"], x + 519, y + 112)
    img.image(pic["mixer"], x + 378, y + 92)
    if frame:
        img.image(pic[frame], x + 378, y + 92)
    img.image(pic["centerline"], x + 296, y + 85)
    img.image(pic["route_PC_%s_gray" % d], x + 94, y + 277)
    img.image(pic["route_AI_%s_blue" % d], x + 182, y + 277)
    for i in range(3):
        lit = i != 1
        yy = y + 298 + 32 * i
        if out:
            img.image(pic["route_MIXER_out_" + ("blue" if lit else "gray")], x + 376, yy)
            img.frame(x + 402, yy, 168, 20, BLACK)
            img.rect(x + 403, yy + 1, 151, 18, (0xD3, 0xD3, 0xD3))
            img.text(x + 409, yy + 7, ["CH1 TIMECODE", "CH2 TIMECODE", "MASTER"][i], INK)
            img.image(pic["pulldown_arrow"], x + 554, yy)
        else:
            img.image(pic["route_MIXER_in_" + ("blue" if lit else "gray")], x + 376, yy)
            img.text(x + 419, yy + 5, "CH%d :" % (i + 1), INK)
            img.text(x + 455, yy + 5, ["USB", "PHONO", "MASTER"][i], INK)
    if out:
        img.text(x + 397, y + 416, "USB OUTPUT LEVEL", cap)
        img.frame(x + 402, y + 439, 168, 20, BLACK)
        img.rect(x + 403, y + 440, 151, 18, (0xD3, 0xD3, 0xD3))
        img.text(x + 409, y + 446, "+6DB", INK)
        img.image(pic["pulldown_arrow"], x + 554, y + 439)


def caution_box(img, pic, x, y):
    """The MIXER OUTPUT page's caution box after a choice the mixer warns about."""
    nine_slice(img, pic, x + 88, y + 144, x + 506, y + 275)
    img.rect(x + 103, y + 145, 388, 110, BOX)
    img.frame(x + 102, y + 144, 390, 112, (0x60, 0x60, 0x60))
    for i, line in enumerate(["TO SEND THE MIXER'S SIGNAL OVER USB,", "SET THE CHANNEL'S INPUT SELECTOR",
                              "ON THE MIXER TO USB."]):
        img.text(x + 200, y + 174 + 14 * i, line, (0x50, 0x50, 0x50))
    img.image(pic["INPUTSELECTOR"], x + 116, y + 157)


def about_page(img, pic, x, y):
    header(img, pic, x, y, ["ASIO", "ABOUT"], 1)
    img.rect(x, y + 85, 595, 441, PAGE)
    img.image(pic["tool-icon"], x + 38, y + 115)
    img.text(x + 98, y + 136, "TKV-LUMI SETTING UTILITY", INK)
    img.text(x + 36, y + 239, "VERSION", INK)
    img.text(x + 168, y + 239, ": 1.210", INK)
    img.rect(x + 38, y + 253, 518, 1, BLACK)
    img.text(x + 200, y + 496, "(C) 2026 CORVANE INC.", INK)


def pulldown_list(img, pic, x, y, rows, current, hover):
    """A send-pair list (body 187 wide) with its top-left body corner at (x, y)."""
    W, H = 187 + 28, 18 * len(rows) + 31
    wx = x - 14
    img.rect(wx, y, W, H, PAGE)
    nine_slice(img, pic, wx, y, wx + W, y + H, with_top=False)
    bw, bh = W - 28, H - 19
    img.rect(x, y, bw, bh, PAGE)
    img.frame(x, y, bw, bh, (0x60, 0x60, 0x60))
    for r, t in enumerate(rows):
        if r == hover:
            img.rect(x + 1, y + 6 + 18 * r, bw - 2, 18, (0x0A, 0x0A, 0x0A))
        img.text(x + 22, y + 11 + 18 * r, t, (0xFF, 0xFF, 0xFF) if r == hover else INK)
    img.image(pic["pldwn_check_focus" if current == hover else "pldwn_check_normal"], x + 1, y + 6 + 18 * current)


def landing(name):
    if name == "logo" or name.startswith("tab_"):
        return BLACK
    if name == "caution":
        return (0xD0, 0xD0, 0xD0)
    if name == "pldwn_check_focus":
        return (0x0A, 0x0A, 0x0A)
    return PAGE


SECTIONS = [
    ("HEADER AND TAB STRIP", lambda n: n == "logo" or n.startswith("tab_")),
    ("ASIO PAGE", lambda n: n in ("L_LINE", "SLIDER_BASE", "SLIDER_KNOB") or n.startswith("BUTTON_")),
    ("SHADOW FRAME (9-SLICE)", lambda n: n.startswith("PLDWN_SHADOW_")),
    ("ABOUT PAGE AND PULL-DOWN LISTS", lambda n: n in ("tool-icon", "pulldown_arrow", "pldwn_check_normal",
                                                    "pldwn_check_focus")),
    ("MIXER PAGES: PICTURES", lambda n: n in ("mixer", "pc", "centerline", "INPUTSELECTOR", "connect_in",
                                              "connect_out", "caution")),
    ("MIXER PAGES: ROUTES", lambda n: n.startswith("route_")),
    ("MIXER OUTPUT: ROUTE FRAMES", lambda n: n.startswith("frame_")),
]


# Tall hairlines show a band of their rows at 4:1 (the full height at 1:1).
ZOOM_ROWS = {"centerline": (60, 140)}


def _zoom_rows(name, h):
    return ZOOM_ROWS.get(name, (0, h))


def _card_size(w, h, name):
    z0, z1 = _zoom_rows(name, h)
    cw = max(5 * w + 44, pixel_text_width(name.upper(), 2) + 24, 220)
    return cw, max(4 * (z1 - z0), h) + 74


def _layout(catalogue, width):
    """Cards flowed into rows, a new row at each section."""
    placed = []
    y = 0
    for title, member in SECTIONS:
        y += 36
        placed.append(("title", title, 0, y - 26))
        x, row_h = 0, 0
        for name, w, h, alpha, builds in catalogue:
            if not member(name):
                continue
            cw, ch = _card_size(w, h, name)
            if x and x + cw > width:
                y += row_h + 12
                x, row_h = 0, 0
            placed.append(("card", (name, w, h, alpha, builds, cw), x, y))
            x += cw + 12
            row_h = max(row_h, ch)
        y += row_h + 24
    return placed, y


def build(pics, catalogue):
    """pics: name -> Picture; catalogue: (name, w, h, alpha, builds) rows."""
    width = 2580
    margin = 24
    placed, cards_h = _layout(catalogue, width - 2 * margin)
    top = 96 + 2 * (526 + 48) + 24
    height = top + cards_h + 24
    img = Image8(width, height, SHEET)
    img.rect(0, 0, width, 72, BLACK)
    img.rect(0, 72, width, 2, BLUE)
    img.image(pics["logo"], 24, 21)
    img.text(200, 26, "SKIN IMAGES   REVIEW SHEET", LABEL, 3)
    note = "60 IMAGES: 31 IN BOTH PROGRAMS, 29 IN BRX-S4 ONLY"
    img.text(width - pixel_text_width(note, 2) - 24, 32, note, DIM, 2)
    # Assembled: the pages as the painters lay the pieces out, the texts stood
    # in by pixel letters.
    y = 96
    img.text(24, y - 14, "ASSEMBLED AT 1:1 AS THE PAGES DRAW THEM (TEXTS STOOD IN BY PIXEL LETTERS)", DIM, 1)
    x = 24
    asio_page(img, pics, x, y, False)
    asio_page(img, pics, x + 595 + 40, y, True)
    mixer_page(img, pics, x + 2 * (595 + 40), y, False, "frame_inputselector")
    mixer_page(img, pics, x + 3 * (595 + 40), y, True, None)
    caution_box(img, pics, x + 3 * (595 + 40), y)
    y2 = y + 526 + 48
    mixer_page(img, pics, x, y2, True, None)
    pulldown_list(img, pics, x + 402, y2 + 318, ["CH1 TIMECODE", "CH1 POST FADER"], 0, 0)
    # The mixer with each frame.
    fx = x + 595 + 40
    names = ["frame_TC1", "frame_TC2", "frame_inputselector", "frame_MASTER", "frame_TMIC",
             "frame_CH1FD", "frame_CH2FD", "frame_CFA", "frame_CFB"]
    for i, n in enumerate(names):
        cx = fx + (i % 5) * 236
        cy = y2 + (i // 5) * 264
        img.rect(cx, cy, 224, 250, PAGE)
        if n == "frame_inputselector":
            img.image(pics["INPUTSELECTOR"], cx + 8 + 141, cy + 30 + 20)
        img.image(pics["mixer"], cx + 8, cy + 30)
        img.image(pics[n], cx + 8, cy + 30)
        img.text(cx + 8, cy + 10, n.upper(), INK, 1)
    about_page(img, pics, fx + 5 * 236 + 24, y2)
    # Button states.
    bx = fx + 4 * 236
    by = y2 + 264
    img.rect(bx, by, 224, 250, PAGE)
    for i, (st, fg) in enumerate((("NORMAL", PAGE), ("OVER", PAGE), ("ON", INK))):
        _three_slice(img, pics, "BUTTON_%s_L" % st, "BUTTON_%s_C" % st, "BUTTON_%s_R" % st,
                     bx + 20, by + 40 + 44 * i, 143)
        w = pixel_text_width("STANDARD SETTING")
        img.text(bx + 40 + (143 - w) // 2, by + 49 + 44 * i, "STANDARD SETTING", fg)
        img.text(bx + 20, by + 30 + 44 * i, {"NORMAL": "NORMAL", "OVER": "HOVER", "ON": "PRESSED"}[st],
                 (0x60, 0x60, 0x60), 1)
    img.text(bx + 8, by + 10, "BUTTON STATES", INK, 1)

    # Every image, by the part of the program that draws it.
    img.text(24, top - 16, "EVERY IMAGE AT 1:1 AND 4:1 ON THE COLOUR IT IS DRAWN ON", DIM, 1)
    row_bottom = {}
    for kind, what, px, py in placed:
        if kind == "card":
            name, w, h, alpha, builds, cw = what
            row_bottom[py] = max(row_bottom.get(py, 0), _card_size(w, h, name)[1])
    for kind, what, px, py in placed:
        x, y = margin + px, top + py
        if kind == "title":
            img.text(x, y, what, BLUE, 2)
            img.rect(x, y + 18, width - 2 * margin, 1, (0x3A, 0x3E, 0x45))
            continue
        name, w, h, alpha, builds, cw = what
        rh = row_bottom[py]
        img.rect(x, y, cw, rh, CARD)
        img.text(x + 12, y + 12, name.upper(), LABEL, 2)
        info = "%d x %d  %s  %s" % (w, h, "RGBA" if alpha else "RGB", "BOTH" if builds == "both" else "BRX-S4")
        img.text(x + 12, y + 34, info, DIM, 1)
        bg = landing(name)
        img.rect(x + 12, y + 52, w + 8, h + 8, bg)
        img.image(pics[name], x + 16, y + 56)
        z0, z1 = _zoom_rows(name, h)
        img.rect(x + 28 + w, y + 52, 4 * w + 8, 4 * (z1 - z0) + 8, bg)
        img.image(pics[name], x + 32 + w, y + 56, src=(0, z0, w, z1 - z0), dst_w=4 * w, dst_h=4 * (z1 - z0))
        if (z0, z1) != (0, h):
            img.text(x + 44 + 5 * w, y + 56, "4:1 ROWS %d-%d" % (z0, z1 - 1), DIM, 1)
    return img
