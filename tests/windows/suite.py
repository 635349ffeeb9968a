"""The built program in a real window: found through the accessibility bus, driven with X input.

Each test copies the program folder, writes its preferences, starts the program and plays the
user: clicks through xdotool at the place the accessibility bus gives for a control's text.
"""
import configparser
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

import pyatspi

PROGRAM_DIR = os.environ["VANTREL_PROGRAM_DIR"]
WORK = os.environ["VANTREL_SUITE_WORK"]
# Generous: a loaded two-core machine converts and answers slowly.
PATIENCE = int(os.environ.get("VANTREL_SUITE_PATIENCE", "120"))


def wait_for(what, predicate, timeout=PATIENCE):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:  # a window that went away meanwhile
        return
    for child in children:
        yield from walk(child, depth + 1)


def make_clip(path, seconds, size="160x120"):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    f"testsrc=duration={seconds}:size={size}:rate=25", "-f", "lavfi", "-i",
                    f"sine=duration={seconds}", "-c:v", "mpeg4", "-c:a", "mp2", "-shortest",
                    path], check=True)


def media_seconds(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration",
                          "-of", "default=nw=1:nk=1", path], capture_output=True, text=True)
    return float(out.stdout.strip()) if out.returncode == 0 and out.stdout.strip() else -1


