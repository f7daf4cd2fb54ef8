#!/usr/bin/env python3
"""Draws the program's pictures and synthesises its goal sound.

Writes, next to this script:
  logo.png                 98 x 69, the crest: a shield with a ball and "BZ"
  banner_blue.png          282 x 20, "BALKOVAN ZEV" in blue bold letters on white
  banner_red.png           282 x 20, the same in red
  arrow_first.png ... arrow_last.png
                           16 x 12, black arrows on white, set pixel by pixel
                           (the buttons treat white as transparent, so there
                           is no grey edge)
  golgol.wav               a goal cheer: whistle, then a crowd roar of filtered
                           noise and many "ooo" voices swelling and falling;
                           16-bit PCM, mono, 22050 Hz

and in packaging/icons the desktop icon, the crest on a square without a
background: tr.balkovan.zev.svg (scalable, its letters drawn as lines, so it
needs no font) and tr.balkovan.zev-N.png for N = 48, 64, 128 and 256.

Needs Python 3, ImageMagick's convert and rsvg-convert (librsvg2-bin); the
fonts come from fonts-dejavu-core (or fonts-liberation). Every output is the
same on every run: the noise has a fixed seed and the PNG files carry no time
stamps.

    python3 assets/make_assets.py
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))

# PNG chunks that would make the files differ from run to run or carry
# nothing the program needs.
PNG_OPTIONS = ["-strip", "-define", "png:exclude-chunk=date,time,gAMA,cHRM,bKGD"]


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def bold_font():
    """The first bold sans font that ImageMagick knows of."""
    listing = subprocess.run(
        ["convert", "-list", "font"], check=True, capture_output=True, text=True
    ).stdout
    known = {line.split(":", 1)[1].strip() for line in listing.splitlines()
             if line.strip().startswith("Font:")}
    for name in ("DejaVu-Sans-Bold", "Liberation-Sans-Bold"):
        if name in known:
            return name
    sys.exit("make_assets: no DejaVu Sans Bold or Liberation Sans Bold font "
             "(install fonts-dejavu-core or fonts-liberation)")


def out(name):
    return os.path.join(HERE, name)


def points(pts):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in pts)


# --- The crest ------------------------------------------------------------

def pentagon(cx, cy, r, turn):
    """Corners of a regular pentagon around (cx, cy), first corner at angle turn."""
    return [(cx + r * math.cos(turn + k * 2 * math.pi / 5),
             cy + r * math.sin(turn + k * 2 * math.pi / 5)) for k in range(5)]


def make_logo(font):
    # Drawn four times larger and scaled down, which smooths the curves.
    s = 4
    w, h = 98 * s, 69 * s
    navy, red, gold = "#0b2a7a", "#d01010", "#f2c200"

    # The shield: a flat top with two small corner notches, straight sides,
    # and two curves meeting in a point at the bottom.
    left, right, top, bottom = 22 * s, 76 * s, 2 * s, 67 * s
    mid = (left + right) / 2
    shoulder = 38 * s
    shield = (f"path 'M {left},{top + 4 * s} L {left + 4 * s},{top} "
              f"L {right - 4 * s},{top} L {right},{top + 4 * s} L {right},{shoulder} "
              f"Q {right},{bottom - 10 * s} {mid},{bottom} "
              f"Q {left},{bottom - 10 * s} {left},{shoulder} Z'")

    # The ball: a white disc with a black pentagon in the middle, seams from
    # its corners that fork towards five black patches cut by the edge.
    bx, by, br = mid, 25 * s, 17 * s
    up = -math.pi / 2
    inner, fork, outer, patch = 0.33 * br, 0.6 * br, 1.0 * br, 0.33 * br
    centre = pentagon(bx, by, inner, up)

    def at(radius, angle):
        return bx + radius * math.cos(angle), by + radius * math.sin(angle)

    def line(p, q):
        return f"line {p[0]:.2f},{p[1]:.2f} {q[0]:.2f},{q[1]:.2f}"

    ball = ["-stroke", "none", "-fill", "white",
            "-draw", f"circle {bx},{by} {bx + br},{by}",
            "-fill", "black", "-draw", f"polygon {points(centre)}"]
    # Outer patches sit between the seams, partly beyond the disc; the mask
    # below cuts them at the ball's edge. Each has a corner towards the middle.
    patches = []
    for k in range(5):
        b = up + math.pi / 5 + k * 2 * math.pi / 5
        px, py = at(outer, b)
        patches += ["-draw", f"polygon {points(pentagon(px, py, patch, b + math.pi))}"]
    seams = ["-fill", "none", "-stroke", "black", "-strokewidth", str(0.9 * s)]
    for k in range(5):
        a = up + k * 2 * math.pi / 5
        seams += ["-draw", line(at(inner, a), at(fork, a))]
        for side in (-1, 1):
            b = a + side * math.pi / 5
            seams += ["-draw", line(at(fork, a), at(outer - patch, b))]

    ball_layer = ["(", "-size", f"{w}x{h}", "xc:none", *ball, *patches, *seams,
                  "(", "-size", f"{w}x{h}", "xc:black", "-fill", "white",
                  "-draw", f"circle {bx},{by} {bx + br},{by}", ")",
                  "-alpha", "off", "-compose", "CopyOpacity", "-composite", ")",
                  "-compose", "Over", "-composite",
                  "-fill", "none", "-stroke", "black", "-strokewidth", str(0.9 * s),
                  "-draw", f"circle {bx},{by} {bx + br},{by}"]

    # Two gold stars on either side of the shield.
    def star(cx, cy, r):
        pts = []
        for k in range(10):
            a = up + k * math.pi / 5
            rr = r if k % 2 == 0 else r * 0.42
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return ["-stroke", navy, "-strokewidth", str(0.8 * s), "-fill", gold,
                "-draw", f"polygon {points(pts)}"]

    convert("-size", f"{w}x{h}", "xc:white",
            # shield with a red rim and a red band across it
            "-fill", navy, "-stroke", red, "-strokewidth", str(2.4 * s), "-draw", shield,
            "-stroke", "none", "-fill", red,
            "-draw", f"rectangle {left + 1.2 * s},{44 * s} {right - 1.2 * s},{47 * s}",
            *ball_layer,
            # initials under the ball
            "-font", font, "-density", "72", "-pointsize", str(15 * s),
            "-fill", "white", "-stroke", "none", "-gravity", "north",
            "-annotate", f"+0+{46 * s}", "BZ", "-gravity", "northwest",
            *star(11 * s, 20 * s, 9 * s), *star(87 * s, 20 * s, 9 * s),
            *star(11 * s, 44 * s, 6 * s), *star(87 * s, 44 * s, 6 * s),
            "-filter", "Triangle", "-resize", "98x69!",
            "-alpha", "off", "-type", "TrueColor", *PNG_OPTIONS, "PNG24:" + out("logo.png"))


# --- The desktop icon -------------------------------------------------------

ICON_NAME = "tr.balkovan.zev"
ICON_SIZES = (48, 64, 128, 256)


def icon_svg():
    """The crest of the logo on a 98 x 98 square, in SVG.

    The same shield, ball and stars as make_logo, one unit to one of the
    logo's pixels, moved down to the middle of the square. "BZ" is drawn with
    strokes instead of a font, so that every renderer shows the same letters.
    """
    navy, red, gold = "#0b2a7a", "#d01010", "#f2c200"
    dy = (98 - 69) / 2
    left, right, top, bottom = 22, 76, 2 + dy, 67 + dy
    mid = (left + right) / 2
    shoulder = 38 + dy
    shield = (f"M {left},{top + 4} L {left + 4},{top} L {right - 4},{top} L {right},{top + 4} "
              f"L {right},{shoulder} Q {right},{bottom - 10} {mid},{bottom} "
              f"Q {left},{bottom - 10} {left},{shoulder} Z")

    bx, by, br = mid, 25 + dy, 17
    up = -math.pi / 2
    inner, fork, outer, patch = 0.33 * br, 0.6 * br, 1.0 * br, 0.33 * br

    def at(radius, angle):
        return bx + radius * math.cos(angle), by + radius * math.sin(angle)

    def polygon(pts, fill, extra=""):
        return f'<polygon points="{points(pts)}" fill="{fill}"{extra}/>'

    patches = []
    for k in range(5):
        b = up + math.pi / 5 + k * 2 * math.pi / 5
        px, py = at(outer, b)
        patches.append(polygon(pentagon(px, py, patch, b + math.pi), "black"))
    seams = []
    for k in range(5):
        a = up + k * 2 * math.pi / 5
        lines = [(at(inner, a), at(fork, a))]
        lines += [(at(fork, a), at(outer - patch, a + side * math.pi / 5)) for side in (-1, 1)]
        for p, q in lines:
            seams.append(f'<line x1="{p[0]:.2f}" y1="{p[1]:.2f}" x2="{q[0]:.2f}" y2="{q[1]:.2f}"/>')

    def star(cx, cy, r):
        pts = [(cx + (r if k % 2 == 0 else r * 0.42) * math.cos(up + k * math.pi / 5),
                cy + (r if k % 2 == 0 else r * 0.42) * math.sin(up + k * math.pi / 5))
               for k in range(10)]
        return polygon(pts, gold, f' stroke="{navy}" stroke-width="0.8"')

    # "B" and "Z", 11 units high and 2.6 wide in their strokes, under the band.
    t, b_ = 49.3 + dy, 59.7 + dy
    m = (t + b_) / 2
    bl, zl = mid - 9.6, mid + 1.2
    letters = (f"M {bl:.2f},{t:.2f} V {b_:.2f} "
               f"M {bl:.2f},{t:.2f} H {bl + 4.4:.2f} A 2.6 2.6 0 0 1 {bl + 4.4:.2f},{m:.2f} "
               f"H {bl:.2f} M {bl:.2f},{m:.2f} H {bl + 4.9:.2f} "
               f"A 2.6 2.6 0 0 1 {bl + 4.9:.2f},{b_:.2f} H {bl:.2f} "
               f"M {zl:.2f},{t:.2f} H {zl + 7.6:.2f} L {zl + 0.4:.2f},{b_:.2f} H {zl + 8:.2f}")

    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" width="98" height="98" viewBox="0 0 98 98">',
        f'  <clipPath id="ball"><circle cx="{bx}" cy="{by}" r="{br}"/></clipPath>',
        f'  <path d="{shield}" fill="{navy}" stroke="{red}" stroke-width="2.4"/>',
        f'  <rect x="{left + 1.2}" y="{44 + dy}" width="{right - left - 2.4:.1f}" height="3" '
        f'fill="{red}"/>',
        f'  <circle cx="{bx}" cy="{by}" r="{br}" fill="white"/>',
        '  <g clip-path="url(#ball)">',
        "    " + polygon(pentagon(bx, by, inner, up), "black"),
        *("    " + p for p in patches),
        '    <g stroke="black" stroke-width="0.9">',
        *("      " + line for line in seams),
        "    </g>",
        "  </g>",
        f'  <circle cx="{bx}" cy="{by}" r="{br}" fill="none" stroke="black" stroke-width="0.9"/>',
        f'  <path d="{letters}" fill="none" stroke="white" stroke-width="2.6" '
        'stroke-linejoin="miter" stroke-linecap="butt"/>',
        "  " + star(11, 20 + dy, 9), "  " + star(87, 20 + dy, 9),
        "  " + star(11, 44 + dy, 6), "  " + star(87, 44 + dy, 6),
        "</svg>",
        "",
    ])


def make_icons():
    folder = os.path.join(HERE, "..", "packaging", "icons")
    os.makedirs(folder, exist_ok=True)
    svg = os.path.join(folder, ICON_NAME + ".svg")
    with open(svg, "w", encoding="ascii") as f:
        f.write(icon_svg())
    for size in ICON_SIZES:
        png = os.path.join(folder, f"{ICON_NAME}-{size}.png")
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png, svg],
                       check=True)
        # The same bytes on every run, and no more than the picture.
        convert(png, *PNG_OPTIONS, "PNG32:" + png)


# --- The title banners ----------------------------------------------------

def make_banner(font, colour, name):
    convert("-size", "282x20", "xc:white", "-font", font, "-density", "72",
            "-pointsize", "16", "-kerning", "5", "-fill", colour, "-gravity", "center",
            "-annotate", "+0+0", "BALKOVAN ZEV",
            "-alpha", "off", "-type", "TrueColor", *PNG_OPTIONS, "PNG24:" + out(name))


# --- The arrows -------------------------------------------------------------

def arrow_rows(kind):
    """The arrow as 12 rows of 16 pixels, True for black.

    Rows 1 to 10 hold it, symmetric about the middle. A triangle widens by two
    columns a row from its two-row tip to its ten-row base (nine columns in
    all), which gives clean even steps at this size; the bar of "first" and
    "last" is two columns wide with one blank column before the tip.
    """
    def left_triangle(tip):
        return lambda r, c: abs(r - 5.5) <= 4.5 and tip + 2 * int(abs(r - 5.5)) <= c <= tip + 8

    def right_triangle(tip):
        return lambda r, c: abs(r - 5.5) <= 4.5 and tip - 8 <= c <= tip - 2 * int(abs(r - 5.5))

    def bar(first):
        return lambda r, c: 1 <= r <= 10 and first <= c <= first + 1

    parts = {
        "first": [bar(2), left_triangle(5)],
        "previous": [left_triangle(3)],
        "next": [right_triangle(12)],
        "last": [right_triangle(10), bar(12)],
    }[kind]
    return [[any(p(r, c) for p in parts) for c in range(16)] for r in range(12)]


def make_arrows():
    for kind in ("first", "previous", "next", "last"):
        rows = arrow_rows(kind)
        # A plain PBM (1 = black) handed to convert, which writes the PNG.
        pbm = "P1\n16 12\n" + "\n".join(
            " ".join("1" if black else "0" for black in row) for row in rows) + "\n"
        subprocess.run(["convert", "pbm:-", "-alpha", "off", "-type", "TrueColor",
                        *PNG_OPTIONS, "PNG24:" + out(f"arrow_{kind}.png")],
                       input=pbm.encode("ascii"), check=True)


# --- The goal sound ---------------------------------------------------------

RATE = 22050
LENGTH = 2.4  # seconds


class Bandpass:
    """A two-pole band-pass filter (constant peak gain)."""

    def __init__(self, freq, q):
        w = 2 * math.pi * freq / RATE
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        self.b0, self.b2 = alpha / a0, -alpha / a0
        self.a1, self.a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def __call__(self, x):
        y = self.b0 * x + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


class Lowpass:
    """A one-pole low-pass filter."""

    def __init__(self, freq):
        self.k = 1 - math.exp(-2 * math.pi * freq / RATE)
        self.y = 0.0

    def __call__(self, x):
        self.y += self.k * (x - self.y)
        return self.y


def smooth_step(t, t0, t1):
    if t <= t0:
        return 0.0
    if t >= t1:
        return 1.0
    u = (t - t0) / (t1 - t0)
    return u * u * (3 - 2 * u)


def crowd_envelope(t):
    """Swells in 0.45 s, holds with a second surge, falls away to the end."""
    rise = smooth_step(t, 0.15, 0.6)
    fall = 1.0 - smooth_step(t, 1.5, LENGTH)
    surge = 1.0 + 0.25 * math.exp(-((t - 1.05) / 0.22) ** 2)
    return rise * fall * surge


def whistle(t):
    """Two short blasts of a referee's pea whistle: a trilled 2.9 kHz tone."""
    blasts = ((0.0, 0.16), (0.22, 0.46))
    for start, end in blasts:
        if start <= t < end:
            edge = min(t - start, end - t)
            gain = min(1.0, edge / 0.012)
            trill = math.sin(2 * math.pi * 31 * t)
            freq = 2900 + 90 * trill
            return gain * (0.75 + 0.25 * trill), freq
    return 0.0, 2900.0


