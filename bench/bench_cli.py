#!/usr/bin/env python3
"""What a user of vantrel-cli pays, timed from its start to its exit, against the encoder alone.

Every figure is a ratio of two sides run one after the other in each round, the first side
changing from round to round, so that both meet the same load of the same minutes:

  cli_01, cli_11  vantrel-cli converting eight 3 s clips one at a time with "01" and "11 MP3",
                  against the command lines its --dry-run prints, run one after the other
                  (their side does no probe)
  keep_mp4        vantrel-cli with "19 MP4 - Keep Streams" on a 60 s 720p file, against
                  `ffmpeg -c copy` of the same file into MP4
  handbrake_*     where HandBrakeCLI is installed: the default profile against HandBrakeCLI's
                  defaults on eight 640x480 10 s clips and eight 1080p 3 s clips, the time, and
                  beside it the outputs' SSIM against their sources and their sizes
  auto_loaded     with the machine loaded to twice its cores by busy processes, "--simultaneous
                  auto" against one at a time, on the eight 3 s clips with "01"

Usage: bench_cli.py <program folder> [rounds, default 4]
Prints FIGURE lines for bench/run.sh (see benchfigures.h).
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

FFMPEG = shutil.which("ffmpeg")


def figure(ident, goal, unit, value, text):
    print(f"FIGURE\t{ident}\t{goal}\t{unit}\t{value:.6g}\t{text}", flush=True)


def run(arguments, **kwargs):
    subprocess.run(arguments, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   **kwargs)


def seconds(action):
    start = time.monotonic()
    action()
    return time.monotonic() - start


def make_clip(path, duration, size, codec="mpeg4"):
    if not os.path.exists(path):
        run([FFMPEG, "-v", "error", "-y", "-f", "lavfi", "-i",
             f"testsrc2=duration={duration}:size={size}:rate=25", "-f", "lavfi", "-i",
             f"sine=duration={duration}", "-c:v", codec, "-c:a", "aac", "-shortest", path])
    return path


def ratios(rounds, ours, theirs):
    """Rounds of ours/theirs, the side that goes first alternating."""
    for round_ in range(rounds):
        if round_ % 2:
            them = seconds(theirs)
            us = seconds(ours)
        else:
            us = seconds(ours)
            them = seconds(theirs)
        yield us / them


def bare_lines(cli, arguments):
    """The encoder command lines vantrel-cli would run, as argument lists."""
    out = subprocess.run([cli, "--dry-run"] + arguments, check=True, capture_output=True,
                         text=True).stdout
    return [shlex.split(line) for line in out.splitlines() if line.strip()]


def run_lines(lines):
    for line in lines:
        run(line)


def busy_loaders(count):
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


def one_minute_load():
    with open("/proc/loadavg") as loadavg:
        return float(loadavg.read().split()[0])


def ssim(output, source):
    report = subprocess.run([FFMPEG, "-i", output, "-i", source, "-lavfi", "ssim", "-f", "null",
                             "-"], capture_output=True, text=True).stderr
    found = re.findall(r"All:([0-9.]+)", report)
    return float(found[-1]) if found else float("nan")


def main():
    if len(sys.argv) < 2 or not FFMPEG:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.abspath(sys.argv[1])
    rounds = max(2, int(sys.argv[2]) if len(sys.argv) > 2 else 4)
    rounds += rounds % 2
    cores = os.cpu_count() or 1
    with tempfile.TemporaryDirectory() as work:
        # A copy of the program folder: its preferences are the factory's, never the user's.
        program = os.path.join(work, "program")
        shutil.copytree(folder, program, symlinks=True)
        cli = os.path.join(program, "vantrel-cli")
        out = os.path.join(work, "out")
        os.mkdir(out)
        media = os.path.join(work, "media")
        os.mkdir(media)
        clips = [make_clip(os.path.join(media, f"clip{i}.avi"), 3, "640x480") for i in range(8)]
        common = ["--output", out, "--overwrite"]

        for ident, profile, text in (("cli_01", "01", "vantrel-cli / bare lines, 8x3s, 01"),
                                     ("cli_11", "11", "vantrel-cli / bare lines, 8x3s, 11 MP3")):
            arguments = ["--profile", profile, "--simultaneous", "1"] + common + clips
            lines = bare_lines(cli, arguments)
            for ratio in ratios(rounds, lambda: run([cli] + arguments), lambda: run_lines(lines)):
                figure(ident, "<= 1.05", "x", ratio, text)

        camera = make_clip(os.path.join(media, "camera.mkv"), 60, "1280x720", "libx264")
        arguments = ["--profile", "19"] + common + [camera]
        plain = os.path.join(out, "plain.mp4")
        for ratio in ratios(rounds, lambda: run([cli] + arguments),
                            lambda: run([FFMPEG, "-v", "error", "-y", "-i", camera, "-c", "copy",
                                         plain])):
            figure("keep_mp4", "<= 1.25", "x", ratio,
                   "Keep Streams (19 MP4) / ffmpeg -c copy, 60s 720p")

        handbrake = shutil.which("HandBrakeCLI")
        if handbrake:
            sets = (("handbrake_480", [make_clip(os.path.join(media, f"vga{i}.avi"), 10,
                                                 "640x480") for i in range(8)], "8x10s 640x480"),
                    ("handbrake_1080", [make_clip(os.path.join(media, f"hd{i}.avi"), 3,
                                                  "1920x1080") for i in range(8)], "8x3s 1080p"))
            for ident, inputs, text in sets:
                theirs = os.path.join(work, "handbrake")
                os.makedirs(theirs, exist_ok=True)

                def handbrake_all():
                    for path in inputs:
                        name = os.path.splitext(os.path.basename(path))[0] + ".mp4"
                        run([handbrake, "-i", path, "-o", os.path.join(theirs, name)])

                arguments = ["--profile", "01", "--simultaneous", "auto"] + common + inputs
                for ratio in ratios(rounds, lambda: run([cli] + arguments), handbrake_all):
                    figure(ident, "<= 0.6", "x", ratio, f"default profile / HandBrakeCLI, {text}")
                for path in inputs:
                    name = os.path.splitext(os.path.basename(path))[0] + ".mp4"
                    ours, them = os.path.join(out, name), os.path.join(theirs, name)
                    figure(ident + "_ssim", "<= 0.001", "", abs(ssim(ours, path) - ssim(them, path)),
                           f"SSIM difference to HandBrakeCLI, {text}")
                    figure(ident + "_size", "<= 0.02", "", abs(os.path.getsize(ours)
                                                               / os.path.getsize(them) - 1),
                           f"size difference to HandBrakeCLI, {text}")
        else:
            print("HandBrakeCLI is not installed: no comparison with it", file=sys.stderr)

        # The load average follows a minute behind: the busy processes start first, and the
        # rounds begin once it shows them.
        loaders = busy_loaders(2 * cores)
        try:
            deadline = time.monotonic() + 180
            while one_minute_load() <= cores and time.monotonic() < deadline:
                time.sleep(1)
            print(f"load {one_minute_load():.1f} on {cores} cores", file=sys.stderr)
            base = ["--profile", "01"] + common + clips
            for ratio in ratios(rounds, lambda: run([cli, "--simultaneous", "auto"] + base),
                                lambda: run([cli, "--simultaneous", "1"] + base)):
                figure("auto_loaded", "<= 1.0", "x", ratio,
                       f"Auto / one at a time, loaded to {2 * cores} on {cores} cores, 8x3s, 01")
        finally:
            for loader in loaders:
                loader.kill()
                loader.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
