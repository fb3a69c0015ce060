"""One copy of the program per learner: a second start hands over to the running copy and ends,
the running copy keeps working, and a copy that was killed leaves nothing that blocks the next."""
import json
import os
import subprocess
import sys
import tempfile
import time

from e2elib import App

ACCENT = "#3730A3"        # the filled main action of the footer
SUCCESS_SOFT = "#DCFCE7"  # the circle of a done day in the list
FOOTER_Y = 800 - 32 - 14


def mark_shown_day(app):
    """From the lesson to the practice page ("Practise day N", the filled button), then "Mark day
    complete" (filled there), confirming with Enter that the quiz is left for later."""
    filled = lambda image: [s for s in app.spans(image, FOOTER_Y, ACCENT, 341) if s[1] - s[0] > 60]
    start, end = app.wait_for("the filled 'Practise day 1' button", filled)[0]
    app.click((start + end) // 2, FOOTER_Y)
    start, end = app.wait_for("the filled 'Mark day complete' button",
                              lambda image: [s for s in filled(image) if s[0] > end])[0]
    app.click((start + end) // 2, FOOTER_Y)
    time.sleep(1)
    subprocess.run(["xdotool", "key", "--window", app.window, "Return"], check=True)


def mark_first_day(app):
    _, _, _, height = app.geometry()
    mark_shown_day(app)
    app.wait_for("the day shown as done in the list",
                 lambda image: app.has_colour(image, SUCCESS_SOFT, (0, 0, 340, height)))


def stored_done(app):
    with open(app.store_file, encoding="utf-8") as f:
        return json.loads(json.load(f)["quorvel.progress"])["done"]


def main(program):
    with tempfile.TemporaryDirectory() as home:
        first = App(program, home).start()

        second = subprocess.run([program], env=dict(os.environ, XDG_DATA_HOME=home),
                                capture_output=True, text=True, timeout=10)
        assert second.returncode == 0, f"the second start ended with {second.returncode}: {second.stderr}"
        assert first.proc.poll() is None, "the running copy keeps running"
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Quorvel Path"],
                               capture_output=True, text=True).stdout.split()
        assert found == [first.window], f"one window only, found {found}"

        mark_first_day(first)
        assert first.close() == 0
        assert stored_done(first) == [1]

        # A copy killed outright leaves its lock and socket behind; the next start takes both over
        # and saves as usual.
        again = App(program, home).start()
        again.kill()
        last = App(program, home).start()
        _, _, _, height = last.geometry()
        last.wait_for("the mark after the restarts", lambda image: last.has_colour(image, SUCCESS_SOFT, (0, 0, 340, height)))
        mark_shown_day(last)  # the next day can be marked
        time.sleep(1)
        assert last.close() == 0
        assert stored_done(last) == [1, 2], stored_done(last)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
