"""Sound-quality measurements of sonvera-convert; bench/quality runs this file.

  quality.py measure --convert PATH --work DIR [--quick] [--reps N] [--set SECTION.KEY=VALUE]...
  quality.py readme RESULTS_FILE

Test signals are made here and written as WAV; every output is decoded by
ffmpeg, not by Sonvera, and analysed by FFT. A target that is missed is
reported, not an error: the exit status is 1 only when something could not be
measured.
"""

import argparse
import os
import re
import resource
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import time

import numpy as np

# A Kaiser window with beta 20 has side lobes below -180 dB, so a tone 100 dB
# under another one next to it is not hidden by the window. A tone's power is
# the sum over its main lobe (+-6.4 bins), which does not depend on where the
# frequency falls between two bins.
BETA = 20.0
LOBE = 8
SETTINGS = """[general]
OutputFileNameIndex=0
RenameOutputFileIndex=0
[wav]
WavFormat=0
[flac]
FlacCompression=5
[m4a]
M4aBitrate=128
M4aQualityEnabled=0
"""


class Unmeasurable(Exception):
    pass


def db(value):
    return 20 * np.log10(max(value, 1e-30))


def log(text):
    print(text, file=sys.stderr, flush=True)


# --- signals ------------------------------------------------------------------

def tone(rate, seconds, freq, amplitude, phase=0.0):
    n = np.arange(int(round(rate * seconds)))
    return amplitude * np.sin(2 * np.pi * freq * n / rate + phase)


def quantise(x, bits, rng):
    """Integer samples of x, with TPDF dither of one step at that depth."""
    scale = 2 ** (bits - 1)
    dither = rng.random(x.shape) - rng.random(x.shape)
    return np.clip(np.round(x * scale + dither), -scale, scale - 1).astype(np.int32)


def write_wav(path, rate, samples, kind, mask=0):
    """samples: frames x channels, floats for 'f32', integers for 's16', 's24', 's32'."""
    samples = np.ascontiguousarray(samples.reshape(len(samples), -1))
    channels = samples.shape[1]
    if kind == "f32":
        bits, tag = 32, 3
        raw = samples.astype("<f4").tobytes()
    else:
        bits, tag = int(kind[1:]), 1
        ints = np.ascontiguousarray(samples.astype("<i4"))
        if bits == 16:
            raw = ints.astype("<i2").tobytes()
        elif bits == 24:
            raw = ints.view(np.uint8).reshape(-1, 4)[:, :3].tobytes()
        else:
            raw = ints.tobytes()
    block = channels * bits // 8
    if channels > 2:
        fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * block, block, bits, 22, bits, mask)
        fmt += struct.pack("<IHH", tag, 0, 0x10) + b"\x80\x00\x00\xaa\x00\x38\x9b\x71"
    else:
        fmt = struct.pack("<HHIIHHH", tag, channels, rate, rate * block, block, bits, 0)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(raw)) + raw
    if len(raw) % 2:
        body += b"\0"
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


# --- decoding -------------------------------------------------------------------

def decode(path):
    """The samples as ffmpeg decodes them (frames x channels, full scale 1.0), and the rate.
    16-, 24- and 32-bit integers convert to doubles exactly."""
    out = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0",
                          "-f", "wav", "-c:a", "pcm_f64le", "-"], capture_output=True)
    if out.returncode != 0:
        raise Unmeasurable(f"ffmpeg cannot decode {path}: {out.stderr.decode().strip()}")
    data = out.stdout
    # ffmpeg's own WAV on a pipe: the chunk sizes of the header are not filled in.
    at, channels, rate = 12, 0, 0
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"fmt ":
            channels, rate = struct.unpack("<HI", data[at + 10:at + 16])
        elif kind == b"data":
            samples = data[at + 8:]
            samples = samples[:len(samples) - len(samples) % (8 * channels)]
            return np.frombuffer(samples, "<f8").reshape(-1, channels), rate
        at += 8 + size + size % 2
    raise Unmeasurable(f"ffmpeg gave no samples for {path}")


