#!/usr/bin/env python3
"""Draws the OSD's artwork: images/1920/ and, at twice the size, images/4k/, and icon/QmHarbexOSD.ico.

Every shape is a signed distance function in the 1920 layout's pixels, so one description gives
both sizes and the edges come out anti-aliased at either. Only the standard library is used; the
JPEG background is encoded by ImageMagick (/usr/bin/convert) from the drawn pixels.

    python3 assets/draw.py          # writes the files next to this script
    python3 assets/draw.py --preview DIR   # also composes the panel with each icon, both sizes

The output is committed; the build only copies it.
"""
import math
import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = pathlib.Path(__file__).resolve().parent
CONVERT = "/usr/bin/convert"

PANEL_W, PANEL_H = 440, 320
BUTTON = 34
RADIO = 16
LOW_ICON_H = 140   # icons placed at Top 175
HIGH_ICON_H = 200  # icons placed at Top 114

WHITE = (1.0, 1.0, 1.0)
ACCENT = (0x4A / 255, 0xA8 / 255, 0xFF / 255)
ACCENT_LIGHT = (0x8C / 255, 0xCA / 255, 0xFF / 255)
GREEN = (0x35 / 255, 0xC4 / 255, 0x6F / 255)
RED = (0xF0 / 255, 0x52 / 255, 0x4C / 255)
RED_DARK = (0xA8 / 255, 0x32 / 255, 0x2D / 255)


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255 for i in (0, 2, 4))


# ---- Shapes: each returns (distance function, bounding box) in layout pixels ----------------

def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hw, abs(y - cy) - hh
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d, (x0, y0, x1, y1)


def polyline(points, width):
    """Round-capped strokes along the points."""
    half = width / 2
    pieces = list(zip(points, points[1:]))

    def d(x, y):
        best = float("inf")
        for (ax, ay), (bx, by) in pieces:
            dx, dy = bx - ax, by - ay
            t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
            t = min(max(t, 0.0), 1.0)
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
        return best - half
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return d, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)


def arc(cx, cy, r, start, end, width):
    """A round-capped arc; angles in degrees, clockwise on screen (y grows downwards)."""
    half = width / 2
    a0, a1 = math.radians(start), math.radians(end)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def d(x, y):
        angle = math.atan2(y - cy, x - cx)
        while angle < a0:
            angle += 2 * math.pi
        if angle <= a1:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half
    return d, (cx - r - half, cy - r - half, cx + r + half, cy + r + half)


