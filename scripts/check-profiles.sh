#!/usr/bin/env bash
# Checks the shipped conversion profiles: their file format, and that every choice of every list
# parameter really converts with the installed encoder.
#
#   scripts/check-profiles.sh [folder or .apf file]...      (default: data/Profiles)
#
# Environment: FFMPEG, FFPROBE (default: ffmpeg, ffprobe from PATH); JOBS, conversions run at
# once (default 1). The whole set takes several minutes.
#
# Each profile is read with the program's own INI matching rules (case-insensitive substring
# matches, a section ending at the next "["), and the profile arguments are built the way the
# program builds them when a batch starts (rows of one filter switch joined into one chain, a
# picture size in a "-vf" row made a fit-within step), followed by the stream choices the
# program makes for each input. For every profile the script converts a short clip once with
# every list parameter at its "Index", then once more for each other choice of each list
# parameter (the rest at their "Index"), and reads the result back with ffprobe. Each of these
# conversions is made twice: from a video clip with sound, and from a sound-only file. A choice
# that leaves nothing to write (a picture-only type, or "Disable Audio" from a sound-only file)
# passes when the encoder refuses it.
#
# Then the files people have today go through every profile, at its defaults and with its first
# picture size: an odd-sized video, a portrait one, a landscape-coded one with rotation, an
# anamorphic one, interlaced DV, 10-bit video, a file with two audio tracks and two subtitle
# streams, and MP3 and FLAC files with a cover picture. Each output must have even sides, the
# source's display aspect within 1 %, square pixels (a DVD: its 4:3 or 16:9 frame), 8-bit 4:2:0
# for H.264, H.265 and VP9, no combing left from interlaced frames, every stream the type can
# hold, and the cover where the type carries one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -gt 0 ] || set -- "$root/data/Profiles"
exec python3 - "$@" <<'PY'
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction

FFMPEG = os.environ.get("FFMPEG", "ffmpeg")
FFPROBE = os.environ.get("FFPROBE", "ffprobe")
JOBS = max(1, int(os.environ.get("JOBS", "1")))

# --- Reading a profile as the program does --------------------------------------------------

class Store:
    """The program's INI store: no parsing, only searches in the whole text."""

    def __init__(self, text):
        self.lines = re.split(r"\r\n|\r|\n", text)
        if self.lines and self.lines[-1] == "":
            self.lines.pop()

    def section_text(self, section):
        text = "".join(line + "\r\n" for line in self.lines)
        pattern = ("[" + section + "]").lower()
        pos = text.lower().find(pattern)
        if pos < 0:
            return ""
        rest = text[pos + len(pattern):]
        cut = rest.find("[")
        return rest if cut < 0 else rest[:cut]

    def read(self, section, key, default=""):
        pattern = (key + "=").lower()
        for line in re.split(r"\r\n|\r|\n", self.section_text(section)):
            pos = line.lower().find(pattern)
            if pos >= 0:
                return line[pos + len(pattern):]
        return default

    def read_int(self, section, key, default):
        text = self.read(section, key, str(default))
        m = re.fullmatch(r" *([+-]?)(?:(\$|0[xX]|[xX])([0-9a-fA-F]+)|([0-9]+))", text)
        if not m:
            return default
        value = int(m.group(3), 16) if m.group(2) else int(m.group(4))
        value = -value if m.group(1) == "-" else value
        return value if -2**31 <= value < 2**31 else default

    def read_bool(self, section, key, default):
        text = self.read(section, key, "1" if default else "0")
        try:
            return float(text) != 0
        except ValueError:
            return {"true": True, "false": False}.get(text.lower(), default)


def split_list(text):
    """Items each ended by a comma; whatever follows the last comma is dropped."""
    return text.split(",")[:-1]


def strict_parse(text):
    """An ordinary line-by-line INI reading, to compare the store's answers with."""
    sections, order, current = {}, [], None
    for line in text.split("\r\n"):
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
            sections[current] = {}
            order.append((current, None))
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            sections[current][key] = value
            order.append((current, key))
    return sections, order


def fit_filter(width, height):
    """The program's fit-within step for a picture size given in a "-vf" row."""
    big, small = max(width, height), min(width, height)
    box_w = f"if(gte(dar\\,1)\\,{big}\\,{small})"
    box_h = f"if(gte(dar\\,1)\\,{small}\\,{big})"
    return (f"scale=w=2*max(1\\,round(min({box_w}\\,{box_h}*dar)/2))"
            f":h=2*max(1\\,round(min({box_h}\\,{box_w}/dar)/2)),setsar=1")


