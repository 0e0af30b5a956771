#!/usr/bin/env python3
"""Synthesises the game's seventeen clips as mono 16-bit 22.05 kHz WAV files in assets/audio/.

Usage: python3 tools/gen_audio.py [output_dir]
Standard library only. Every clip has its own fixed seed, so the output is the same on every run and
regenerating one clip never changes another. The three music clips loop seamlessly: notes that ring past
the end of the loop are folded back onto its start.
"""

import math
import os
import random
import struct
import sys
import wave

SR = 22050
TAU = 2.0 * math.pi
TABLE_N = 2048
TABLE_MASK = TABLE_N - 1


# ---------------------------------------------------------------- building blocks


def _table(harmonics):
    t = [sum(a * math.sin(TAU * k * i / TABLE_N) for k, a in harmonics) for i in range(TABLE_N)]
    peak = max(abs(x) for x in t)
    return [x / peak for x in t]


SINE = _table([(1, 1.0)])
SAW = _table([(k, 1.0 / k) for k in range(1, 11)])
SQUARE = _table([(k, 1.0 / k) for k in range(1, 12, 2)])
TRI = _table([(k, (-1.0) ** ((k - 1) // 2) / (k * k)) for k in range(1, 10, 2)])


def samples(seconds):
    return max(1, int(round(seconds * SR)))


def midi(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def osc(table, freq, n, phase=0.0):
    """Wavetable oscillator. `freq` is Hz, or a function of time in seconds giving Hz."""
    out = [0.0] * n
    ph = phase * TABLE_N
    if callable(freq):
        k = TABLE_N / SR
        for i in range(n):
            out[i] = table[int(ph) & TABLE_MASK]
            ph += freq(i / SR) * k
    else:
        inc = freq * TABLE_N / SR
        for i in range(n):
            out[i] = table[int(ph) & TABLE_MASK]
            ph += inc
    return out


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(a, g):
    return [x * g for x in a]


def add(dst, src, at=0, gain=1.0, wrap=False):
    """Adds `src` into `dst` from index `at`; with `wrap`, what runs past the end continues at the start."""
    n = len(dst)
    for i, x in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += x * gain
    return dst


def adsr(n, a=0.005, d=0.05, s=0.7, r=0.05):
    na, nd, nr = samples(a), samples(d), samples(r)
    out = [0.0] * n
    rel_start = max(0, n - nr)
    for i in range(n):
        if i < na:
            v = i / na
        elif i < na + nd:
            v = 1.0 - (1.0 - s) * (i - na) / nd
        else:
            v = s
        if i >= rel_start:
            v *= (n - i) / max(1, nr)
        out[i] = v
    return out


def expdecay(n, tau, attack=0.002):
    na = samples(attack)
    return [(i / na if i < na else 1.0) * math.exp(-i / (tau * SR)) for i in range(n)]


def fade_out(sig, seconds=0.01):
    nf = min(len(sig), samples(seconds))
    for i in range(nf):
        sig[len(sig) - 1 - i] *= i / nf
    return sig


class Biquad:
    """RBJ cookbook filter; `freq` may be a function of time, re-evaluated every 32 samples."""

    def __init__(self, kind, freq, q=0.707):
        self.kind, self.freq, self.q = kind, freq, q
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.b0 = self.b1 = self.b2 = self.a1 = self.a2 = 0.0

    def _coeffs(self, f):
        f = min(max(f, 20.0), 0.45 * SR)
        w0 = TAU * f / SR
        cw, alpha = math.cos(w0), math.sin(w0) / (2.0 * self.q)
        if self.kind == "lp":
            b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
        elif self.kind == "hp":
            b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
        else:  # band pass, 0 dB at the centre
            b0, b1, b2 = alpha, 0.0, -alpha
        a0 = 1 + alpha
        self.b0, self.b1, self.b2 = b0 / a0, b1 / a0, b2 / a0
        self.a1, self.a2 = -2 * cw / a0, (1 - alpha) / a0

    def run(self, sig):
        out = [0.0] * len(sig)
        fixed = not callable(self.freq)
        if fixed:
            self._coeffs(self.freq)
        for i, x in enumerate(sig):
            if not fixed and (i & 31) == 0:
                self._coeffs(self.freq(i / SR))
            y = self.b0 * x + self.b1 * self.x1 + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
            self.x2, self.x1, self.y2, self.y1 = self.x1, x, self.y1, y
            out[i] = y
        return out


def filt(sig, kind, freq, q=0.707):
    return Biquad(kind, freq, q).run(sig)


def circular_filter(sig, kind, freq, q=0.707):
    """Filters a loop so its end flows into its start: the second pass starts from the first pass's state."""
    f = Biquad(kind, freq, q)
    f.run(sig)
    return f.run(sig)


def pluck(freq, n, rng, decay=0.996, soft=True):
    """Karplus-Strong string."""
    length = max(2, int(round(SR / freq)))
    buf = [rng.uniform(-1.0, 1.0) for _ in range(length)]
    if soft:
        buf = [0.5 * (buf[i] + buf[i - 1]) for i in range(length)]
    out = [0.0] * n
    idx = 0
    for i in range(n):
        cur = buf[idx]
        nxt = buf[(idx + 1) % length]
        out[i] = cur
        buf[idx] = decay * 0.5 * (cur + nxt)
        idx = (idx + 1) % length
    return out


def chirp_sine(f0, f1, seconds, curve=1.0):
    n = samples(seconds)
    return osc(SINE, lambda t: f0 + (f1 - f0) * (t / seconds) ** curve, n)


def finish(sig, peak):
    top = max(1e-9, max(abs(x) for x in sig))
    return [x * peak / top for x in sig]


def write_wav(path, sig):
    frames = struct.pack("<%dh" % len(sig), *(max(-32767, min(32767, int(round(x * 32767)))) for x in sig))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)


# ---------------------------------------------------------------- instruments


def bell(freq, seconds, tau=0.45):
    n = samples(seconds + 0.6)
    tone = [a + 0.3 * b + 0.08 * c for a, b, c in zip(osc(SINE, freq, n), osc(SINE, 2 * freq, n), osc(SINE, 3 * freq, n))]
    env = expdecay(n, tau, 0.004)
    rel = samples(seconds)
    for i in range(rel, n):
        env[i] *= max(0.0, 1.0 - (i - rel) / samples(0.6))
    return mul(tone, env)


def bass(freq, seconds):
    n = samples(seconds)
    return mul(osc(TRI, freq, n), adsr(n, 0.008, 0.1, 0.75, 0.06))


def kick(rng):
    n = samples(0.25)
    body = osc(SINE, lambda t: 45 + 90 * math.exp(-t / 0.03), n)
    return mul(body, expdecay(n, 0.09, 0.001))


def hat(rng, tau=0.025):
    n = samples(0.08)
    return mul(filt(noise(n, rng), "hp", 7000), expdecay(n, tau, 0.0005))


def clap(rng):
    n = samples(0.2)
    sig = mul(filt(noise(n, rng), "bp", 1500, 1.2), expdecay(n, 0.05, 0.001))
    return add(sig, mul(osc(SINE, 190, n), expdecay(n, 0.03)), 0, 0.4)


def flute(freq, seconds, rng):
    n = samples(seconds)
    vib = lambda t: freq * (1.0 + 0.006 * math.sin(TAU * 5.0 * t) * min(1.0, t / 0.25))
    tone = [a + 0.15 * b for a, b in zip(osc(SINE, vib, n), osc(SINE, lambda t: 2 * vib(t), n))]
    breath = filt(noise(n, rng), "bp", freq * 2, 2.0)
    tone = [a + 0.08 * b for a, b in zip(tone, breath)]
    return mul(tone, adsr(n, 0.06, 0.1, 0.8, 0.15))


def epiano(freq, seconds):
    n = samples(seconds + 0.8)
    out = [0.0] * n
    w = TAU * freq / SR
    for i in range(n):
        index = 0.3 + 1.7 * math.exp(-i / (0.25 * SR))
        out[i] = math.sin(w * i + index * math.sin(w * i))
    env = expdecay(n, 1.1, 0.004)
    rel = samples(seconds)
    for i in range(rel, n):
        env[i] *= max(0.0, 1.0 - (i - rel) / samples(0.8))
    return mul(out, env)


def bird_phrase(rng):
    """A few quick rising chirps with a warble, like a small songbird."""
    sig = []
    for _ in range(rng.randint(2, 5)):
        dur = rng.uniform(0.05, 0.11)
        f0 = rng.uniform(2600, 3400)
        f1 = f0 + rng.uniform(900, 1800)
        warble = rng.uniform(25, 45)
        n = samples(dur)
        tone = osc(SINE, lambda t: f0 + (f1 - f0) * t / dur + 120 * math.sin(TAU * warble * t), n)
        sig += mul(tone, adsr(n, 0.008, 0.02, 0.8, 0.03))
        sig += [0.0] * samples(rng.uniform(0.03, 0.09))
    return sig


# ---------------------------------------------------------------- music


def sequence(loop, beat, notes, voice, gain):
    for start, dur, m in notes:
        add(loop, voice(midi(m), dur * beat), samples(start * beat), gain, wrap=True)


def main_menu_clip():
    rng = random.Random(101)
    beat = 0.5  # 120 bpm, 8 bars of 4/4: exactly 16 s
    loop = [0.0] * samples(32 * beat)
    chords = [(48, [60, 64, 67]), (43, [59, 62, 67]), (45, [60, 64, 69]), (41, [60, 65, 69]),
              (48, [60, 64, 67]), (43, [59, 62, 67]), (41, [60, 65, 69]), (43, [59, 62, 67])]
    melody = [
        [(0, 1, 72), (1, 0.5, 76), (1.5, 0.5, 79), (2, 1, 76), (3, 1, 74)],
        [(0, 1.5, 74), (1.5, 0.5, 71), (2, 1, 74), (3, 1, 79)],
        [(0, 1, 76), (1, 0.5, 72), (1.5, 0.5, 76), (2, 1.5, 81), (3.5, 0.5, 79)],
        [(0, 1, 77), (1, 1, 76), (2, 1, 74), (3, 1, 72)],
        [(0, 0.5, 72), (0.5, 0.5, 74), (1, 0.5, 76), (1.5, 0.5, 79), (2, 1, 84), (3, 1, 79)],
        [(0, 1, 83), (1, 1, 79), (2, 1.5, 74), (3.5, 0.5, 76)],
        [(0, 1, 77), (1, 0.5, 81), (1.5, 0.5, 77), (2, 1, 72), (3, 1, 74)],
        [(0, 1.5, 79), (1.5, 0.5, 77), (2, 1, 74), (3, 1, 71)],
    ]
    for bar, (root, tones) in enumerate(chords):
        b0 = bar * 4
        sequence(loop, beat, [(b0, 0.9, root), (b0 + 1.5, 0.4, root + 12), (b0 + 2, 0.9, root), (b0 + 3, 0.9, root + 7)],
                 bass, 0.55)
        for off in (0.5, 1.5, 2.5, 3.5):
            for k, m in enumerate(tones):
                add(loop, pluck(midi(m), samples(0.4), rng, 0.994), samples((b0 + off) * beat) + samples(0.006 * k),
                    0.16, wrap=True)
        sequence(loop, beat, [(b0 + s, d, m) for s, d, m in melody[bar]], bell, 0.32)
        for k in range(8):
            add(loop, hat(rng, 0.02 if k % 2 == 0 else 0.035), samples((b0 + k * 0.5) * beat), 0.09 if k % 2 else 0.05,
                wrap=True)
        for b in (0, 2):
            add(loop, kick(rng), samples((b0 + b) * beat), 0.5, wrap=True)
        for b in (1, 3):
            add(loop, clap(rng), samples((b0 + b) * beat), 0.22, wrap=True)
    return finish(loop, 0.7)


def game_play_clip_outside():
    rng = random.Random(202)
    beat = 0.5  # 120 bpm, 8 bars: 16 s
    loop = [0.0] * samples(32 * beat)
    chords = [[55, 59, 62, 67], [52, 55, 59, 64], [48, 55, 60, 64], [50, 54, 57, 62]] * 2
    melody = [
        [(0, 2, 74), (2, 1, 76), (3, 1, 74)],
        [(0, 3, 71), (3, 1, 69)],
        [(0, 1.5, 67), (1.5, 0.5, 69), (2, 2, 72)],
        [(0, 2, 69), (2, 2, 66)],
        [(0, 1, 79), (1, 1, 76), (2, 2, 74)],
        [(0, 2, 71), (2, 1, 74), (3, 1, 76)],
        [(0, 3, 76), (3, 1, 74)],
        [(0, 2, 69), (2, 1, 71), (3, 1, 74)],
    ]
    arp = [0, 2, 1, 3, 2, 3, 1, 2]
    for bar, tones in enumerate(chords):
        b0 = bar * 4
        sequence(loop, beat, [(b0, 1.8, tones[0] - 12), (b0 + 2, 1.8, tones[0] - 5)],
                 lambda f, d: mul(osc(SINE, f, samples(d)), adsr(samples(d), 0.02, 0.2, 0.6, 0.2)), 0.45)
        for k, idx in enumerate(arp):
            add(loop, pluck(midi(tones[idx] + 12), samples(0.6), rng, 0.995), samples((b0 + k * 0.5) * beat), 0.2,
                wrap=True)
        for s, d, m in melody[bar]:
            add(loop, flute(midi(m), d * beat, rng), samples((b0 + s) * beat), 0.3, wrap=True)
        for k in range(8):
            add(loop, hat(rng, 0.015), samples((b0 + k * 0.5 + 0.02 * (k % 2)) * beat), 0.035, wrap=True)
    # Birds at random moments; folded onto the start when they ring past the end.
    for _ in range(9):
        add(loop, bird_phrase(rng), rng.randrange(len(loop)), rng.uniform(0.08, 0.14), wrap=True)
    # A soft breeze that swells twice per loop, so it meets itself at the seam.
    wind = circular_filter(noise(len(loop), rng), "lp", 500)
    for i in range(len(wind)):
        wind[i] *= 0.5 + 0.5 * math.sin(TAU * 2 * i / len(wind)) ** 2
    add(loop, wind, 0, 0.25)
    return finish(loop, 0.65)


def game_play_clip_inside():
    rng = random.Random(303)
    beat = 60.0 / 90.0  # 90 bpm, 6 bars of 4/4: 16 s
    loop = [0.0] * samples(24 * beat)
    chords = [[57, 60, 64, 67], [50, 53, 57, 60], [55, 59, 62, 65], [48, 52, 55, 59], [53, 57, 60, 64], [52, 56, 59, 62]]
    melody = [
        [(1, 1, 76), (2, 2, 72)],
        [(0.5, 1.5, 77), (2, 2, 76)],
        [(0, 1, 74), (1, 1, 71), (2, 2, 74)],
        [(0, 3, 71), (3, 1, 72)],
        [(0, 2, 69), (2, 1, 72), (3, 1, 76)],
        [(0, 2, 74), (2, 2, 71)],
    ]
    for bar, tones in enumerate(chords):
        b0 = bar * 4
        for start, dur, g in ((0, 2.2, 0.13), (2.5, 1.2, 0.09)):
            for k, m in enumerate(tones):
                add(loop, epiano(midi(m), dur * beat), samples((b0 + start) * beat) + samples(0.012 * k), g, wrap=True)
        root = tones[0] - 12
        sequence(loop, beat, [(b0, 1.8, root), (b0 + 2, 1.8, root + 7)],
                 lambda f, d: mul([a + 0.2 * b for a, b in zip(osc(SINE, f, samples(d)), osc(TRI, f, samples(d)))],
                                  adsr(samples(d), 0.02, 0.3, 0.6, 0.15)), 0.5)
        for s, d, m in melody[bar]:
            add(loop, bell(midi(m), d * beat, 0.7), samples((b0 + s) * beat), 0.17, wrap=True)
        for k in range(8):
            swing = 0.08 if k % 2 else 0.0
            add(loop, hat(rng, 0.03), samples((b0 + k * 0.5 + swing) * beat), 0.03 if k % 2 else 0.02, wrap=True)
        add(loop, kick(rng), samples(b0 * beat), 0.3, wrap=True)
        for b in (1, 3):
            add(loop, mul(filt(noise(samples(0.05), rng), "bp", 2500, 3.0), expdecay(samples(0.05), 0.01)),
                samples((b0 + b) * beat), 0.12, wrap=True)
    return finish(loop, 0.6)


# ---------------------------------------------------------------- interface sounds


def generic_button_click():
    rng = random.Random(404)
    n = samples(0.07)
    tick = mul(osc(SINE, lambda t: 1900 - 6000 * t, n), expdecay(n, 0.012, 0.0008))
    snap = mul(filt(noise(n, rng), "hp", 3000), expdecay(n, 0.004, 0.0003))
    return fade_out(finish(add(tick, snap, 0, 0.5), 0.8))


def lock_button_click():
    rng = random.Random(505)
    n = samples(0.22)
    thunk = mul(osc(TRI, lambda t: 150 * math.exp(-t / 0.08) + 70, n), expdecay(n, 0.05, 0.001))
    body = mul(filt(noise(n, rng), "lp", 600), expdecay(n, 0.03, 0.001))
    clack = mul(filt(noise(n, rng), "bp", 1200, 4.0), expdecay(n, 0.006, 0.0005))
    sig = add(add(thunk, body, 0, 0.6), clack, samples(0.012), 0.35)
    return fade_out(finish(sig, 0.8))


def brass(freq, seconds, vib=False):
    n = samples(seconds)
    f = (lambda t: freq * (1 + 0.012 * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.3))) if vib else freq
    bright = lambda t: 900 + 2500 * min(1.0, t / 0.06) * math.exp(-t / 0.6)
    return mul(filt(osc(SAW, f, n), "lp", bright, 0.9), adsr(n, 0.02, 0.15, 0.75, 0.12))


def level_failed_clip():
    sig = [0.0] * samples(2.6)
    for k, (m, start, dur) in enumerate([(67, 0.0, 0.38), (66, 0.42, 0.38), (65, 0.84, 0.38), (64, 1.26, 1.2)]):
        add(sig, brass(midi(m - 12), dur, vib=(k == 3)), samples(start), 0.5)
        add(sig, mul(osc(SINE, midi(m - 24), samples(dur)), adsr(samples(dur), 0.01, 0.1, 0.7, 0.1)), samples(start), 0.3)
    return fade_out(finish(sig, 0.8), 0.05)


def level_success_clip():
    rng = random.Random(606)
    sig = [0.0] * samples(2.8)
    for m, start in ((60, 0.0), (64, 0.13), (67, 0.26), (72, 0.39)):
        add(sig, brass(midi(m), 0.16), samples(start), 0.35)
    for m in (60, 64, 67, 72, 76):
        add(sig, brass(midi(m), 1.6, vib=True), samples(0.55), 0.22)
    add(sig, kick(rng), samples(0.55), 0.4)
    for k in range(10):
        m = rng.choice([84, 88, 91, 96])
        add(sig, bell(midi(m), 0.08, 0.15), samples(0.6 + 0.12 * k), 0.12)
    return fade_out(finish(sig, 0.85), 0.1)


# ---------------------------------------------------------------- the mouse


def squeak(f_of_t, seconds, rng, rough=0.0):
    n = samples(seconds)
    tone = osc(SINE, f_of_t, n)
    over = osc(SINE, lambda t: 2 * f_of_t(t), n)
    sig = [a + 0.2 * b for a, b in zip(tone, over)]
    if rough:
        sig = [a * (1 - rough + rough * abs(r)) for a, r in zip(sig, noise(n, rng))]
    return sig


def mouse_attack():
    rng = random.Random(707)
    n = samples(0.32)
    centre = lambda t: 600 + 5000 * (t / 0.32)
    sig = filt(noise(n, rng), "bp", centre, 1.4)
    env = [math.sin(math.pi * min(1.0, i / n)) ** 2 for i in range(n)]
    return fade_out(finish(mul(sig, env), 0.8))


def mouse_get_attack():
    rng = random.Random(808)
    d = 0.36
    f = lambda t: 2800 + 900 * math.sin(math.pi * t / d) + 160 * math.sin(TAU * 32 * t)
    sig = squeak(f, d, rng, 0.3)
    return fade_out(finish(mul(sig, adsr(len(sig), 0.01, 0.05, 0.85, 0.08)), 0.8))


def mouse_eating():
    rng = random.Random(909)
    sig = [0.0] * samples(1.0)
    at = 0.02
    while at < 0.9:
        n = samples(rng.uniform(0.025, 0.045))
        crunch = mul(filt(noise(n, rng), "bp", rng.uniform(2200, 4200), 1.5), expdecay(n, 0.009, 0.0005))
        thud = mul(filt(noise(n, rng), "lp", 500), expdecay(n, 0.012, 0.0005))
        add(sig, add(crunch, thud, 0, 0.5), samples(at), rng.uniform(0.6, 1.0))
        at += rng.uniform(0.085, 0.14)
    return fade_out(finish(sig, 0.8))


def mouse_death():
    rng = random.Random(1010)
    d = 0.95
    f = lambda t: 3200 * (0.2 + 0.8 * (1 - t / d) ** 1.6) + 180 * math.sin(TAU * 26 * t)
    sig = squeak(f, d, rng, 0.25)
    env = [(min(1.0, i / samples(0.01))) * (1 - i / len(sig)) ** 1.3 for i in range(len(sig))]
    return fade_out(finish(mul(sig, env), 0.8))


# ---------------------------------------------------------------- the scorpion


def click(rng, freq=4200, tau=0.002):
    n = samples(0.02)
    return mul(add(osc(SINE, freq, n), filt(noise(n, rng), "hp", 3000), 0, 0.6), expdecay(n, tau, 0.0002))


def scorpion_attack():
    rng = random.Random(1111)
    sig = [0.0] * samples(0.45)
    add(sig, click(rng, 3800), 0, 1.0)
    add(sig, click(rng, 4400), samples(0.045), 0.9)
    n = samples(0.32)
    hiss = mul(filt(noise(n, rng), "hp", 4000), adsr(n, 0.02, 0.1, 0.6, 0.12))
    add(sig, hiss, samples(0.1), 0.5)
    add(sig, click(rng, 3000, 0.004), samples(0.38), 0.8)
    return fade_out(finish(sig, 0.8))


def scorpion_get_attack():
    rng = random.Random(1212)
    sig = [0.0] * samples(0.32)
    for k in range(9):
        add(sig, click(rng, rng.uniform(2500, 5000), 0.0015), samples(0.012 + 0.028 * k), rng.uniform(0.5, 1.0))
    n = samples(0.25)
    buzz = mul(filt(osc(SQUARE, lambda t: 190 + 40 * math.sin(TAU * 18 * t), n), "bp", 1400, 1.5),
               adsr(n, 0.005, 0.05, 0.6, 0.08))
    add(sig, buzz, samples(0.03), 0.4)
    return fade_out(finish(sig, 0.8))


def scorpion_death():
    rng = random.Random(1313)
    sig = [0.0] * samples(1.1)
    at, gap = 0.0, 0.018
    while at < 0.9:
        add(sig, click(rng, rng.uniform(2500, 4500), 0.002), samples(at), max(0.2, 1.0 - at))
        at += gap
        gap *= 1.12
    n = samples(0.9)
    buzz = mul(filt(osc(SQUARE, lambda t: 220 * (1 - 0.6 * t / 0.9), n), "bp", lambda t: 1600 - 1000 * t, 1.2),
               [(1 - i / n) ** 1.5 for i in range(n)])
    add(sig, buzz, 0, 0.45)
    return fade_out(finish(sig, 0.8), 0.05)


# ---------------------------------------------------------------- the cat


def cat_voice(f0, f1, f2, seconds, rng, breath=0.15):
    """Sawtooth through two moving formants: f0 is the pitch, f1 and f2 the vowel, all functions of time."""
    n = samples(seconds)
    src = osc(SAW, lambda t: f0(t) * (1 + 0.01 * math.sin(TAU * 6 * t)), n)
    src = [a + breath * b for a, b in zip(src, noise(n, rng))]
    one = filt(src, "bp", f1, 5.0)
    two = filt(src, "bp", f2, 6.0)
    return [a + 0.6 * b for a, b in zip(one, two)]


def hiss(seconds, rng):
    n = samples(seconds)
    return mul(filt(filt(noise(n, rng), "hp", 2500), "lp", 9000), adsr(n, 0.01, 0.08, 0.7, 0.15))


def cat_attack():
    rng = random.Random(1414)
    sig = [0.0] * samples(0.75)
    spit = mul(filt(noise(samples(0.06), rng), "bp", 3000, 1.0), expdecay(samples(0.06), 0.015, 0.001))
    add(sig, spit, 0, 1.0)
    add(sig, hiss(0.6, rng), samples(0.03), 0.7)
    growl = cat_voice(lambda t: 140 + 30 * math.sin(TAU * 9 * t), lambda t: 700, lambda t: 1500, 0.45, rng, 0.4)
    add(sig, mul(growl, adsr(len(growl), 0.03, 0.1, 0.7, 0.1)), samples(0.2), 0.35)
    return fade_out(finish(sig, 0.8))


def cat_get_attack():
    rng = random.Random(1515)
    d = 0.7
    # "Mee-ow": the pitch climbs quickly, then sinks back while the vowel opens and closes.
    f0 = lambda t: 480 + 420 * math.sin(math.pi * (t / d) ** 0.6)
    f1 = lambda t: 450 + 600 * math.sin(math.pi * t / d)
    f2 = lambda t: 2200 - 1100 * t / d
    sig = cat_voice(f0, f1, f2, d, rng)
    return fade_out(finish(mul(sig, adsr(len(sig), 0.03, 0.1, 0.85, 0.15)), 0.8))


def cat_death():
    rng = random.Random(1616)
    d = 1.5
    f0 = lambda t: 700 * (1 - 0.65 * (t / d) ** 0.8) + 20 * math.sin(TAU * 7 * t)
    f1 = lambda t: 900 - 450 * t / d
    f2 = lambda t: 1900 - 1000 * t / d
    sig = cat_voice(f0, f1, f2, d, rng, 0.25)
    env = [min(1.0, i / samples(0.05)) * (1 - i / len(sig)) ** 1.2 for i in range(len(sig))]
    return fade_out(finish(mul(sig, env), 0.8), 0.05)


CLIPS = {
    "MainMenuClip": main_menu_clip,
    "GamePlayClipOutside": game_play_clip_outside,
    "GamePlayClipInside": game_play_clip_inside,
    "GenericButtonClick": generic_button_click,
    "LockButtonClick": lock_button_click,
    "LevelFailedClip": level_failed_clip,
    "LevelSuccessClip": level_success_clip,
    "MouseAttack": mouse_attack,
    "MouseGetAttack": mouse_get_attack,
    "MouseEating": mouse_eating,
    "MouseDeath": mouse_death,
    "ScorpionAttack": scorpion_attack,
    "ScorpionGetAttack": scorpion_get_attack,
    "ScorpionDeath": scorpion_death,
    "CatAttack": cat_attack,
    "CatGetAttack": cat_get_attack,
    "CatDeath": cat_death,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "audio")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS.items():
        sig = make()
        write_wav(os.path.join(out_dir, name + ".wav"), sig)
        print("%-20s %6.2f s" % (name, len(sig) / SR))


if __name__ == "__main__":
    main()