# --- analysis ---------------------------------------------------------------------

class Spectrum:
    """The power per bin of the middle `seconds` of one channel, scaled so that
    a tone of amplitude A sums to A^2 / 4 over its lobe and white noise of
    variance s^2 sums to s^2 / 2 over the bins up to half the rate."""

    def __init__(self, x, rate, seconds):
        n = int(rate * seconds)
        if len(x) < n + rate // 10:
            raise Unmeasurable(f"output of {len(x)} samples, {n} needed")
        start = (len(x) - n) // 2
        w = np.kaiser(n, BETA)
        self.power = np.abs(np.fft.rfft(x[start:start + n] * w)) ** 2 / (n * np.sum(w * w))
        self.hz_per_bin = rate / n
        self.rate = rate

    def lobe(self, freq):
        k = int(round(freq / self.hz_per_bin))
        return max(1, k - LOBE), min(len(self.power), k + LOBE + 1)

    def tone(self, freq):
        lo, hi = self.lobe(freq)
        return 2 * np.sqrt(np.sum(self.power[lo:hi]))

    def noise(self, low, high, leave_out):
        """RMS of what lies between low and high Hz, leaving out the lobes of the
        given frequencies, scaled up to the whole band."""
        lo, hi = int(np.ceil(low / self.hz_per_bin)), int(high / self.hz_per_bin) + 1
        keep = np.zeros(len(self.power), bool)
        keep[lo:hi] = True
        for f in leave_out:
            a, b = self.lobe(f)
            keep[a:b] = False
        return np.sqrt(2 * np.mean(self.power[keep]) * (hi - lo))


def fold(freq, rate):
    freq = freq % rate
    return rate - freq if freq > rate / 2 else freq


# --- running the converters ------------------------------------------------------------