def polygon(points):
    """Signed distance to a closed polygon (negative inside)."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            t = min(max(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0), 1.0)
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return d, (min(xs), min(ys), max(xs), max(ys))


def outline(shape, width):
    d, (x0, y0, x1, y1) = shape
    half = width / 2
    return (lambda x, y: abs(d(x, y)) - half), (x0 - half, y0 - half, x1 + half, y1 + half)


def ellipse_glow(cx, cy, rx, ry, colour, peak):
    """A soft horizontal glow: a paint function and its box, for Canvas.fill_area."""
    def paint(x, y):
        t = math.hypot((x - cx) / rx, (y - cy) / ry)
        return colour + (peak * (1 - t) ** 2 if t < 1 else 0.0,)
    return paint, (cx - rx, cy - ry, cx + rx, cy + ry)


# ---- Canvas ---------------------------------------------------------------------------------

class Canvas:
    """Premultiplied float pixels; sizes and shapes in layout pixels, drawn at `scale`."""

    def __init__(self, width, height, scale):
        self.scale = scale
        self.w = round(width * scale)
        self.h = round(height * scale)
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.w * self.h)]

    def _pixels(self, box):
        s = self.scale
        x0, y0, x1, y1 = box
        for py in range(max(0, int(y0 * s) - 1), min(self.h, int(math.ceil(y1 * s)) + 2)):
            for px in range(max(0, int(x0 * s) - 1), min(self.w, int(math.ceil(x1 * s)) + 2)):
                yield px, py, (px + 0.5) / s, (py + 0.5) / s

    def _over(self, index, colour, alpha):
        p = self.px[index]
        keep = 1 - alpha
        p[0] = colour[0] * alpha + p[0] * keep
        p[1] = colour[1] * alpha + p[1] * keep
        p[2] = colour[2] * alpha + p[2] * keep
        p[3] = alpha + p[3] * keep

    def fill(self, shape, colour, opacity=1.0):
        d, box = shape
        for px, py, x, y in self._pixels(box):
            cover = min(max(0.5 - d(x, y) * self.scale, 0.0), 1.0)
            if cover > 0:
                self._over(py * self.w + px, colour, cover * opacity)

    def cut(self, shape):
        """Makes the shape transparent again (it keeps what lies outside)."""
        d, box = shape
        for px, py, x, y in self._pixels(box):
            cover = min(max(0.5 - d(x, y) * self.scale, 0.0), 1.0)
            if cover > 0:
                self.px[py * self.w + px] = [c * (1 - cover) for c in self.px[py * self.w + px]]

    def fill_area(self, paint, box=None):
        """paint(x, y) -> (r, g, b, a) straight, over every pixel of the box."""
        for px, py, x, y in self._pixels(box or (0, 0, self.w / self.scale, self.h / self.scale)):
            r, g, b, a = paint(x, y)
            if a > 0:
                self._over(py * self.w + px, (r, g, b), a)

    def straight_rgba(self):
        out = bytearray()
        for r, g, b, a in self.px:
            if a <= 0:
                out += b"\0\0\0\0"
                continue
            out += bytes(min(255, round(c / a * 255)) for c in (r, g, b)) + bytes((round(a * 255),))
        return out

    def write_png(self, path):
        rows = self.straight_rgba()
        stride = self.w * 4
        raw = b"".join(b"\0" + bytes(rows[y * stride:(y + 1) * stride]) for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        path.write_bytes(png)

    def write_jpeg(self, path):
        rgb_bytes = bytearray()
        for r, g, b, a in self.px:
            rgb_bytes += bytes(min(255, round(c * 255)) for c in (r, g, b))  # opaque: no division needed
        with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
            ppm.write(b"P6 %d %d 255\n" % (self.w, self.h) + rgb_bytes)
            ppm.flush()
            subprocess.run([CONVERT, ppm.name, "-strip", "-quality", "92", "-sampling-factor", "1x1",
                            str(path)], check=True)


# ---- The artwork ----------------------------------------------------------------------------

def background(scale):
    c = Canvas(PANEL_W, PANEL_H, scale)
    top, bottom = rgb("262F3B"), rgb("10141A")

    def base(x, y):
        t = y / PANEL_H
        colour = tuple(a + (b - a) * t for a, b in zip(top, bottom))
        # A faint light from the upper left keeps the panel from looking flat.
        light = max(0.0, 1 - math.hypot(x - 70, y + 60) / 330) ** 2 * 0.10
        return tuple(v + (1 - v) * light for v in colour) + (1.0,)
    c.fill_area(base)
    c.fill(rounded_rect(0, 0, PANEL_W, 40, 0), WHITE, 0.035)  # title band

    def rule(x, y):
        fade = max(0.0, 1 - abs(x - PANEL_W / 2) / (PANEL_W / 2)) ** 0.6
        return ACCENT + (0.65 * fade,)
    c.fill_area(rule, (0, 40, PANEL_W, 41))
    c.fill(outline(rounded_rect(0.5, 0.5, PANEL_W - 0.5, PANEL_H - 0.5, 0), 1), rgb("46525F"))
    return c


def close_button(state, scale):
    c = Canvas(BUTTON, BUTTON, scale)
    if state == "hover":
        c.fill(rounded_rect(3, 3, 31, 31, 5), RED, 0.92)
    elif state == "click":
        c.fill(rounded_rect(3, 3, 31, 31, 5), RED_DARK, 0.95)
    glyph = 0.82 if state == "normal" else 1.0
    c.fill(polyline([(12, 12), (22, 22)], 2.0), WHITE, glyph)
    c.fill(polyline([(22, 12), (12, 22)], 2.0), WHITE, glyph)
    return c


def help_button(state, scale):
    c = Canvas(BUTTON, BUTTON, scale)
    if state != "normal":
        c.fill(circle(17, 17, 13), WHITE, 0.16 if state == "hover" else 0.30)
    glyph = 0.82 if state == "normal" else 1.0
    c.fill(outline(circle(17, 17, 8.6), 1.5), WHITE, glyph)
    c.fill(arc(17, 14.6, 2.9, 180, 405, 1.6), WHITE, glyph)
    hook_end = (17 + 2.9 * math.cos(math.radians(45)), 14.6 + 2.9 * math.sin(math.radians(45)))
    c.fill(polyline([hook_end, (17, 18.0), (17, 19.2)], 1.6), WHITE, glyph)
    c.fill(circle(17, 22.0, 1.05), WHITE, glyph)
    return c


def radio_button(state, scale):
    c = Canvas(RADIO, RADIO, scale)
    hovered = state in ("hover", "selected_hover")
    selected = state.startswith("selected")
    c.fill(circle(8, 8, 5.8), (0, 0, 0) if not hovered else WHITE, 0.28 if not hovered else 0.14)
    ring = (ACCENT_LIGHT if hovered else ACCENT) if selected else WHITE
    c.fill(outline(circle(8, 8, 6.3), 1.4), ring, 1.0 if hovered or selected else 0.8)
    if selected:
        c.fill(circle(8, 8, 3.2), ring)
    return c


def stage(c, height, cx=PANEL_W / 2):
    """The soft accent glow every event icon stands on; the background shows through it."""
    paint, box = ellipse_glow(cx, height - 20, 170, 17, ACCENT, 0.30)
    c.fill_area(paint, box)


def no_power_icon(scale):
    c = Canvas(PANEL_W, LOW_ICON_H, scale)
    stage(c, LOW_ICON_H)
    c.fill(polyline([(209, 24), (209, 46)], 6), WHITE, 0.95)
    c.fill(polyline([(231, 24), (231, 46)], 6), WHITE, 0.95)
    c.fill(rounded_rect(194, 46, 246, 86, 10), WHITE, 0.95)
    c.fill(polygon([(206, 85), (234, 85), (228, 98), (212, 98)]), WHITE, 0.95)
    c.fill(polyline([(220, 96), (220, 116)], 5), WHITE, 0.95)
    c.cut(polyline([(174, 112), (266, 20)], 15))  # a gap so the slash stands apart from the plug
    c.fill(polyline([(174, 112), (266, 20)], 7), RED)
    return c


def wifi_icon(scale):
    c = Canvas(PANEL_W, LOW_ICON_H, scale)
    stage(c, LOW_ICON_H)
    cx, cy = 220, 104
    for radius in (24, 44, 64):
        c.fill(arc(cx, cy, radius, 225, 315, 9), WHITE, 0.95)
    c.fill(circle(cx, cy, 7), WHITE, 0.95)
    return c


def lan_icon(scale):
    c = Canvas(PANEL_W, LOW_ICON_H, scale)
    stage(c, LOW_ICON_H)
    c.fill(outline(rounded_rect(182, 30, 258, 106, 12), 5), WHITE, 0.95)
    jack = [(198, 54), (242, 54), (242, 84), (232, 84), (232, 92), (208, 92), (208, 84), (198, 84)]
    c.fill(polygon(jack), WHITE, 0.95)
    for x in (205, 213, 221, 229):
        c.cut(rounded_rect(x, 58, x + 6, 68, 1))  # the contacts
    return c


def notebook_and_dock(c, linked):
    """A notebook cabled to the dock; without a link the cable is broken."""
    c.fill(outline(rounded_rect(100, 52, 196, 112, 6), 5), WHITE, 0.95)
    c.fill(rounded_rect(82, 116, 214, 127, 4), WHITE, 0.95)
    c.fill(outline(rounded_rect(268, 92, 354, 127, 8), 5), WHITE, 0.95)
    c.fill(rounded_rect(283, 105, 299, 114, 1.5), WHITE, 0.95)
    c.fill(rounded_rect(306, 105, 322, 114, 1.5), WHITE, 0.95)
    c.fill(circle(338, 109.5, 3.2), GREEN if linked else RED)
    if linked:
        c.fill(polyline([(214, 122), (236, 122), (246, 109), (266, 109)], 4), WHITE, 0.9)
    else:
        c.fill(polyline([(214, 122), (228, 122)], 4), WHITE, 0.9)
        c.fill(polyline([(254, 109), (266, 109)], 4), WHITE, 0.9)


def connected_icon(scale):
    c = Canvas(PANEL_W, HIGH_ICON_H, scale)
    stage(c, HIGH_ICON_H - 30)
    notebook_and_dock(c, True)
    c.fill(circle(240, 62, 19), GREEN)
    c.fill(polyline([(231, 62), (237.5, 68.5), (250, 56)], 4.2), WHITE)
    return c


def no_link_icon(scale):
    c = Canvas(PANEL_W, HIGH_ICON_H, scale)
    stage(c, HIGH_ICON_H - 30)
    notebook_and_dock(c, False)
    c.fill(circle(240, 62, 19), RED)
    c.fill(polyline([(233, 55), (247, 69)], 4.2), WHITE)
    c.fill(polyline([(247, 55), (233, 69)], 4.2), WHITE)
    return c


def program_icon(size):
    """The exe's icon, designed on a 32-pixel grid."""
    c = Canvas(32, 32, size / 32)
    top, bottom = rgb("3A9BF0"), rgb("1C64B8")

    def body(x, y):
        t = y / 32
        return tuple(a + (b - a) * t for a, b in zip(top, bottom)) + (1.0,)
    shape = rounded_rect(1, 1, 31, 31, 7)
    mask = Canvas(32, 32, size / 32)
    mask.fill(shape, WHITE)
    c.fill_area(body)
    for i, p in enumerate(c.px):  # keep the gradient inside the rounded square only
        c.px[i] = [v * mask.px[i][3] for v in p]
    c.fill(outline(rounded_rect(8, 8, 24, 19, 1.5), 2), WHITE)
    c.fill(rounded_rect(5, 21, 27, 24.5, 1.2), WHITE)
    return c