class Program:
    """A throw-away program folder and the program running from it."""

    def __init__(self, folder, output):
        self.folder = folder
        self.output = output
        self.process = None
        # Stand-ins that record what the program asks of the desktop instead of doing it.
        self.shell_log = os.path.join(folder, "shell.log")
        bin_dir = os.path.join(folder, "stand-ins")
        os.makedirs(bin_dir, exist_ok=True)
        for name in ("xdg-open", "systemctl", "gio", "kde-open", "gnome-open"):
            script = os.path.join(bin_dir, name)
            with open(script, "w") as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >> "{self.shell_log}"\n')
            os.chmod(script, 0o755)
        with open(os.path.join(bin_dir, "xdg-mime"), "w") as f:
            f.write('#!/bin/sh\n[ "$1" = query ] && echo viewer.desktop\n')
        os.chmod(os.path.join(bin_dir, "xdg-mime"), 0o755)
        # The task list is kept in the user's data folder: one of the test's own, so that a
        # program a test kills leaves nothing another test's program would offer back.
        self.data_home = os.path.join(folder, "data")
        # The long clips here stand for a run still going, whose encoder writes into the output
        # folder: made in pieces, they would write there only once joined. Pieces in a window
        # are tested by tst_keptqueue.
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"],
                        XDG_DATA_HOME=self.data_home, VANTREL_PIECE_SEC="0")

    @classmethod
    def create(cls, root):
        folder = os.path.join(root, "program")
        os.makedirs(folder)
        shutil.copy2(os.path.join(PROGRAM_DIR, "vantrel"), folder)
        for library in glob.glob(os.path.join(PROGRAM_DIR, "libvantrel*")):
            shutil.copy2(library, folder)
        os.symlink(os.path.realpath(os.path.join(PROGRAM_DIR, "vezizi.dll")),
                   os.path.join(folder, "vezizi.dll"))
        shutil.copytree(os.path.join(PROGRAM_DIR, "Profiles"), os.path.join(folder, "Profiles"))
        # Help opens the compiled help file, which the desktop below has a program for.
        shutil.copy2(os.path.join(PROGRAM_DIR, "Vantrel.chm"), folder)
        shutil.copytree(os.path.join(PROGRAM_DIR, "help"), os.path.join(folder, "help"))
        output = os.path.join(root, "out") + os.sep
        os.makedirs(output)
        with open(os.path.join(folder, "Preferences.ini"), "w", newline="\r\n") as f:
            f.write("[Main]\nVersion=3.0\n"
                    f"Output Path={output}\nSyn Mode=0\nAuto Open Dir=1\nAuto Exit=0\n"
                    "Auto Turn Off=0\nOverwrite=1\nProfile=0\n")
        return cls(folder, output)

    def preferences(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(os.path.join(self.folder, "Preferences.ini"))
        return parser

    def shell_requests(self):
        if not os.path.exists(self.shell_log):
            return []
        with open(self.shell_log) as f:
            return f.read().splitlines()

    def start(self, *files):
        self.process = subprocess.Popen([os.path.join(self.folder, "vantrel"), *files],
                                        env=self.env, cwd=self.folder)
        self.app = wait_for("the program on the accessibility bus", self._find_app)
        # The main window's title ends with the version; a message box has the bare name.
        self.main = wait_for("the main window",
                             lambda: self.window(name_prefix="Vantrel Batch Video Converter V"))
        if files:
            # The files come in while the window is already up; Start waits for them.
            wait_for("the files taken in", lambda: self.start_enabled())
        return self

    def start_enabled(self):
        start = self.control(self.main, "Start", BUTTONS)
        return start.getState().contains(pyatspi.STATE_SENSITIVE)

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def window(self, name=None, name_prefix=None):
        for i in range(self.app.childCount):
            win = self.app.getChildAtIndex(i)
            if win is None or not win.getState().contains(pyatspi.STATE_SHOWING):
                continue
            if (name is not None and win.name == name) or \
                    (name_prefix is not None and win.name.startswith(name_prefix)):
                return win
        return None

    def wait_window(self, name, timeout=PATIENCE):
        return wait_for(f'a window "{name}"', lambda: self.window(name=name), timeout)

    @staticmethod
    def control(parent, name, roles=None):
        """The shown control with this text; of several (the preview's small Stop beside the
        run's big one), the largest."""
        def find():
            found = []
            width, height = Program.screen_size()
            for node in walk(parent):
                try:
                    if node.name != name or (roles is not None and node.getRole() not in roles) \
                            or not node.getState().contains(pyatspi.STATE_SHOWING):
                        continue
                    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    # A window the window manager has not placed yet may lie partly off the
                    # screen, where no click reaches; it is looked for again once placed.
                    if 0 <= box.x + box.width // 2 < width and \
                            0 <= box.y + box.height // 2 < height:
                        found.append((box.width * box.height, node))
                except Exception:
                    continue
            return max(found, key=lambda pair: pair[0])[1] if found else None
        return wait_for(f'a control "{name}"', find)

    _screen = None

    @staticmethod
    def screen_size():
        if Program._screen is None:
            out = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                 text=True, check=True).stdout.split()
            Program._screen = (int(out[0]), int(out[1]))
        return Program._screen

    @staticmethod
    def screenshot(name):
        folder = os.environ.get("VANTREL_SUITE_SHOTS")
        if folder:
            subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")])

    @staticmethod
    def move_pointer(x, y):
        # Not "mousemove --sync": it waits 15 s for a move that never comes when the pointer is
        # there already (Stop lies where Start was).
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)

        def arrived():
            out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                                 text=True, check=True).stdout
            where = dict(line.split("=", 1) for line in out.split())
            return where.get("X") == str(x) and where.get("Y") == str(y)
        wait_for(f"the pointer at {x},{y}", arrived, 20)

    @staticmethod
    def click(node):
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = box.x + box.width // 2, box.y + box.height // 2
        Program.move_pointer(x, y)
        time.sleep(0.2)
        # Held a moment, as a hand does: a busy window may take the press in a later turn.
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        time.sleep(0.15)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)

    def click_text(self, parent, name, roles=None):
        self.click(self.control(parent, name, roles))

    def x_window(self, title):
        """The X window of this program whose title starts with `title`: of the toolkit's
        windows with that title, the one the window manager manages."""
        def managed():
            out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], capture_output=True,
                                 text=True).stdout
            return {int(v, 16) for v in out.partition("#")[2].split(",") if v.strip()}

        def find():
            out = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.process.pid),
                                  "--name", "^" + title], capture_output=True, text=True).stdout
            windows = [w for w in out.split() if int(w) in managed()]
            return windows[0] if windows else None
        return wait_for(f'the X window "{title}"', find, 30)

    @staticmethod
    def active_window():
        out = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
        return out.stdout.strip()

    def activate(self, title):
        """Has the window manager make the window active, and waits until it reports so: keys
        typed before that would go to whichever window had the focus."""
        window = self.x_window(title)

        def active():
            if self.active_window() == window:
                return True
            subprocess.run(["xdotool", "windowactivate", window], capture_output=True)
            return False
        wait_for(f'"{title}" active', active, 30)
        return window

    def key(self, title, keys):
        """Real key presses into the window whose title starts with `title`."""
        self.activate(title)
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)

    def frame(self, window):
        """The window's frame on the screen: its client area with the window manager's
        borders, as x, y, width, height."""
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True,
                              check=True).stdout
        values = {}
        for line in info.splitlines():
            if ":" in line:
                name, _, value = line.strip().partition(":")
                values[name] = value.strip()
        x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        width, height = int(values["Width"]), int(values["Height"])
        extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"],
                                 capture_output=True, text=True).stdout
        left, right, top, bottom = ([int(v) for v in extents.split("=")[1].split(",")]
                                    if "=" in extents else (0, 0, 0, 0))
        return x - left, y - top, width + left + right, height + top + bottom

    def close_main_window(self):
        # The window manager's own close, as Alt+F4 asks it, once the window manager reports
        # the main window active: on a loaded machine a key sent earlier went nowhere. A key
        # the window manager still missed is pressed again; a program that does not end on
        # its close request still fails here.
        deadline = time.monotonic() + PATIENCE
        while True:
            if self.process.poll() is not None:
                return self.process.returncode
            try:
                self.key("Vantrel", "alt+F4")
            except AssertionError:  # the window is gone already; the program is ending
                pass
            try:
                return self.wait_exit(min(20, max(1, deadline - time.monotonic())))
            except subprocess.TimeoutExpired:
                if time.monotonic() >= deadline:
                    raise

    def wait_exit(self, timeout=PATIENCE):
        return self.process.wait(timeout)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