class Runner:
    def __init__(self, convert, work, sets):
        self.convert = convert
        self.work = work
        self.settings = os.path.join(work, "param.ini")
        with open(self.settings, "w") as f:
            f.write(SETTINGS)
        self.sets = [a for s in sets for a in ("--set", s)]

    def sonvera_command(self, files, out, fmt, options):
        os.makedirs(out, exist_ok=True)
        return ([self.convert, "--settings", self.settings, "--out", out, "--format", fmt, "--jobs", "1",
                 "--existing", "overwrite", "-q"] + self.sets + options + list(files))

    def sonvera(self, files, out, fmt, options):
        """Converts the files; returns their outputs in the same order."""
        run = subprocess.run(self.sonvera_command(files, out, fmt, options), capture_output=True, text=True)
        outputs = {}
        failures = []
        for line in run.stdout.splitlines():
            fields = line.split("\t")
            if fields[0] == "OK" and len(fields) == 3:
                outputs[fields[1]] = fields[2]
            elif fields[0] == "X":
                failures.append(line)
        missing = [f for f in files if os.path.abspath(f) not in outputs]
        if missing:
            reason = "; ".join(failures) or run.stderr.strip() or f"exit status {run.returncode}"
            raise Unmeasurable(f"sonvera-convert {fmt} {' '.join(options)}: {reason}")
        return [outputs[os.path.abspath(f)] for f in files]

    def sox_rate(self, source, out, rate):
        # -D: no dither on the 32-bit output, as Sonvera's 32-bit output has none to speak of.
        run = subprocess.run(["sox", "-D", source, "-b", "32", "-e", "signed-integer", out, "rate", "-v", str(rate)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise Unmeasurable(f"sox: {run.stderr.strip()}")
        return out

    def sox_bits(self, source, out, bits):
        # sox's own dither when it lowers the depth: TPDF, no noise shaping.
        run = subprocess.run(["sox", source, "-b", str(bits), out], capture_output=True, text=True)
        if run.returncode != 0:
            raise Unmeasurable(f"sox: {run.stderr.strip()}")
        return out


# --- the table ---------------------------------------------------------------------------

class Table:
    WIDTHS = (62, 26, 24, 24)

    def __init__(self):
        self.rows = []
        self.errors = 0

    def add(self, what, sonvera, sox, target, passed):
        verdict = "-" if passed is None else ("ok" if passed else "FAIL")
        self.rows.append((what, sonvera, sox, target, verdict))

    def error(self, what, reason):
        self.errors += 1
        log(f"cannot measure {what}: {reason}")
        self.rows.append((what, "not measured", "-", "-", "ERROR"))

    def print(self):
        header = ("measure", "sonvera", "sox", "target", "result")
        for row in [header] + self.rows:
            # Two spaces or more between the columns: bench/quality --readme splits on them.
            cells = [re.sub(r"\s{2,}", " ", c) for c in row]
            print("  ".join(c.ljust(w) for c, w in zip(cells, self.WIDTHS)) + "  " + cells[-1])


def khz(freq):
    return f"{freq / 1000:g}k"


# --- the measures -------------------------------------------------------------------------

PASSBAND = (1000, 5000, 10000, 15000, 18000, 19000, 20000)
ALIAS_TONES = (22100, 22500, 23000, 23500, 24000, 26000, 30000, 40000)
IMAGE_TONES = (20000, 20500, 21000, 21500, 22000)
TONE_LEVEL = 0.5  # -6 dBFS: no converter clips
TONE_SECONDS = 2.0


def resampling(runner, table, src_rate, dst_rate, stray_tones, stray_name):
    name = f"{src_rate / 1000:g}k>{dst_rate / 1000:g}k"
    folder = os.path.join(runner.work, f"rate-{src_rate}-{dst_rate}")
    os.makedirs(folder, exist_ok=True)
    tones = list(PASSBAND) + [f for f in stray_tones if f not in PASSBAND]
    sources = []
    for f in tones:
        path = os.path.join(folder, f"tone-{f}.wav")
        write_wav(path, src_rate, tone(src_rate, TONE_SECONDS, f, TONE_LEVEL).astype(np.float32), "f32")
        sources.append(path)
    what_pass = f"{name} passband 1k-20k, worst vs 1 kHz"
    what_stray = f"{name} worst {stray_name} ({khz(min(stray_tones))}-{khz(max(stray_tones))} in)"
    results = {}
    try:
        outputs = runner.sonvera(sources, os.path.join(folder, "sonvera"), "wav",
                                 ["--rate", str(dst_rate), "--channels", "1", "--bits", "32"])
        results["sonvera"] = dict(zip(tones, outputs))
    except Unmeasurable as e:
        table.error(what_pass, str(e))
        table.error(what_stray, str(e))
        return
    os.makedirs(os.path.join(folder, "sox"), exist_ok=True)
    results["sox"] = {f: runner.sox_rate(s, os.path.join(folder, "sox", os.path.basename(s)), dst_rate)
                      for f, s in zip(tones, sources)}

    passband, stray = {}, {}
    try:
        for side, files in results.items():
            levels = {}
            worst_stray = (-400.0, None)
            for f, path in files.items():
                x, rate = decode(path)
                if rate != dst_rate:
                    raise Unmeasurable(f"{side} output at {rate} Hz, not {dst_rate}")
                spectrum = Spectrum(x[:, 0], rate, 1.0)
                if f in PASSBAND:
                    levels[f] = db(spectrum.tone(f))
                if f in stray_tones:
                    # Downsampling folds a tone above the new half rate back below it;
                    # upsampling mirrors the tone about the old half rate.
                    at = fold(f, dst_rate) if stray_name == "alias" else fold(src_rate - f, dst_rate)
                    level = db(spectrum.tone(at)) - db(TONE_LEVEL)
                    worst_stray = max(worst_stray, (level, f))
            deviations = [(levels[f] - levels[1000], f) for f in PASSBAND]
            worst = max(deviations, key=lambda d: abs(d[0]))
            passband[side] = worst
            stray[side] = worst_stray
    except Unmeasurable as e:
        table.error(what_pass, str(e))
        table.error(what_stray, str(e))
        return
    table.add(what_pass,
              f"{passband['sonvera'][0]:+.3f} dB at {khz(passband['sonvera'][1])}",
              f"{passband['sox'][0]:+.3f} dB at {khz(passband['sox'][1])}",
              "within 0.01 dB", abs(passband["sonvera"][0]) <= 0.01)
    table.add(what_stray,
              f"{stray['sonvera'][0]:.1f} dB from {khz(stray['sonvera'][1])}",
              f"{stray['sox'][0]:.1f} dB from {khz(stray['sox'][1])}",
              "at most -100 dB", stray["sonvera"][0] <= -100)


DITHER_LEVEL = 10 ** (-90 / 20)
DITHER_SECONDS = 10.0
TPDF_NOISE = 20 * np.log10(np.sqrt(1 / 4) / 2 ** 15 * np.sqrt(19980 / 22050))  # -96.7 dBFS over 20 Hz-20 kHz
NOISE_BANDS = ((20, 500), (500, 5000), (5000, 12000), (12000, 20000))


def dither_figures(path, rate):
    """The highest harmonic (level, frequency), the noise, the spread of the
    noise bands and the tone's level, the worse of the two channels."""
    x, out_rate = decode(path)
    if out_rate != rate:
        raise Unmeasurable(f"{path} at {out_rate} Hz")
    spectra = [Spectrum(x[:, c], rate, DITHER_SECONDS - 2) for c in range(x.shape[1])]
    leave_out = [1000 * h for h in range(1, 21)]
    harmonic = max((db(s.tone(1000 * h)), 1000 * h) for s in spectra for h in range(2, 11))
    noise = max(db(s.noise(20, 20000, leave_out)) for s in spectra)
    spread = max(max(bands) - min(bands) for bands in
                 [[db(s.noise(lo, hi, leave_out)) - 10 * np.log10(hi - lo) for lo, hi in NOISE_BANDS]
                  for s in spectra])
    level = max((db(s.tone(1000)) for s in spectra), key=lambda v: abs(v + 90))
    return harmonic, noise, spread, level


def dither(runner, table, rng):
    folder = os.path.join(runner.work, "dither")
    os.makedirs(folder, exist_ok=True)
    rate = 44100
    signal = tone(rate, DITHER_SECONDS, 1000, DITHER_LEVEL)
    stereo = np.stack([signal, signal], axis=1)
    sources = {"24-bit": os.path.join(folder, "s24.wav"), "float": os.path.join(folder, "f32.wav")}
    write_wav(sources["24-bit"], rate, quantise(stereo, 24, rng), "s24")
    write_wav(sources["float"], rate, stereo.astype(np.float32), "f32")
    for container in ("wav", "flac"):
        names = {kind: f"-90 dBFS 1k, {kind} WAV>16-bit {container.upper()}" for kind in sources}
        try:
            outputs = runner.sonvera(list(sources.values()), os.path.join(folder, container), container,
                                     ["--rate", str(rate), "--channels", "2", "--bits", "16"])
        except Unmeasurable as e:
            for what in names.values():
                table.error(what, str(e))
            continue
        for (kind, source), output in zip(sources.items(), outputs):
            what = names[kind]
            try:
                ours = dither_figures(output, rate)
                theirs = dither_figures(runner.sox_bits(source, os.path.join(folder, f"sox-{kind}.{container}"), 16),
                                        rate)
            except Unmeasurable as e:
                table.error(what, str(e))
                continue
            (harmonic, at), noise, spread, level = ours
            (sox_harmonic, sox_at), sox_noise, sox_spread, sox_level = theirs
            table.add(f"{what}: highest harmonic 2k-10k", f"{harmonic:.1f} dBFS at {khz(at)}",
                      f"{sox_harmonic:.1f} dBFS at {khz(sox_at)}", "at most -120 dBFS", harmonic <= -120)
            table.add(f"{what}: noise 20 Hz-20 kHz", f"{noise:.1f} dBFS RMS", f"{sox_noise:.1f} dBFS RMS",
                      f"{TPDF_NOISE:.1f} +-1 dB (TPDF)", abs(noise - TPDF_NOISE) <= 1)
            table.add(f"{what}: noise bands, spread", f"{spread:.1f} dB", f"{sox_spread:.1f} dB",
                      "at most 1 dB (flat)", spread <= 1)
            table.add(f"{what}: the tone", f"{level:.2f} dBFS", f"{sox_level:.2f} dBFS", "-90.00 +-0.1 dBFS",
                      abs(level + 90) <= 0.1)


def bit_exact(runner, table, rng):
    folder = os.path.join(runner.work, "exact")
    os.makedirs(folder, exist_ok=True)
    rate = 44100
    for bits in (16, 24):
        scale = 2 ** (bits - 1)
        # Every value is as likely, the two extremes included.
        samples = rng.integers(-scale, scale, size=(rate * 2, 2), dtype=np.int64).astype(np.int32)
        samples[:4] = [[-scale, scale - 1], [scale - 1, -scale], [0, -1], [1, 0]]
        source = os.path.join(folder, f"s{bits}.wav")
        write_wav(source, rate, samples, f"s{bits}")
        for container in ("wav", "flac"):
            what = f"{bits}-bit WAV>{bits}-bit {container.upper()}: samples unchanged"
            try:
                (output,) = runner.sonvera([source], os.path.join(folder, f"{container}-{bits}"), container,
                                           ["--rate", str(rate), "--channels", "2", "--bits", str(bits)])
                x, _ = decode(output)
            except Unmeasurable as e:
                table.error(what, str(e))
                continue
            got = np.round(x * scale).astype(np.int64)
            if got.shape != samples.shape:
                table.add(what, f"{got.shape[0]} frames of {samples.shape[0]}", "-", "bit-exact", False)
                continue
            differ = np.count_nonzero(got != samples)
            if differ == 0:
                table.add(what, "bit-exact", "-", "bit-exact", True)
            else:
                most = int(np.max(np.abs(got - samples)))
                table.add(what, f"{differ} of {samples.size} differ, by up to {most}", "-", "bit-exact", False)


def downmix(runner, table):
    folder = os.path.join(runner.work, "downmix")
    os.makedirs(folder, exist_ok=True)
    rate = 44100
    front_left = np.zeros((int(rate * TONE_SECONDS), 6))
    front_left[:, 0] = tone(rate, TONE_SECONDS, 1000, 10 ** (-12 / 20))
    all_six = np.repeat(tone(rate, TONE_SECONDS, 1000, 10 ** (-1 / 20))[:, None], 6, axis=1)
    sources = [os.path.join(folder, "front-left.wav"), os.path.join(folder, "all-six.wav")]
    # FL FR FC LFE BL BR
    write_wav(sources[0], rate, front_left.astype(np.float32), "f32", mask=0x3F)
    write_wav(sources[1], rate, all_six.astype(np.float32), "f32", mask=0x3F)
    rows = ("5.1>stereo, -12 dBFS front left: left out", "5.1>stereo, -12 dBFS front left: right out",
            "5.1>stereo, all six at -1 dBFS: peak", "5.1>stereo, all six at -1 dBFS: samples at full scale")
    try:
        outputs = runner.sonvera(sources, os.path.join(folder, "out"), "wav",
                                 ["--rate", str(rate), "--channels", "2", "--bits", "32"])
        left, _ = decode(outputs[0])
        loud, _ = decode(outputs[1])
        if left.shape[1] != 2 or loud.shape[1] != 2:
            raise Unmeasurable(f"{left.shape[1]} and {loud.shape[1]} channels out")
        spectra = [Spectrum(left[:, c], rate, 1.0) for c in range(2)]
    except Unmeasurable as e:
        for what in rows:
            table.error(what, str(e))
        return
    left_level, right_level = (db(s.tone(1000)) for s in spectra)
    table.add(rows[0], f"{left_level:.2f} dBFS", "-", "-12.00 +-0.1 dBFS", abs(left_level + 12) <= 0.1)
    table.add(rows[1], "silent" if right_level < -300 else f"{right_level:.1f} dBFS", "-", "at most -100 dBFS", right_level <= -100)
    peak = float(np.max(np.abs(loud)))
    table.add(rows[2], f"{db(peak):.2f} dBFS", "-", "at most 0 dBFS", peak <= 1.0)
    # A 32-bit sample within a millionth of full scale is a clipped one.
    clipped = int(np.count_nonzero(np.abs(loud) >= 1 - 1e-6))
    table.add(rows[3], f"{clipped} of {loud.size}", "-", "none", clipped == 0)


def mp4_atoms(data, start, end):
    while start + 8 <= end:
        size, kind = struct.unpack(">I4s", data[start:start + 8])
        header = 8
        if size == 1:
            size = struct.unpack(">Q", data[start + 8:start + 16])[0]
            header = 16
        elif size == 0:
            size = end - start
        if size < header or start + size > end:
            return
        yield kind, start + header, start + size
        start += size


def itunsmpb(path):
    """The sample count an M4A file's iTunSMPB item gives, or None."""
    with open(path, "rb") as f:
        data = f.read()

    def child(start, end, kind):
        return next(((s, e) for k, s, e in mp4_atoms(data, start, end) if k == kind), None)

    box = (0, len(data))
    for kind in (b"moov", b"udta", b"meta"):
        box = child(*box, kind)
        if box is None:
            return None
    ilst = child(box[0] + 4, box[1], b"ilst")  # meta carries a version and flags first
    if ilst is None:
        return None
    for kind, start, end in mp4_atoms(data, *ilst):
        if kind != b"----":
            continue
        parts = {k: data[s:e] for k, s, e in mp4_atoms(data, start, end)}
        if parts.get(b"name", b"")[4:] == b"iTunSMPB" and b"data" in parts:
            fields = parts[b"data"][8:].decode("ascii", "replace").split()
            if len(fields) >= 4:
                return int(fields[3], 16)
    return None


def gapless(runner, table):
    folder = os.path.join(runner.work, "gapless")
    os.makedirs(folder, exist_ok=True)
    rate = 44100
    lengths = (2 * rate + 331, 3 * rate + 1234, rate + 777)  # not whole AAC frames
    whole = tone(rate, sum(lengths) / rate, 440, 10 ** (-12 / 20))
    sources = []
    start = 0
    for i, n in enumerate(lengths):
        part = whole[start:start + n]
        start += n
        path = os.path.join(folder, f"part{i + 1}.wav")
        write_wav(path, rate, quantise(np.stack([part, part], axis=1), 16, np.random.default_rng(i)), "s16")
        sources.append(path)
    total = sum(lengths)
    rows = (f"M4A gapless, 3 parts of {total} samples: iTunSMPB total",
            f"M4A gapless, 3 parts of {total} samples: ffmpeg decodes")
    try:
        outputs = runner.sonvera(sources, os.path.join(folder, "out"), "m4a", ["--rate", str(rate), "--channels", "2"])
        tagged = [itunsmpb(o) for o in outputs]
        decoded = [len(decode(o)[0]) for o in outputs]
    except Unmeasurable as e:
        for what in rows:
            table.error(what, str(e))
        return
    if None in tagged:
        table.add(rows[0], "absent" if all(t is None for t in tagged) else
                  f"absent in {tagged.count(None)} of 3", "-", f"{total}, each part exact", False)
    else:
        table.add(rows[0], f"{sum(tagged)} ({sum(tagged) - total:+d})", "-", f"{total}, each part exact",
                  list(tagged) == list(lengths))
    table.add(rows[1], f"{sum(decoded)} ({sum(decoded) - total:+d})", "-", "-", None)


def make_music(path, seconds, rate, codec):
    # Music-like, as bench/compare's sources: pink noise under two tones.
    run = subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-y",
         "-f", "lavfi", "-i", f"anoisesrc=color=pink:amplitude=0.15:seed=7:sample_rate={rate}:duration={seconds}",
         "-f", "lavfi", "-i", f"sine=frequency=331:sample_rate={rate}:duration={seconds}",
         "-f", "lavfi", "-i", f"sine=frequency=1187:sample_rate={rate}:duration={seconds}",
         "-filter_complex", "[0][1][2]amix=inputs=3:normalize=0,aformat=channel_layouts=stereo[a]",
         "-map", "[a]", "-c:a", codec, path], capture_output=True, text=True)
    if run.returncode != 0:
        raise Unmeasurable(f"ffmpeg cannot make the source: {run.stderr.strip()}")


