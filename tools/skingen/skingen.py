#!/usr/bin/env python3
"""Draws the skin of both settings utilities: every image the programs load,
the program icon, the review sheet, and the resource scripts that list the
images. Python 3 standard library only; the same output on every run.

  tools/skingen/skingen.py           write everything into the repository
  tools/skingen/skingen.py --check   compare with what is committed; exit 1
                                     when anything differs
"""

import argparse
import os
import sys
import tempfile
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import pngio  # noqa: E402
import sheet  # noqa: E402
import skin_frame  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def render(index):
    name, w, h, alpha, builds, make = catalogue.IMAGES[index]
    c = make()
    if (c.w, c.h) != (w, h):
        raise SystemExit("%s: drawn %d x %d, expected %d x %d" % (name, c.w, c.h, w, h))
    if not alpha and c.min_alpha() < 1.0 - 1e-9:
        raise SystemExit("%s: an opaque image has transparent pixels" % name)
    return c.pixels(alpha)


def render_icon(size):
    return skin_frame.icon(size).pixels(True)


def rc_lines(rows, title):
    out = ["// " + title, "// Written by tools/skingen/skingen.py; edit the generator, not this file.",
           "", "LANGUAGE 0x11, 0x01", ""]
    width = max(len(r[0]) for r in rows) + 3
    for name, w, h, alpha, builds, _ in rows:
        out.append(name.upper().ljust(width) + 'IMAGE "images/%s.png"' % name)
    return "\n".join(out) + "\n"


def generate(root):
    """Writes every output below `root` (a repository tree); returns the list
    of files written, relative to root."""
    with Pool() as pool:
        images = pool.map(render, range(len(catalogue.IMAGES)))
        icons = pool.map(render_icon, catalogue.ICON_SIZES)
    written = []

    def put(rel, data):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        mode = "wb" if isinstance(data, bytes) else "w"
        with open(path, mode) as f:
            f.write(data)
        written.append(rel)

    pics = {}
    for (name, w, h, alpha, builds, _), rows in zip(catalogue.IMAGES, images):
        put("resources/images/%s.png" % name, pngio.png_bytes(w, h, rows, alpha))
        pics[name] = sheet.Picture(name, w, h, alpha, rows)
    put("resources/common/app.ico", pngio.ico_bytes(list(zip(catalogue.ICON_SIZES, icons))))
    both = [r for r in catalogue.IMAGES if r[4] == catalogue.BOTH]
    mixer = [r for r in catalogue.IMAGES if r[4] == catalogue.MIXER]
    put("resources/common/images.rc", rc_lines(both, "Skin images of both programs."))
    put("resources/brx-s4/images_mixer.rc", rc_lines(mixer, "Skin images of the mixer build's own pages."))
    rows = [(n, w, h, a, b) for n, w, h, a, b, _ in catalogue.IMAGES]
    put("resources/images/contact-sheet.png", sheet.build(pics, rows).png())
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files")
    ap.add_argument("--root", default=ROOT, help="repository root to write into")
    args = ap.parse_args()
    if not args.check:
        for rel in generate(args.root):
            print(rel)
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        differ = []
        for rel in generate(tmp):
            with open(os.path.join(tmp, rel), "rb") as f:
                new = f.read()
            try:
                with open(os.path.join(args.root, rel), "rb") as f:
                    old = f.read()
            except OSError:
                old = None
            if new != old:
                differ.append(rel)
        for rel in differ:
            print("differs: " + rel)
        if differ:
            import zlib
            print("(zlib %s)" % zlib.ZLIB_RUNTIME_VERSION)
            return 1
        print("all generated files match")
        return 0


if __name__ == "__main__":
    sys.exit(main())