BUTTONS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)


def _stat_fields(pid):
    """The fields of /proc/<pid>/stat after the name: state, parent, ...; None when gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            line = f.read()
    except OSError:
        return None
    return line[line.rindex(b")") + 2:].split()


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = _stat_fields(entry)
            if fields and fields[0] != b"Z" and int(fields[1]) == pid:
                found.append(int(entry))
    return found


def cpu_ticks(pid):
    """The processor time the process has used (user and system), in clock ticks."""
    fields = _stat_fields(pid)
    return int(fields[11]) + int(fields[12]) if fields else -1


def running(pid):
    fields = _stat_fields(pid)
    return fields is not None and fields[0] != b"Z"


class RealWindowSuite(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(dir=WORK)
        self.program = Program.create(self.root)

    def tearDown(self):
        self.program.screenshot(self.id().rsplit(".", 1)[-1])
        self.program.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def clips(self, count, seconds, size="160x120"):
        paths = []
        for i in range(count):
            path = os.path.join(self.root, f"clip{i + 1}.avi")
            make_clip(path, seconds, size)
            paths.append(path)
        return paths

    def test_batch_of_three_converts_each_clip(self):
        clips = self.clips(3, 2)
        p = self.program.start(*clips)
        p.click_text(p.main, "Start", BUTTONS)
        box = p.wait_window("Complete")
        p.control(box, "The coversion is completed successfully.")
        p.click_text(box, "OK", BUTTONS)
        for clip in clips:
            name = os.path.splitext(os.path.basename(clip))[0] + ".mp4"
            seconds = media_seconds(os.path.join(p.output, name))
            self.assertAlmostEqual(seconds, 2.0, delta=0.2, msg=name)
        # The output folder is opened through the shell, as chosen.
        wait_for("the output folder opened",
                 lambda: any(p.output.rstrip("/") in r for r in p.shell_requests()), 20)

    def test_stop_in_the_middle(self):
        # The first clip long enough to be still converting when Stop arrives.
        long_clip = os.path.join(self.root, "long.avi")
        make_clip(long_clip, 300, "640x480")
        p = self.program.start(long_clip, *self.clips(2, 2))
        p.click_text(p.main, "Start", BUTTONS)
        wait_for("the encoder's first output", lambda: os.listdir(p.output))
        p.screenshot("before-stop")
        p.click_text(p.main, "Stop", BUTTONS)
        box = p.wait_window("Cancel")
        p.control(box, "The Coversion is canceled.")
        p.click_text(box, "OK", BUTTONS)
        # The run ended with the first task, whose unfinished file is gone: the others were
        # never started.
        self.assertEqual(os.listdir(p.output), [])
        # The program goes on: the window closes normally.
        self.assertEqual(p.close_main_window(), 0)

    def test_pause_and_resume(self):
        # Long enough to be still converting when Pause arrives, short enough to finish after.
        clip = os.path.join(self.root, "film.avi")
        make_clip(clip, 120, "640x480")
        p = self.program.start(clip)
        p.click_text(p.main, "Start", BUTTONS)
        wait_for("the encoder's first output", lambda: os.listdir(p.output))
        encoders = children_of(p.process.pid)
        self.assertEqual(len(encoders), 1)
        encoder = encoders[0]
        p.click_text(p.main, "Pause", BUTTONS)
        wait_for("the encoder held", lambda: (_stat_fields(encoder) or [b""])[0] == b"T")
        p.control(p.main, "Paused")
        p.control(p.main, "Resume", BUTTONS)
        p.screenshot("paused")
        # Held, it uses no processor time while this process uses some of its own.
        held = cpu_ticks(encoder)
        until = time.process_time() + 0.3
        while time.process_time() < until:
            pass
        self.assertEqual(cpu_ticks(encoder), held)
        p.click_text(p.main, "Resume", BUTTONS)
        wait_for("the encoder going on", lambda: (_stat_fields(encoder) or [b"T"])[0] != b"T")
        box = p.wait_window("Complete")
        p.click_text(box, "OK", BUTTONS)
        self.assertAlmostEqual(media_seconds(os.path.join(p.output, "film.mp4")), 120.0,
                               delta=0.2)

    def test_every_task_failing_with_exit_ticked(self):
        # Clips cut off after their first bytes: the encoder cannot convert them.
        broken = []
        for path in self.clips(2, 2):
            with open(path, "r+b") as f:
                f.truncate(600)
            broken.append(path)
        with open(os.path.join(self.program.folder, "Preferences.ini"), "w",
                  newline="\r\n") as f:
            f.write("[Main]\nVersion=3.0\n"
                    f"Output Path={self.program.output}\nSyn Mode=0\nAuto Open Dir=1\n"
                    "Auto Exit=1\nAuto Turn Off=0\nOverwrite=1\nProfile=0\n")
        p = self.program.start(*broken)
        p.click_text(p.main, "Start", BUTTONS)
        # The end step runs as chosen: the program exits by itself, without a word.
        self.assertEqual(p.wait_exit(), 0)
        reports = glob.glob(os.path.join(p.output, "Conversion report *.txt"))
        self.assertEqual(len(reports), 1, os.listdir(p.output))
        with open(reports[0], encoding="utf-8") as f:
            text = f.read()
        self.assertIn("2 of 2 tasks failed.", text)
        for path in broken:
            self.assertIn(path + "\n    Failed: ", text)

        # The next start says so and opens the report when asked.
        p.start()
        box = p.wait_window("Failed tasks")
        p.control(box, "2 of 2 tasks failed in the last conversion, which closed the program "
                       f'when it ended.\nThe report is "{reports[0]}".\n\nOpen the report?')
        p.click_text(box, "Yes", BUTTONS)
        # Asked of the desktop as a file URL, in which the blanks of its name are escaped.
        wait_for("the report opened",
                 lambda: any(reports[0] in urllib.parse.unquote(r)
                             for r in p.shell_requests()), 20)
        self.assertEqual(p.close_main_window(), 0)

    def test_settings_kept_over_a_restart(self):
        p = self.program.start()
        p.click_text(p.main, "Settings", BUTTONS)
        dialog = p.wait_window("Settings")
        p.click_text(dialog, "Not overwrite (Rename to <Filename> + Index",
                     (pyatspi.ROLE_RADIO_BUTTON,))
        p.screenshot("settings-changed")
        p.click_text(dialog, "OK", BUTTONS)
        wait_for("the dialog closed", lambda: p.window(name="Settings") is None, 20)
        self.assertEqual(p.close_main_window(), 0)
        self.assertEqual(p.preferences()["Main"]["Overwrite"], "0")

        p.start()
        p.click_text(p.main, "Settings", BUTTONS)
        dialog = p.wait_window("Settings")
        rename = p.control(dialog, "Not overwrite (Rename to <Filename> + Index",
                           (pyatspi.ROLE_RADIO_BUTTON,))
        overwrite = p.control(dialog, "Overwrite", (pyatspi.ROLE_RADIO_BUTTON,))
        self.assertTrue(rename.getState().contains(pyatspi.STATE_CHECKED))
        self.assertFalse(overwrite.getState().contains(pyatspi.STATE_CHECKED))

    def test_about_and_help(self):
        p = self.program.start()
        p.click_text(p.main, "About", BUTTONS)
        about = p.wait_window("About", 30)
        self.assertTrue(about.getState().contains(pyatspi.STATE_SHOWING))
        p.click_text(about, "OK", BUTTONS)
        wait_for("the About window closed", lambda: p.window(name="About") is None, 20)

        p.click_text(p.main, "Help", BUTTONS)
        help_file = os.path.join(p.folder, "Vantrel.chm")
        wait_for("the help file opened through the shell",
                 lambda: any(help_file in r for r in p.shell_requests()), 30)


    def test_keys(self):
        p = self.program.start(*self.clips(1, 2))
        # F1: the help, through the shell.
        p.key("Vantrel", "F1")
        help_file = os.path.join(p.folder, "Vantrel.chm")
        wait_for("the help file opened through the shell",
                 lambda: any(help_file in r for r in p.shell_requests()), 30)

        # Escape is Cancel: the changed choice is not written.
        rename_text = "Not overwrite (Rename to <Filename> + Index"
        p.click_text(p.main, "Settings", BUTTONS)
        dialog = p.wait_window("Settings")
        p.click_text(dialog, rename_text, (pyatspi.ROLE_RADIO_BUTTON,))
        p.key("Settings", "Escape")
        wait_for("the dialog closed by Escape", lambda: p.window(name="Settings") is None, 20)
        self.assertEqual(p.preferences()["Main"]["Overwrite"], "1")
        # Enter is OK: written at once.
        p.click_text(p.main, "Settings", BUTTONS)
        dialog = p.wait_window("Settings")
        p.click_text(dialog, "Overwrite", (pyatspi.ROLE_RADIO_BUTTON,))
        p.click_text(dialog, rename_text, (pyatspi.ROLE_RADIO_BUTTON,))
        p.key("Settings", "Return")
        wait_for("the dialog closed by Enter", lambda: p.window(name="Settings") is None, 20)
        self.assertEqual(p.preferences()["Main"]["Overwrite"], "0")

        # About closes on Enter and on Escape.
        for key in ("Return", "Escape"):
            p.click_text(p.main, "About", BUTTONS)
            p.wait_window("About", 30)
            p.key("About", key)
            wait_for(f"About closed by {key}", lambda: p.window(name="About") is None, 20)

        # F5 converts the list; the message at the end answers Enter.
        p.key("Vantrel", "F5")
        p.wait_window("Complete")
        p.screenshot("complete-message")
        p.key("Complete", "Return")
        wait_for("the message closed", lambda: p.window(name="Complete") is None, 20)
        self.assertAlmostEqual(media_seconds(os.path.join(p.output, "clip1.mp4")), 2.0,
                               delta=0.2)

    def test_stop_key(self):
        long_clip = os.path.join(self.root, "long.avi")
        make_clip(long_clip, 300, "640x480")
        p = self.program.start(long_clip)
        p.key("Vantrel", "F5")
        wait_for("the encoder's first output", lambda: os.listdir(p.output))
        p.key("Vantrel", "shift+F5")
        box = p.wait_window("Cancel")
        p.control(box, "The Coversion is canceled.")
        p.screenshot("cancel-message")
        p.key("Cancel", "Return")
        wait_for("the message closed", lambda: p.window(name="Cancel") is None, 20)
        self.assertEqual(os.listdir(p.output), [])

    def kept_lists(self):
        return glob.glob(os.path.join(self.program.data_home, "*", "*.tasks"))

    def test_restored_after_a_kill(self):
        long_clip = os.path.join(self.root, "long.avi")
        make_clip(long_clip, 60, "640x480")
        short = self.clips(1, 2)[0]
        p = self.program.start(long_clip, short)
        p.click_text(p.main, "Start", BUTTONS)
        temporary = wait_for("the encoder's first output", lambda: os.listdir(p.output))[0]
        self.assertIn(".unfinished-", temporary)

        def named():
            for path in self.kept_lists():
                with open(path) as f:
                    if temporary in f.read():
                        return path
            return None
        kept = wait_for("the temporary output named in the kept list", named, 30)
        # Killed as a power cut would end it, with its encoder.
        encoders = subprocess.run(["ps", "-o", "pid=", "--ppid", str(p.process.pid)],
                                  capture_output=True, text=True).stdout.split()
        p.process.kill()
        p.process.wait()
        for pid in encoders:
            subprocess.run(["kill", "-9", pid], capture_output=True)
        self.assertTrue(os.path.exists(os.path.join(p.output, temporary)))

        p.start()
        question = p.wait_window("Vantrel Batch Video Converter")
        p.control(question, "The last task list was not closed normally. Restore its 2 tasks?")
        p.screenshot("restore-question")
        p.click_text(question, "Yes", BUTTONS)
        wait_for("the question answered",
                 lambda: p.window(name="Vantrel Batch Video Converter") is None, 20)
        wait_for("the restored tasks", p.start_enabled)
        # The interrupted run's half file and its list are gone; this program keeps its own.
        self.assertEqual(os.listdir(p.output), [])
        self.assertFalse(os.path.exists(kept))
        # Both tasks came back unconverted, in their order: a new run converts both.
        p.click_text(p.main, "Start", BUTTONS)
        box = p.wait_window("Complete")
        p.click_text(box, "OK", BUTTONS)
        self.assertAlmostEqual(media_seconds(os.path.join(p.output, "long.mp4")), 60, delta=0.5)
        self.assertAlmostEqual(media_seconds(os.path.join(p.output, "clip1.mp4")), 2, delta=0.2)
        self.assertEqual(p.close_main_window(), 0)
        self.assertEqual(self.kept_lists(), [])

    def test_backspace_then_undo(self):
        clips = self.clips(2, 1)
        p = self.program.start(*clips)
        # The list's "Input File" cells hold the whole paths.
        names = clips

        def shown_files():
            found = set()
            for node in walk(p.main):
                try:
                    if node.name in names and node.getState().contains(pyatspi.STATE_SHOWING):
                        found.add(node.name)
                except Exception:
                    continue
            return found
        wait_for("the rows shown", lambda: shown_files() == set(names), 30)
        p.click(p.control(p.main, names[0]))
        p.key("Vantrel", "BackSpace")
        wait_for("the list emptied", lambda: not shown_files(), 30)
        p.key("Vantrel", "ctrl+z")
        wait_for("the rows back", lambda: shown_files() == set(names), 30)
        p.screenshot("undo-after-backspace")
        # Back as tasks, not only as rows: the batch converts them.
        p.click_text(p.main, "Start", BUTTONS)
        box = p.wait_window("Complete")
        p.click_text(box, "OK", BUTTONS)
        for name in names:
            output = os.path.join(p.output, os.path.splitext(os.path.basename(name))[0] + ".mp4")
            self.assertAlmostEqual(media_seconds(output), 1.0, delta=0.2, msg=name)

    def converting_long_clip(self):
        """The program converting a clip long enough to be still at it; its encoders."""
        long_clip = os.path.join(self.root, "long.avi")
        make_clip(long_clip, 300, "640x480")
        p = self.program.start(long_clip)
        p.click_text(p.main, "Start", BUTTONS)
        wait_for("the encoder's first output", lambda: os.listdir(p.output))
        encoders = children_of(p.process.pid)
        self.assertEqual(len(encoders), 1)
        return p, encoders

    def test_terminate_stops_and_keeps_the_list(self):
        p, encoders = self.converting_long_clip()
        p.process.send_signal(signal.SIGTERM)
        # An orderly end without a question: the run stopped, no encoder and no temporary file
        # left, and the task list kept for the next start.
        self.assertEqual(p.wait_exit(), 0)
        self.assertFalse(any(running(e) for e in encoders))
        self.assertEqual(os.listdir(p.output), [])
        self.assertEqual(len(self.kept_lists()), 1)

    def test_killed_program_leaves_no_encoder(self):
        p, encoders = self.converting_long_clip()
        temporary = os.listdir(p.output)[0]

        def named():
            for path in self.kept_lists():
                try:
                    with open(path) as f:
                        if temporary in f.read():
                            return True
                except OSError:  # rewritten meanwhile
                    continue
            return False
        # So that the next start knows it.
        wait_for("the temporary output named in the kept list", named, 30)
        p.process.kill()
        p.wait_exit()
        wait_for("the encoder ended with its program",
                 lambda: not any(running(e) for e in encoders), 1)
        self.assertEqual(os.listdir(p.output), [temporary])
        # The next start removes what the killed run left, whatever the answer to its offer.
        p.start()
        question = p.wait_window("Vantrel Batch Video Converter")
        p.click_text(question, "No", BUTTONS)
        wait_for("the leftover removed", lambda: os.listdir(p.output) == [], 20)
        self.assertEqual(p.close_main_window(), 0)

    def test_centred_with_another_window_open(self):
        # Left to itself the window manager puts a new window beside those already open.
        other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another program"])
        try:
            wait_for("the other window", lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "xmessage"],
                capture_output=True).returncode == 0, 30)
            p = self.program.start()
            screen = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                    text=True, check=True).stdout.split()
            centre = (int(screen[0]) // 2, int(screen[1]) // 2)
            window = p.x_window("Vantrel")

            def centred():
                x, y, width, height = p.frame(window)
                return abs(x + width // 2 - centre[0]) <= 2 and \
                    abs(y + height // 2 - centre[1]) <= 2
            wait_for("the main window centred on the screen", centred, 20)
            p.screenshot("centred-with-another-window")
        finally:
            other.kill()
            other.wait()


def showing_buttons(program):
    """What the failed test's main window offered, for the log: the buttons shown and where."""
    if program.app is None:
        return "no program on the accessibility bus"
    lines = []
    for i in range(program.app.childCount):
        win = program.app.getChildAtIndex(i)
        if win is None:
            continue
        lines.append(f"window {win.name!r} showing={win.getState().contains(pyatspi.STATE_SHOWING)}")
        for node in walk(win):
            try:
                if node.getRole() in BUTTONS and node.getState().contains(pyatspi.STATE_SHOWING):
                    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    lines.append(f"  button {node.name!r} at {box.x},{box.y} {box.width}x{box.height}")
            except Exception as error:
                lines.append(f"  (unreadable node: {error})")
    return "\n".join(lines)