def timed(command, reps, before):
    walls, cpus = [], []
    for _ in range(reps):
        before()
        usage = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        run = subprocess.run(command, capture_output=True, text=True)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if run.returncode != 0:
            raise Unmeasurable(f"{command[0]}: {run.stdout.strip()} {run.stderr.strip()}")
        walls.append(wall)
        cpus.append(after.ru_utime - usage.ru_utime + after.ru_stime - usage.ru_stime)
    return statistics.median(walls), statistics.median(cpus)


def speed(runner, table, seconds, reps):
    folder = os.path.join(runner.work, "speed")
    os.makedirs(folder, exist_ok=True)
    out = os.path.join(folder, "out")
    jobs = ((f"speed: {seconds:g} s 96k 24-bit WAV>44.1k 16-bit FLAC", 96000, "pcm_s24le", 44100),
            (f"speed: {seconds:g} s 44.1k 16-bit WAV>16-bit FLAC", 44100, "pcm_s16le", None))
    for what, rate, codec, new_rate in jobs:
        what += f", median of {reps}"
        source = os.path.join(folder, f"music-{rate}.wav")
        try:
            make_music(source, seconds, rate, codec)
            command = runner.sonvera_command([source], out, "flac",
                                             ["--rate", str(new_rate or rate), "--channels", "2", "--bits", "16"])
            wall, cpu = timed(command, reps, lambda: shutil.rmtree(out, ignore_errors=True))
            sox = "-"
            if new_rate:
                sox_out = os.path.join(folder, "sox.flac")
                sox_wall, sox_cpu = timed(["sox", source, "-b", "16", sox_out, "rate", "-v", str(new_rate)], reps,
                                          lambda: None)
                sox = f"{sox_wall:.2f} s (CPU {sox_cpu:.2f} s)"
        except Unmeasurable as e:
            table.error(what, str(e))
            continue
        table.add(what, f"{wall:.2f} s (CPU {cpu:.2f} s)", sox, "-", None)