def build_arguments(store, shown):
    """Profile arguments as the program builds them; `shown` maps a parameter to its grid text."""
    items = []
    for i in range(store.read_int("Main", "Para", 0)):
        name = store.read("Main", str(i))
        cmd = store.read(name, "cmd")
        if store.read_bool(name, "List", True):
            captions = split_list(store.read(name, "Caption"))
            values = split_list(store.read(name, "Value"))
            text = shown[name]
            hit = next((k for k, c in enumerate(captions) if c.lower() == text.lower()), None)
            value = text if hit is None else (values[hit] if hit < len(values) else "")
        elif store.read_bool(name, "ReadOnly", False):
            value = store.read(name, "Value")
        else:
            value = shown[name]
        if not cmd or not value:
            continue
        if value == "\\":
            items.append([cmd, ""])
            continue
        m = re.fullmatch(r"\s*(\d{1,5})x(\d{1,5})\s*", value)
        if cmd == "-vf" and m and int(m.group(1)) > 0 and int(m.group(2)) > 0:
            value = fit_filter(int(m.group(1)), int(m.group(2)))
        chain = next((it for it in items if it[0] == cmd and it[1]), None)
        if cmd in ("-vf", "-af") and chain:
            chain[1] += "," + value
        else:
            items.append([cmd, value])
    return "".join(f" {cmd} {value}" for cmd, value in items)


# --- The program's stream choices --------------------------------------------------------------

TEXT_SUBTITLES = {"subrip", "srt", "ass", "ssa", "mov_text", "webvtt", "text", "microdvd",
                  "subviewer", "subviewer1", "sami", "realtext", "mpl2", "pjs", "vplayer", "stl",
                  "jacosub", "ttml"}
MATROSKA_SUBTITLES = {"subrip", "ass", "ssa", "webvtt", "dvd_subtitle", "hdmv_pgs_subtitle",
                      "dvb_subtitle"}
SOUND_TYPES = {"mp3", "m4a", "wav", "aac", "wma", "ogg", "oga", "opus", "flac", "ac3", "mp2",
               "mka"}
MP4_VIDEO = {"h264", "hevc", "av1", "vp9", "mpeg4", "mpeg2video", "mpeg1video", "mjpeg"}
MP4_AUDIO = {"aac", "mp3", "mp2", "ac3", "eac3", "opus", "alac", "dts"}


# QuickTime's language list uses the other ISO 639-2 code for these languages.
QUICKTIME = {"fre": "fra", "deu": "ger", "nld": "dut", "ell": "gre", "zho": "chi", "cze": "ces",
             "isl": "ice", "fas": "per", "rum": "ron", "slo": "slk", "cym": "wel", "sqi": "alb",
             "hye": "arm", "eus": "baq", "mya": "bur", "kat": "geo", "mkd": "mac", "msa": "may",
             "bod": "tib"}
# Types that store no language for their streams.
NO_LANGUAGES = {"avi", "vob", "mpg", "mpeg"}


def language(stream):
    return stream.get("tags", {}).get("language", "und")


def subtitle_codec(stream, typ):
    codec, text = stream["codec_name"], stream["codec_name"] in TEXT_SUBTITLES
    if typ in ("mp4", "m4v", "mov"):
        return "mov_text" if text else None
    if typ == "webm":
        return "webvtt" if text else None
    if typ == "mkv":
        return "copy" if codec in MATROSKA_SUBTITLES else ("srt" if text else None)
    if typ in ("vob", "mpg", "mpeg"):
        return "copy" if codec == "dvd_subtitle" else None
    return None


def plan_streams(streams, profile_argv, typ):
    """The stream arguments the program adds for an input, and what the output then holds:
    (arguments, refusal, {"video": n, "audio": n, "subtitle": n, "cover": n})."""
    sound_type = typ in SOUND_TYPES
    no_video = sound_type or "-vn" in profile_argv
    no_audio = "-an" in profile_argv
    copy_video = last_option(profile_argv, "-c:v") == "copy"
    copy_audio = last_option(profile_argv, "-c:a") == "copy"
    cover_of = lambda s: s["codec_type"] == "video" and s.get("disposition", {}).get("attached_pic")
    pictures = [s for s in streams if s["codec_type"] == "video" and not cover_of(s)]
    covers = [s for s in streams if cover_of(s)]
    audio = [s for s in streams if s["codec_type"] == "audio"]
    subtitles = [s for s in streams if s["codec_type"] == "subtitle"]
    attachments = [s for s in streams if s["codec_type"] == "attachment"]
    maps, codecs = [], []
    kept = {"video": 0, "audio": 0, "subtitle": 0, "cover": 0}
    if not no_video:
        for s in pictures if copy_video else pictures[:1]:
            if copy_video and typ in ("mp4", "m4v") and s["codec_name"] not in MP4_VIDEO:
                return "", "refused", kept
            maps.append(s["index"])
            kept["video"] += 1
    tracks = [] if no_audio else audio
    holds = 0 if typ == "gif" else 1 if typ == "flv" or (sound_type and typ != "mka") else None
    if holds is not None and len(tracks) > holds:
        default = [s for s in tracks if s.get("disposition", {}).get("default")]
        tracks = (default or tracks)[:holds]
    languages = []
    for s in tracks:
        if copy_audio and typ in ("mp4", "m4v") and s["codec_name"] not in MP4_AUDIO:
            # Sound MP4 cannot hold as it is is converted to its usual AAC.
            codecs.append(f" -c:a:{kept['audio']} aac")
        maps.append(s["index"])
        if typ == "mov" and language(s) in QUICKTIME:
            languages.append(f" -metadata:s:a:{kept['audio']} language={QUICKTIME[language(s)]}")
        kept["audio"] += 1
    for s in subtitles if "-sn" not in profile_argv else []:
        codec = subtitle_codec(s, typ)
        if codec:
            maps.append(s["index"])
            if typ == "mov" and language(s) in QUICKTIME:
                languages.append(f" -metadata:s:s:{kept['subtitle']} "
                                 f"language={QUICKTIME[language(s)]}")
            codecs.append(f" -c:s:{kept['subtitle']} {codec}")
            kept["subtitle"] += 1
    if covers and typ in ("mp3", "m4a", "flac"):
        maps.append(covers[0]["index"])
        stored = covers[0]["codec_name"] in ("mjpeg", "png")
        codecs += [" -c:v copy" if stored else " -c:v png", " -disposition:v:0 attached_pic"]
        kept["cover"] = 1
    if typ == "mkv":
        maps += [s["index"] for s in attachments]
    ordinary = (not sound_type and not covers and len(pictures) + len(covers) <= 1
                and len(audio) <= 1 and not subtitles and not attachments)
    if not streams:
        return (" -vn" if sound_type else ""), None, kept
    if ordinary:
        return "".join(codecs) + "".join(languages), None, kept
    if not maps:
        return " -vn", None, kept
    return ("".join(f" -map 0:{i}" for i in maps) + "".join(codecs) + "".join(languages),
            None, kept)


