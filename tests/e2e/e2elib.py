"""Drives the real program on an X display: start it, wait for its window, look at its pixels, click."""
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

from PIL import Image

TITLE = "Quorvel Path"


def install(built, build_data, folder, course):
    """A runnable copy of the program in `folder` whose course is the file `course`."""
    os.makedirs(folder)
    program = os.path.join(folder, "quorvel_path")
    shutil.copy2(built, program)
    data = os.path.join(folder, "data")
    os.makedirs(os.path.join(data, "assets"))
    for part in ("qml", "fonts"):
        os.symlink(os.path.join(build_data, part), os.path.join(data, part))
    shutil.copy(course, os.path.join(data, "assets", "curriculum.json"))
    return program


def stored_values(store_file):
    """The store's values as they are on disk: its file, then the changes its journals record
    since the last rewrite, oldest first (as the program reads them when it opens). A file not
    there or not readable counts as empty."""
    try:
        with open(store_file, encoding="utf-8") as f:
            values = json.load(f)
    except (OSError, ValueError):
        values = {}
    folder, name = os.path.split(store_file)
    prefix = name + ".journal."
    journals = sorted((int(n[len(prefix):]), n) for n in os.listdir(folder) if n.startswith(prefix)) \
        if os.path.isdir(folder) else []
    for _, journal in journals:
        with open(os.path.join(folder, journal), encoding="utf-8", errors="replace") as f:
            for line in f:
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                if isinstance(entry, list) and len(entry) == 2:
                    values[entry[0]] = entry[1]
    return values


def hex_rgb(value):
    value = value.lstrip("#")
    return tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))


class App:
    def __init__(self, program, data_home, env=None):
        self.program = program
        self.data_home = data_home
        self.extra_env = env or {}
        self.proc = None
        self.window = None

    @property
    def store_file(self):
        return os.path.join(self.data_home, "com.dornsey", "quorvel_path", "preferences.json")

    def start(self, settle=1.5):
        # The pointer stays where an earlier test left it; a hovered control changes colour.
        subprocess.run(["xdotool", "mousemove", "1599", "999"], check=False)
        env = dict(os.environ, XDG_DATA_HOME=self.data_home, **self.extra_env)
        self.proc = subprocess.Popen([self.program], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        deadline = time.time() + 30
        while time.time() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", TITLE],
                                   capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                self.window = ids[0]
                break
            if self.proc.poll() is not None:
                raise AssertionError("the program ended early: " + self.proc.stdout.read().decode())
            time.sleep(0.1)
        else:
            raise AssertionError("no window appeared")
        time.sleep(settle)  # the course loads in the background
        return self

    def geometry(self):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window], capture_output=True, text=True).stdout
        values = dict(line.split("=") for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def shot(self):
        with tempfile.NamedTemporaryFile(suffix=".png") as f:
            subprocess.run(["import", "-window", "root", f.name], check=True)
            return Image.open(f.name).convert("RGB").copy()

    def spans(self, image, y, colour, x0=0, x1=None):
        """Runs of pixels of `colour` on row y of the window, as (start, end) in window coordinates."""
        wx, wy, ww, _ = self.geometry()
        target = hex_rgb(colour)
        x1 = ww if x1 is None else x1
        runs, start = [], None
        for x in range(x0, x1):
            hit = image.getpixel((wx + x, wy + y)) == target
            if hit and start is None:
                start = x
            if not hit and start is not None:
                runs.append((start, x))
                start = None
        if start is not None:
            runs.append((start, x1))
        return runs

    def has_colour(self, image, colour, box):
        """Whether any pixel of `colour` lies in box (x0, y0, x1, y1), in window coordinates."""
        wx, wy, _, _ = self.geometry()
        target = hex_rgb(colour)
        region = image.crop((wx + box[0], wy + box[1], wx + box[2], wy + box[3]))
        return target in set(region.getdata())

    def wait_for(self, what, test, timeout=20):
        """Takes screenshots until test(image) gives a true value, which it returns."""
        deadline = time.time() + timeout
        while True:
            image = self.shot()
            found = test(image)
            if found:
                return found
            if time.time() > deadline:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.2)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1"], check=True)
        subprocess.run(["xdotool", "mousemove", "1599", "999"], check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "15", "--window", self.window, text], check=True)

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def close(self):
        """Closes the window as a window manager would; returns the exit code."""
        subprocess.run([os.environ["QP_CLOSE_WINDOW"], self.window], check=True)
        return self.proc.wait(10)

    def terminate(self):
        self.proc.terminate()
        return self.proc.wait(10)