class DiagnosingResult(unittest.TextTestResult):
    """Writes what the program showed when a test failed, before its tearDown ends it."""

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._diagnose(test)

    def addError(self, test, err):
        super().addError(test, err)
        self._diagnose(test)

    def _diagnose(self, test):
        program = getattr(test, "program", None)
        if program is not None and getattr(program, "app", None) is not None:
            try:
                self.stream.writeln(showing_buttons(program))
            except Exception as error:
                self.stream.writeln(f"(no diagnosis: {error})")


if __name__ == "__main__":
    loader = unittest.defaultTestLoader
    module = sys.modules[__name__]
    names = sys.argv[1:]
    tests = loader.loadTestsFromNames(names, module) if names \
        else loader.loadTestsFromTestCase(RealWindowSuite)
    runner = unittest.TextTestRunner(verbosity=2, resultclass=DiagnosingResult)
    result = runner.run(tests)
    failed = [test for test, _ in result.failures + result.errors]
    if failed:
        # A machine loaded far beyond its cores has, rarely, left the accessibility bus without
        # the main window's controls for minutes. A test that fails is run once more, alone, and
        # named here, so that a fault of the program (which fails twice) still fails the suite
        # while such a stall does not.
        print("Run again after a failure: " + ", ".join(t.id() for t in failed), file=sys.stderr)
        again = runner.run(unittest.TestSuite(type(t)(t._testMethodName) for t in failed))
        sys.exit(0 if again.wasSuccessful() else 1)
    sys.exit(0 if result.wasSuccessful() else 1)