def windows_split(command_line):
    """Split a command line the way a Windows program's C runtime does."""
    args, current, in_arg, quoted, i = [], "", False, False, 0
    while i < len(command_line):
        ch = command_line[i]
        if ch in " \t" and not quoted:
            if in_arg:
                args.append(current)
                current, in_arg = "", False
            i += 1
            continue
        in_arg = True
        if ch == "\\":
            n = 0
            while i < len(command_line) and command_line[i] == "\\":
                n += 1
                i += 1
            if i < len(command_line) and command_line[i] == '"':
                current += "\\" * (n // 2)
                if n % 2:
                    current += '"'
                    i += 1
            else:
                current += "\\" * n
            continue
        if ch == '"':
            if quoted and command_line[i + 1:i + 2] == '"':
                current += '"'
                i += 2
                continue
            quoted = not quoted
        else:
            current += ch
        i += 1
    if in_arg:
        args.append(current)
    return args

def close(found, wanted):
    """Whether a ratio ("16:9", "30000/1001", "29.97") is within 1 % of the wanted one."""
    try:
        found = Fraction(found.replace(":", "/"))
    except (AttributeError, ValueError, ZeroDivisionError):
        return False
    wanted = Fraction(wanted.replace(":", "/"))
    return found > 0 and abs(found / wanted - 1) <= Fraction(1, 100)

# --- Format checks ----------------------------------------------------------------------------

MAIN_KEYS = ("Type", "Para")
PARAM_KEYS = ("Sort", "ReadOnly", "cmd", "List", "Caption", "Value", "Index")


# Choices whose meaning belongs to their parameter.
MEANINGS = {"Deinterlace": {"Auto": "yadif=deint=interlaced", "Yes": "yadif", "No": ""}}


def caption_means(caption, value):
    """Whether a choice's value does what its caption promises; unknown kinds of caption pass."""
    if caption in ("Original", "Original Size", "Custom Size", "Auto", "No", "100%"):
        return value == ""
    if caption == "Yes":
        return value != ""
    if caption in ("Mono", "Stereo"):
        return value == {"Mono": "1", "Stereo": "2"}[caption]
    m = re.fullmatch(r"(\d+) kbps", caption)
    if m:
        return value == m.group(1) + "k"
    m = re.fullmatch(r"(\d+)%", caption)
    if m:
        return re.fullmatch(r"volume=[0-9.]+", value) is not None and \
            abs(float(value[7:]) * 100 - int(m.group(1))) < 1e-9
    if re.fullmatch(r"\d+x\d+|\d+:\d+", caption):
        return value == caption
    m = re.fullmatch(r"(?:[A-Z]+ )?(\d+(?:\.\d+)?)", caption)
    if m:  # sample rates and frame rates, "29.97" standing for 30000/1001
        try:
            return close(value, m.group(1)) and (value == m.group(1) or "." in m.group(1))
        except (ValueError, ZeroDivisionError):
            return False
    return True


def check_format(filename, raw):
    problems = []
    display = filename[:-len(".apf")]
    if any(c in display for c in "=[]."):
        problems.append('display name holds one of "=[]."')
    try:
        text = raw.decode("ascii")
    except UnicodeDecodeError:
        return problems + ["not plain ASCII text"], None
    if not text.endswith("\r\n") or re.search(r"\r(?!\n)|(?<!\r)\n", text):
        problems.append("line ends are not all CR LF")
    body = text.replace("\r\n", "\n").rstrip("\n").split("\n")
    for n, line in enumerate(body, 1):
        is_header = line.startswith("[") and line.endswith("]")
        inner = line[1:-1] if is_header else line
        if "[" in inner or "]" in inner:
            problems.append(f"line {n}: stray bracket: {line!r}")
        if line != line.strip():
            problems.append(f"line {n}: leading or trailing blank: {line!r}")
        if not is_header and line and "=" not in line:
            problems.append(f"line {n}: neither section nor key: {line!r}")

    sections, order = strict_parse(text)
    store = Store(text)
    # Every key must read back through the program's substring matching as it stands in the file.
    for section, keys in sections.items():
        for key, value in keys.items():
            if store.read(section, key, "<missing>") != value:
                problems.append(f"[{section}] {key} reads back as "
                                f"{store.read(section, key, '<missing>')!r}, not {value!r}")

    main = sections.get("Main")
    if main is None:
        return problems + ["no [Main] section"], None
    if not re.fullmatch(r"[a-z0-9]+", main.get("Type", "")):
        problems.append('"Type" missing or not a plain lower-case extension')
    para = main.get("Para", "")
    if not re.fullmatch(r"[1-9][0-9]*", para):
        return problems + ['"Para" missing or not a positive number'], None
    para = int(para)
    numbered = [k for s, k in order if s == "Main" and k is not None and k not in MAIN_KEYS]
    if numbered != [str(i) for i in range(para)]:
        problems.append(f'keys of [Main] are {numbered}, expected "0" .. "{para - 1}" in order')
    names = [main.get(str(i), "") for i in range(para)]
    if len({n.lower() for n in names}) != len(names):
        problems.append("parameter names are not unique")

    plan = []
    for name in names:
        where = f"[{name}]"
        if not name or any(c in name for c in "=[]"):
            problems.append(f"bad parameter name {name!r}")
            continue
        keys = sections.get(name)
        if keys is None:
            problems.append(f"{where}: section missing")
            continue
        for key in keys:
            if key not in PARAM_KEYS:
                problems.append(f"{where}: unknown key {key!r}")
        if keys.get("Sort") not in ("1", "2", "3"):
            problems.append(f'{where}: "Sort" is not 1, 2 or 3')
        for key in ("ReadOnly", "List"):
            if keys.get(key) not in ("0", "1"):
                problems.append(f'{where}: "{key}" is not "0" or "1"')
        cmd = keys.get("cmd", "")
        if not re.fullmatch(r"-[^\s\"]+", cmd):
            problems.append(f'{where}: "cmd" is not a single switch: {cmd!r}')
        if keys.get("List") == "1":
            caption, value = keys.get("Caption", ""), keys.get("Value", "")
            if not caption.endswith(",") or not value.endswith(","):
                problems.append(f'{where}: "Caption" and "Value" must end with ","')
            captions, values = split_list(caption), split_list(value)
            if len(values) < len(captions):
                problems.append(f'{where}: {len(captions)} captions but {len(values)} values')
            if any(not c for c in captions):
                problems.append(f"{where}: empty caption")
            if len({c.lower() for c in captions}) != len(captions):
                problems.append(f"{where}: captions repeat (letter case ignored)")
            if any(re.search(r"[\s\"]", v) for v in values):
                problems.append(f"{where}: a value is not one argument")
            index = keys.get("Index", "")
            if not re.fullmatch(r"[0-9]+", index) or int(index) >= len(captions):
                problems.append(f'{where}: "Index" {index!r} outside 0..{len(captions) - 1}')
            else:
                plan.append((name, captions, int(index)))
            for c, v in zip(captions, values):
                meaning = MEANINGS.get(name, {})
                if not (meaning.get(c) == v if c in meaning else caption_means(c, v)):
                    problems.append(f"{where}: caption {c!r} does not say what {v!r} does")
            if name == "Video Size":
                lookup = dict(zip(captions, values))
                for must in ("Original Size", "Custom Size"):
                    if lookup.get(must, None) != "":
                        problems.append(f'{where}: "{must}" missing or not mapped to nothing')
        else:
            if "Index" in keys:
                problems.append(f'{where}: "Index" on a plain parameter')
            if not keys.get("Caption"):
                problems.append(f'{where}: empty "Caption"')
            if keys.get("ReadOnly") == "1":
                if re.search(r"[\s\"]", keys.get("Value", "")):
                    problems.append(f'{where}: "Value" is not one argument')
            elif re.search(r"[\s\"]", keys.get("Caption", "")):
                problems.append(f'{where}: "Caption" is not one argument')
    return problems, (store, main["Type"], plan, names, sections)

# --- Conversion checks ------------------------------------------------------------------------

# What ffprobe calls the output of each encoder.
CODEC_NAMES = {
    "libx264": "h264", "libx265": "hevc", "libvpx-vp9": "vp9", "libvpx": "vp8", "mpeg4": "mpeg4",
    "libxvid": "mpeg4", "wmv2": "wmv2", "mpeg2video": "mpeg2video", "flv": "flv1",
    "h263": "h263", "aac": "aac", "libmp3lame": "mp3", "libopus": "opus", "libvorbis": "vorbis",
    "ac3": "ac3", "mp2": "mp2", "wmav2": "wmav2", "pcm_s16le": "pcm_s16le", "gif": "gif",
    "flac": "flac",
}
# Output type -> (a name in ffprobe's format_name, the major brand of ISO files or None).
FORMATS = {
    "mp4": ("mp4", "isom"), "mov": ("mov", "qt  "), "m4a": ("m4a", "M4A "),
    "3gp": ("3gp", "3gp"), "mkv": ("matroska", None), "webm": ("webm", None),
    "avi": ("avi", None), "wmv": ("asf", None), "mpg": ("mpeg", None), "vob": ("mpeg", None),
    "flv": ("flv", None), "mp3": ("mp3", None), "wav": ("wav", None), "gif": ("gif", None),
    "flac": ("flac", None),
}
# Codecs that players take only as 8-bit 4:2:0 unless a profile says otherwise.
EIGHT_BIT_CODECS = {"h264", "hevc", "vp9"}


def probe_streams(path):
    """ffprobe's view of a file: (format, streams); None when it cannot read it."""
    probe = subprocess.run(
        [FFPROBE, "-v", "error", "-show_entries",
         "format=format_name,duration:format_tags=major_brand:stream=index,codec_type,"
         "codec_name,width,height,sample_aspect_ratio,display_aspect_ratio,r_frame_rate,"
         "sample_rate,channels,pix_fmt,codec_tag_string:stream_tags=language:"
         "stream_disposition=attached_pic,default:stream_side_data=rotation",
         "-of", "json", path],
        stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    if probe.returncode != 0:
        return None, probe.stderr.strip()[-300:]
    info = json.loads(probe.stdout)
    return info.get("format", {}), info.get("streams", [])


def shown_size(stream):
    """The size a picture is shown at: its pixel aspect and its rotation applied."""
    sar = Fraction(1)
    try:
        num, den = (int(x) for x in stream.get("sample_aspect_ratio", "1:1").split(":"))
        if num > 0 and den > 0:
            sar = Fraction(num, den)
    except ValueError:
        pass
    w, h = stream["width"] * sar, Fraction(stream["height"])
    rotation = next((int(d["rotation"]) for d in stream.get("side_data_list", [])
                     if "rotation" in d), 0)
    return (h, w) if abs(rotation) % 180 == 90 else (w, h)


def square(stream):
    return stream.get("sample_aspect_ratio", "1:1") in ("1:1", "0:1", None)


def progressive_share(path):
    """The share of frames the encoder's interlace detector finds progressive."""
    run = subprocess.run([FFMPEG, "-hide_banner", "-nostdin", "-i", path, "-an", "-vf", "idet",
                          "-f", "null", "-"], stdin=subprocess.DEVNULL, capture_output=True,
                         text=True, timeout=120)
    m = re.search(r"Multi frame detection: TFF: *(\d+) BFF: *(\d+) Progressive: *(\d+)",
                  run.stderr)
    if not m:
        return 0.0
    tff, bff, prog = (int(x) for x in m.groups())
    return prog / max(1, tff + bff + prog)


def top_level_boxes(path):
    """The types of an ISO file's top-level boxes, in file order."""
    boxes = []
    with open(path, "rb") as f:
        size_of_file = os.fstat(f.fileno()).st_size
        pos = 0
        while pos + 8 <= size_of_file:
            f.seek(pos)
            head = f.read(16)
            size = int.from_bytes(head[:4], "big")
            boxes.append(head[4:8].decode("latin-1"))
            if size == 1:
                size = int.from_bytes(head[8:16], "big")
            elif size == 0:
                break
            if size < 8:
                break
            pos += size
    return boxes


def last_option(argv, switch):
    value = None
    for i, arg in enumerate(argv[:-1]):
        if arg == switch:
            value = argv[i + 1]
    return value


def verify_output(path, typ, argv, source, kept):
    """Problems found when ffprobe reads the output back; empty when it is what was asked for."""
    fmt, streams = probe_streams(path)
    if fmt is None:
        return ["ffprobe cannot read the output: " + streams]
    problems = []
    want_format, want_brand = FORMATS.get(typ, (None, None))
    if want_format is None:
        problems.append(f"no expectation for type {typ!r} (add it to FORMATS)")
    elif want_format not in fmt.get("format_name", "").split(","):
        problems.append(f"format {fmt.get('format_name')!r}, expected {want_format!r}")
    brand = fmt.get("tags", {}).get("major_brand")
    if want_brand and not (brand or "").startswith(want_brand):
        problems.append(f"major brand {brand!r}, expected {want_brand!r}")
    duration = float(fmt.get("duration", 0) or 0)
    # A subtitle shown at the clip's end keeps its own end, as the program allows.
    if not 0.5 <= duration <= 1.6 + (10 if kept["subtitle"] else 0):
        problems.append(f"duration {duration}, expected about 1 second")

    covers = [s for s in streams if s.get("disposition", {}).get("attached_pic")]
    video = [s for s in streams if s.get("codec_type") == "video" and s not in covers]
    audio = [s for s in streams if s.get("codec_type") == "audio"]
    subtitles = [s for s in streams if s.get("codec_type") == "subtitle"]
    # The DVD muxer adds its navigation packets as a stream of their own.
    others = [s for s in streams if s.get("codec_type") not in ("video", "audio", "subtitle")
              and s.get("codec_name") != "dvd_nav_packet"]
    for what, found in (("video", video), ("audio", audio), ("subtitle", subtitles),
                        ("cover", covers)):
        if len(found) != kept[what]:
            problems.append(f"{len(found)} {what} streams, expected {kept[what]}")
    if others:
        problems.append(f"unexpected streams: {[s.get('codec_type') for s in others]}")
    # Tracks keep their languages, in their order.
    source_languages = [language(s) for s in source["streams"] if s["codec_type"] == "audio"]
    if typ == "mov":
        source_languages = [QUICKTIME.get(lang, lang) for lang in source_languages]
    languages = [language(s) for s in audio]
    if len(audio) > 1 and typ not in NO_LANGUAGES and languages != source_languages[:len(languages)]:
        problems.append(f"audio languages {languages}, expected {source_languages}")

    copied = last_option(argv, "-c:v") == "copy"
    if video:
        v = video[0]
        encoder = last_option(argv, "-c:v")
        if encoder and encoder != "copy" and CODEC_NAMES.get(encoder) != v.get("codec_name"):
            problems.append(f"video codec {v.get('codec_name')!r} for encoder {encoder!r}")
        size = last_option(argv, "-s")
        if size and f"{v.get('width')}x{v.get('height')}" != size:
            problems.append(f"frame size {v.get('width')}x{v.get('height')}, expected {size}")
        # Matroska stores the display size in whole pixels, so 16:9 of 320x240 reads as 427:240.
        aspect = last_option(argv, "-aspect")
        if aspect and not close(v.get("display_aspect_ratio"), aspect):
            problems.append(f"aspect {v.get('display_aspect_ratio')}, expected {aspect}")
        rate = last_option(argv, "-r")
        if rate and not close(v.get("r_frame_rate"), rate):
            problems.append(f"frame rate {v.get('r_frame_rate')}, expected {rate}")
        pix_fmt = last_option(argv, "-pix_fmt")
        if pix_fmt and v.get("pix_fmt") != pix_fmt:
            problems.append(f"pixel format {v.get('pix_fmt')!r}, expected {pix_fmt!r}")
        if not copied and v.get("codec_name") in EIGHT_BIT_CODECS and v.get("pix_fmt") != "yuv420p":
            problems.append(f"pixel format {v.get('pix_fmt')!r}, expected 8-bit 4:2:0")
        tag = last_option(argv, "-tag:v")
        if tag and v.get("codec_tag_string") != tag:
            problems.append(f"codec tag {v.get('codec_tag_string')!r}, expected {tag!r}")
        problems += picture_problems(v, argv, source, copied)
        if source["interlaced"] and "yadif" in " ".join(argv) and progressive_share(path) < 0.8:
            problems.append("combing left: frames still interlaced")
    if audio:
        a = audio[0]
        encoder = last_option(argv, "-c:a")
        if encoder and encoder != "copy" and CODEC_NAMES.get(encoder) != a.get("codec_name"):
            problems.append(f"audio codec {a.get('codec_name')!r} for encoder {encoder!r}")
        rate = last_option(argv, "-ar")
        if rate and a.get("sample_rate") != rate:
            problems.append(f"sample rate {a.get('sample_rate')}, expected {rate}")
        channels = last_option(argv, "-ac")
        if channels and str(a.get("channels")) != channels:
            problems.append(f"{a.get('channels')} channels, expected {channels}")
    flags = last_option(argv, "-movflags") or ""
    if "+faststart" in flags:
        boxes = top_level_boxes(path)
        if "moov" not in boxes or "mdat" not in boxes or boxes.index("moov") > boxes.index("mdat"):
            problems.append(f"index not at the front: boxes {boxes}")
    return problems


def picture_problems(v, argv, source, copied):
    """Shape of a converted picture: even sides, square pixels, the source's shape kept (or, for
    a DVD, its 4:3 or 16:9 frame), and the size asked for fitted either way round."""
    if copied or source["picture"] is None:
        return []
    problems = []
    width, height = v.get("width", 0), v.get("height", 0)
    if width % 2 or height % 2:
        problems.append(f"odd frame size {width}x{height}")
    if last_option(argv, "-aspect"):
        return problems
    if last_option(argv, "-s"):
        if not (close(v.get("display_aspect_ratio"), "4:3")
                or close(v.get("display_aspect_ratio"), "16:9")):
            problems.append(f"DVD frame aspect {v.get('display_aspect_ratio')}")
        return problems
    if not square(v):
        problems.append(f"pixels not square: {v.get('sample_aspect_ratio')}")
    sw, sh = source["shown"]
    ow, oh = shown_size(v)
    # Within 1 %, or what rounding to even sides costs a small picture.
    if abs((ow / oh) / (sw / sh) - 1) > max(Fraction(1, 100), Fraction(2, min(width, height))):
        problems.append(f"shown at {float(ow / oh):.4f}, the source at {float(sw / sh):.4f}")
    for value in argv:
        m = re.search(r"min\(if\(gte\(dar\\,1\)\\,(\d+)\\,(\d+)\)", value)
        if m:
            big, small = int(m.group(1)), int(m.group(2))
            box = (big, small) if sw >= sh else (small, big)
            if ow > box[0] + 1 or oh > box[1] + 1 or (abs(ow - box[0]) > 2 and abs(oh - box[1]) > 2):
                problems.append(f"shown at {float(ow):.0f}x{float(oh):.0f}, not fitted to "
                                f"{box[0]}x{box[1]}")
    return problems


def make(work, name, *arguments):
    path = os.path.join(work, name)
    subprocess.run([FFMPEG, "-v", "error", "-y", "-nostdin"] + list(arguments) + [path],
                   stdin=subprocess.DEVNULL, check=True, timeout=120)
    return path


def make_sources(work):
    """The inputs: (kind, path) pairs, every choice of every profile going through the first
    two, the files of today's kinds through each profile's defaults and first picture size."""
    picture = lambda source: ["-f", "lavfi", "-i", f"testsrc={source}:rate=25:duration=2"]
    sine = lambda freq=440, rate=44100: ["-f", "lavfi", "-i",
                                        f"sine=frequency={freq}:sample_rate={rate}:duration=2"]
    h264 = ["-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"]
    with open(os.path.join(work, "en.srt"), "w") as f:
        f.write("1\n00:00:00,000 --> 00:00:01,500\nHello\n\n")
    with open(os.path.join(work, "fr.srt"), "w") as f:
        f.write("1\n00:00:00,200 --> 00:00:01,800\nBonjour\n\n")
    make(work, "cover.jpg", "-f", "lavfi", "-i", "testsrc=size=300x300", "-frames:v", "1")
    upright = make(work, "upright.mp4", *picture("size=320x180"), *sine(), *h264, "-c:a", "aac")
    base = [
        # A 320x240, 25 fps clip with 48 kHz stereo sound, as a camera or a DVD rip gives it.
        ("video", make(work, "clip.avi", *picture("size=320x240"), *sine(440, 48000), "-c:v",
                       "mpeg4", "-q:v", "4", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le",
                       "-ac", "2")),
        # A sound file as a music collection holds it: 44.1 kHz stereo, no picture.
        ("sound", make(work, "sound.flac", *sine(330), "-ac", "2")),
    ]
    today = [
        ("odd size", make(work, "odd.mkv", *picture("size=321x181"), *sine(), "-c:v", "ffv1",
                          "-c:a", "aac")),
        ("portrait", make(work, "portrait.mp4", *picture("size=180x320"), *sine(), *h264,
                          "-c:a", "aac")),
        ("rotated", make(work, "rotated.mp4", "-i", upright, "-c", "copy",
                         "-metadata:s:v:0", "rotate=90")),
        ("anamorphic", make(work, "anamorphic.avi", "-f", "lavfi", "-i",
                            "testsrc=size=360x288:rate=25:duration=2,setsar=64/45", *sine(),
                            "-c:v", "mpeg4", "-q:v", "4", "-c:a", "libmp3lame")),
        # Fields caught 1/50 s apart, so an undone interlace shows as combing.
        ("interlaced DV", make(work, "dv.avi", "-f", "lavfi", "-i",
                               "testsrc2=size=720x576:rate=50:duration=2,"
                               "tinterlace=interleave_bottom,setfield=bff", *sine(440, 48000),
                               "-c:v", "dvvideo", "-pix_fmt", "yuv420p", "-aspect", "4:3",
                               "-c:a", "pcm_s16le", "-ac", "2")),
        ("10-bit", make(work, "tenbit.mkv", *picture("size=320x240"), *sine(), "-c:v", "ffv1",
                        "-pix_fmt", "yuv420p10le", "-c:a", "flac")),
        ("2 tracks, 2 subtitles", make(
            work, "tracks.mkv", *picture("size=320x240"), *sine(440), *sine(660),
            "-i", os.path.join(work, "en.srt"), "-i", os.path.join(work, "fr.srt"),
            "-map", "0", "-map", "1", "-map", "2", "-map", "3", "-map", "4", *h264,
            "-c:a", "aac", "-c:s", "srt", "-metadata:s:a:0", "language=eng",
            "-metadata:s:a:1", "language=fre", "-metadata:s:s:0", "language=eng",
            "-metadata:s:s:1", "language=fre", "-disposition:a:1", "0")),
        ("MP3 with cover", make(work, "cover.mp3", *sine(), "-i", os.path.join(work, "cover.jpg"),
                                "-map", "0", "-map", "1", "-c:a", "libmp3lame", "-c:v", "copy",
                                "-disposition:v", "attached_pic")),
        ("FLAC with cover", make(work, "cover.flac", *sine(), "-i",
                                 os.path.join(work, "cover.jpg"), "-map", "0", "-map", "1",
                                 "-c:a", "flac", "-c:v", "copy", "-disposition:v",
                                 "attached_pic")),
    ]
    sources = []
    for group, items in (("base", base), ("today", today)):
        for kind, path in items:
            _, streams = probe_streams(path)
            pictures = [s for s in streams if s["codec_type"] == "video"
                        and not s.get("disposition", {}).get("attached_pic")]
            sources.append({"kind": kind, "path": path, "group": group, "streams": streams,
                            "picture": pictures[0] if pictures else None,
                            "shown": shown_size(pictures[0]) if pictures else None,
                            "interlaced": kind == "interlaced DV"})
    return sources


def main():
    files = []
    for arg in sys.argv[1:]:
        if os.path.isdir(arg):
            names = sorted(os.listdir(arg), key=str.lower)
            files += [os.path.join(arg, f) for f in names
                      if f.lower().endswith(".apf") and os.path.isfile(os.path.join(arg, f))]
        else:
            files.append(arg)
    if not files:
        print("no profiles found in " + " ".join(sys.argv[1:]))
        return 1
    work = tempfile.mkdtemp(prefix="check-profiles-")
    passed = failed = 0
    try:
        sources = make_sources(work)
        for path in files:
            filename = os.path.basename(path)
            with open(path, "rb") as f:
                problems, parsed = check_format(filename, f.read())
            label = filename[:-4]
            if problems:
                failed += 1
                print(f"FAIL {label}: format")
                for p in problems:
                    print(f"     {p}")
                continue
            passed += 1
            store, typ, plan, names, sections = parsed
            base = {n: sections[n].get("Caption", "") for n in names}
            for name, captions, index in plan:
                base[name] = captions[index]
            cases = [("defaults", dict(base))]
            for name, captions, index in plan:
                for k, caption in enumerate(captions):
                    if k != index:
                        cases.append((f"{name} = {caption}", dict(base, **{name: caption})))
            # The files of today's kinds: the defaults, and the first size a list offers.
            today = [("defaults", dict(base))]
            sizes = next((c for n, c, _ in plan if n == "Video Size"), [])
            first_size = next((c for c in sizes if re.fullmatch(r"\d+x\d+", c)), None)
            if first_size:
                today.append((f"Video Size = {first_size}",
                               dict(base, **{"Video Size": first_size})))

            unique = {}
            for what, shown in cases:
                unique.setdefault(build_arguments(store, shown), what)
            jobs = [(args, f"{what} (from {source['kind']})", source)
                    for args, what in unique.items()
                    for source in sources if source["group"] == "base"]
            jobs += [(build_arguments(store, shown), f"{what} (from {source['kind']})", source)
                     for what, shown in today
                     for source in sources if source["group"] == "today"]

            def convert(numbered):
                n, (args, _, source) = numbered
                output = os.path.join(work, f"out{n}.{typ}")
                extra, refusal, kept = plan_streams(source["streams"],
                                                    windows_split(args), typ)
                if refusal:
                    # The program fails such a task without running the encoder.
                    return [], " -- refused: the type cannot hold the streams as they are"
                argv = windows_split(f' -y -i "{source["path"]}"{args}{extra} -t 1 "{output}"')
                try:
                    run = subprocess.run([FFMPEG, "-hide_banner", "-nostdin"] + argv,
                                         stdin=subprocess.DEVNULL, capture_output=True,
                                         text=True, timeout=300)
                    if not any(kept.values()):
                        if run.returncode != 0:
                            return [], ""
                        return ["nothing to write, yet the encoder reported success"], ""
                    if run.returncode != 0:
                        tail = run.stderr.strip().splitlines()[-2:]
                        return [f"ffmpeg exit code {run.returncode}"] + tail, extra
                    return verify_output(output, typ, argv, source, kept), extra
                except subprocess.TimeoutExpired:
                    return ["timed out"], extra
                finally:
                    if os.path.exists(output):
                        os.remove(output)

            with ThreadPoolExecutor(max_workers=JOBS) as pool:
                for (args, what, _), (problems, extra) in zip(
                        jobs, pool.map(convert, enumerate(jobs))):
                    if problems:
                        failed += 1
                        print(f"FAIL {label}: {what}\n     arguments:{args}{extra}")
                        for p in problems:
                            print(f"     {p}")
                    else:
                        passed += 1
            print(f"done {label}: {len(jobs)} conversions", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


sys.exit(main())
PY