def write_ico(path, canvases):
    """A .ico of 32-bit BMP images (BGRA bottom-up, then an AND mask)."""
    images = []
    for c in canvases:
        rgba = c.straight_rgba()
        pixels = bytearray()
        for y in reversed(range(c.h)):
            for x in range(c.w):
                r, g, b, a = rgba[(y * c.w + x) * 4:(y * c.w + x) * 4 + 4]
                pixels += bytes((b, g, r, a))
        mask_stride = ((c.w + 31) // 32) * 4
        mask = bytearray()
        for y in reversed(range(c.h)):
            row = bytearray(mask_stride)
            for x in range(c.w):
                if rgba[(y * c.w + x) * 4 + 3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += row
        header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
        images.append((c.w, c.h, header + pixels + mask))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for w, h, data in images:
        out += struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    path.write_bytes(out + b"".join(data for _, _, data in images))


ARTWORK = {
    "close_normal.png": lambda s: close_button("normal", s),
    "close_click.png": lambda s: close_button("click", s),
    "close_hover.png": lambda s: close_button("hover", s),
    "help_normal.png": lambda s: help_button("normal", s),
    "help_click.png": lambda s: help_button("click", s),
    "help_hover.png": lambda s: help_button("hover", s),
    "radio_btn_normal.png": lambda s: radio_button("normal", s),
    "radio_btn_hover.png": lambda s: radio_button("hover", s),
    "radio_btn_selected.png": lambda s: radio_button("selected", s),
    "radio_btn_selected_hover.png": lambda s: radio_button("selected_hover", s),
    "without_power.png": no_power_icon,
    "wifi.png": wifi_icon,
    "lan.png": lan_icon,
    "connect_ok.png": connected_icon,
    "nb_dock_no_link.png": no_link_icon,
}

# Where the program places each picture on the 1920 layout, for the previews.
PLACES = {"close_normal.png": (406, 0), "help_normal.png": (371, 0), "radio_btn_selected.png": (30, 100),
          "radio_btn_normal.png": (100, 100), "without_power.png": (0, 175), "wifi.png": (0, 175),
          "lan.png": (0, 175), "connect_ok.png": (0, 114), "nb_dock_no_link.png": (0, 114)}


def preview(folder, out_dir, scale):
    """One picture per event icon: the panel with the buttons, the radios and that icon."""
    for icon in ("without_power.png", "wifi.png", "lan.png", "connect_ok.png", "nb_dock_no_link.png"):
        args = [CONVERT, str(folder / "main_bg_2.jpg")]
        for name in ("close_normal.png", "help_normal.png", "radio_btn_selected.png", "radio_btn_normal.png", icon):
            x, y = PLACES[name]
            args += [str(folder / name), "-geometry", f"+{x * scale}+{y * scale}", "-composite"]
        args.append(str(out_dir / f"preview_{folder.name}_{icon}"))
        subprocess.run(args, check=True)


def main():
    for folder_name, scale in (("1920", 1), ("4k", 2)):
        folder = HERE / "images" / folder_name
        folder.mkdir(parents=True, exist_ok=True)
        background(scale).write_jpeg(folder / "main_bg_2.jpg")
        for name, draw in ARTWORK.items():
            draw(scale).write_png(folder / name)
        print(f"images/{folder_name}: {len(ARTWORK) + 1} files")
    (HERE / "icon").mkdir(exist_ok=True)
    write_ico(HERE / "icon" / "QmHarbexOSD.ico", [program_icon(s) for s in (32, 24, 16)])
    print("icon/QmHarbexOSD.ico")
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        out_dir = pathlib.Path(sys.argv[2])
        out_dir.mkdir(parents=True, exist_ok=True)
        for folder_name, scale in (("1920", 1), ("4k", 2)):
            preview(HERE / "images" / folder_name, out_dir, scale)
        print(f"previews in {out_dir}")


if __name__ == "__main__":
    main()