def measure(args):
    os.makedirs(args.work, exist_ok=True)
    runner = Runner(args.convert, args.work, args.set)
    table = Table()
    rng = np.random.default_rng(2026)
    seconds = 20 if args.quick else 180
    reps = args.reps or (1 if args.quick else 3)
    print(f"tones: {TONE_SECONDS:g} s at {db(TONE_LEVEL):.0f} dBFS, 32-bit float sources, 32-bit outputs; "
          f"the middle second analysed by FFT (Kaiser window, beta {BETA:g})")
    print(f"dither: {DITHER_SECONDS:g} s of 1 kHz at -90 dBFS, the middle {DITHER_SECONDS - 2:g} s analysed; "
          "TPDF noise in a tone's lobe reads about -131 dBFS")
    print("sox: rate -v for resampling, its default TPDF dither (-b 16) for 16-bit outputs, on the same sources")
    print("levels: dBFS with full scale 1.0 (a tone's amplitude, noise as RMS); "
          "aliases and images relative to the tone that makes them")
    if args.set:
        print(f"settings laid over: {' '.join(args.set)}")
    print()
    steps = (("resampling 96k>44.1k", lambda: resampling(runner, table, 96000, 44100, ALIAS_TONES, "alias")),
             ("resampling 44.1k>48k", lambda: resampling(runner, table, 44100, 48000, IMAGE_TONES, "image")),
             ("dither", lambda: dither(runner, table, rng)),
             ("bit-exact copies", lambda: bit_exact(runner, table, rng)),
             ("downmix", lambda: downmix(runner, table)),
             ("M4A gapless", lambda: gapless(runner, table)),
             ("speed", lambda: speed(runner, table, seconds, reps)))
    for name, step in steps:
        started = time.monotonic()
        step()
        log(f"measured {name} in {time.monotonic() - started:.0f} s")
    table.print()
    verdicts = [row[-1] for row in table.rows]
    print()
    print(f"targets: {verdicts.count('ok')} met, {verdicts.count('FAIL')} missed, {verdicts.count('ERROR')} not measured")
    return 1 if table.errors else 0


