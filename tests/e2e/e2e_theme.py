"""The program follows the system's light or dark setting, at start and while it runs."""
import subprocess
import sys
import tempfile
import time

from e2elib import App

LIGHT = {"background": "#F6F7FB", "surface": "#FFFFFF"}
DARK = {"background": "#121212", "surface": "#1C1C1E"}


def colours(app):
    image = app.shot()
    wx, wy, _, height = app.geometry()
    # The day list pane (surface) and the lesson page below the last line of text (background).
    rgb = lambda x, y: "#%02X%02X%02X" % image.getpixel((wx + x, wy + y))
    return {"surface": rgb(5, height - 5), "background": rgb(1270, 300)}


def main(program, stub):
    portal = subprocess.Popen([stub, "dark"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    assert portal.stdout.readline().strip() == b"ready"
    try:
        with tempfile.TemporaryDirectory() as home:
            app = App(program, home).start()
            app.wait_for("the dark theme", lambda image: colours(app) == DARK)
            portal.stdin.write(b"light\n")
            portal.stdin.flush()
            app.wait_for("the light theme", lambda image: colours(app) == LIGHT)
            app.terminate()
    finally:
        portal.terminate()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