def make_sound():
    rng = random.Random(19052002)
    n = int(RATE * LENGTH)

    # Crowd noise: white noise through two bands, for the roar and the hiss,
    # darkened above 2.5 kHz as a stand far away sounds.
    roar_low, roar_high = Bandpass(420, 0.7), Bandpass(1300, 0.9)
    dark1, dark2 = Lowpass(2500), Lowpass(2500)
    # Voices: many singers on "ooo", each a buzzing tone at its own pitch with
    # its own vibrato and its own moment of joining in, shaped by two vowel
    # formants.
    voices = []
    for _ in range(36):
        voices.append({
            "pitch": rng.uniform(170, 360),
            "glide": rng.uniform(1.05, 1.25),  # the pitch rises as they shout
            "vib_rate": rng.uniform(4.5, 7.0),
            "vib_depth": rng.uniform(0.01, 0.03),
            "phase": rng.random(),
            "start": rng.uniform(0.2, 0.55),
            "gain": rng.uniform(0.5, 1.0),
        })
    formant1, formant2 = Bandpass(520, 3.0), Bandpass(880, 4.0)

    whistle_phase = 0.0
    samples = []
    for i in range(n):
        t = i / RATE
        noise = rng.uniform(-1.0, 1.0)
        crowd = dark2(dark1(0.9 * roar_low(noise) + 0.35 * roar_high(noise)))

        buzz = 0.0
        for v in voices:
            if t < v["start"]:
                continue
            lift = 1.0 + (v["glide"] - 1.0) * smooth_step(t, v["start"], v["start"] + 0.5)
            f = v["pitch"] * lift * (1 + v["vib_depth"] * math.sin(2 * math.pi * v["vib_rate"] * t))
            v["phase"] = (v["phase"] + f / RATE) % 1.0
            join = smooth_step(t, v["start"], v["start"] + 0.12)
            buzz += v["gain"] * join * (2 * v["phase"] - 1)  # sawtooth
        vowel = formant1(buzz) + 0.6 * formant2(buzz)

        w_gain, w_freq = whistle(t)
        whistle_phase = (whistle_phase + w_freq / RATE) % 1.0
        tone = w_gain * math.sin(2 * math.pi * whistle_phase)

        env = crowd_envelope(t)
        samples.append(env * (crowd + 0.1 * vowel) + 0.32 * tone)

    # Normalise to 80 % of full scale and fade the last 30 ms to silence.
    peak = max(abs(x) for x in samples) or 1.0
    fade = int(0.03 * RATE)
    frames = bytearray()
    for i, x in enumerate(samples):
        gain = 0.8 / peak
        if i >= n - fade:
            gain *= (n - 1 - i) / fade
        frames += struct.pack("<h", int(round(max(-1.0, min(1.0, x * gain)) * 32767)))

    with wave.open(out("golgol.wav"), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(bytes(frames))


def main():
    if shutil.which("convert") is None:
        sys.exit("make_assets: ImageMagick's convert is missing (install imagemagick)")
    if shutil.which("rsvg-convert") is None:
        sys.exit("make_assets: rsvg-convert is missing (install librsvg2-bin)")
    font = bold_font()
    make_logo(font)
    make_banner(font, "#0030d0", "banner_blue.png")
    make_banner(font, "#d00000", "banner_red.png")
    make_arrows()
    make_icons()
    make_sound()


if __name__ == "__main__":
    main()