# --- the README's table ------------------------------------------------------------------

def readme(path):
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quietly, into head
    header, rows, notes = {}, [], []
    with open(path) as f:
        lines = f.read().splitlines()
    in_table = False
    for line in lines:
        if in_table:
            if not line.strip():
                in_table = False
                continue
            rows.append(re.split(r"\s{2,}", line.strip()))
        elif line.startswith("measure "):
            in_table = True
        elif ": " in line:
            key, value = line.split(": ", 1)
            if key in ("tones", "dither", "sox", "levels", "settings laid over"):
                notes.append(line)
            else:
                header[key] = value
    if not rows:
        print(f"no measures in {path}", file=sys.stderr)
        return 1
    print(f"Sound quality of `{os.path.basename(path)}` ({header.get('date', '?')} on {header.get('machine', '?')}: "
          f"{header.get('cpu', '?')}, {header.get('cores', '?')} cores, load {header.get('load at start', '?')} at start; "
          f"{header.get('source', '?')}), "
          f"from `{header.get('command', '?')}`, which took {header.get('run time', '?')}:\n")
    print("| Measure | Sonvera | sox | Target | Result |")
    print("|---|---|---|---|---|")
    for row in rows:
        row = (row + ["-"] * 5)[:5]
        cells = ["" if c == "-" else c.replace("+-", "±").replace(">", " → ").replace("|", "\\|") for c in row]
        cells[-1] = {"ok": "met", "FAIL": "**missed**", "ERROR": "**not measured**"}.get(row[-1], cells[-1])
        print("| " + " | ".join(cells) + " |")
    if "targets" in header:
        print(f"\nTargets: {header['targets']}.")
    if notes:
        print()
        for note in notes:
            print(f"- {note}")
    return 0


def main():
    parser = argparse.ArgumentParser(prog="quality.py")
    commands = parser.add_subparsers(dest="command", required=True)
    m = commands.add_parser("measure")
    m.add_argument("--convert", required=True)
    m.add_argument("--work", required=True)
    m.add_argument("--quick", action="store_true")
    m.add_argument("--reps", type=int)
    m.add_argument("--set", action="append", default=[])
    r = commands.add_parser("readme")
    r.add_argument("results")
    args = parser.parse_args()
    if args.command == "readme":
        return readme(args.results)
    return measure(args)


if __name__ == "__main__":
    sys.exit(main())
