"""A whole day with the keyboard alone, from a fresh start: the lesson, the quiz, a fill-in, a
practice task with its check ticked and marked solved, the mini project marked solved, the day
marked complete; the next day (the clock moved from outside with libfaketime) the review of the
question missed. Every step is a key press, and what it did is read back from the store.

The program runs from a folder of its own with a two-day course (keyboard_course.json), so that
the number of stops between the controls is known."""
import json
import os
import subprocess
import sys
import tempfile
import time

from e2elib import App, install, stored_values

FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def start(program, home, when):
    env = {"LD_PRELOAD": FAKETIME, "FAKETIME": "@" + when, "TZ": "Europe/Berlin"}
    app = App(program, home, env).start(settle=2.5)
    subprocess.run(["xdotool", "windowfocus", "--sync", app.window], check=True)
    return app


def keys(*names):
    """Presses keys as a person does (through the X server, not sent to a window)."""
    for name in names:
        subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(0.3)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    time.sleep(0.3)


def stored(app):
    return stored_values(app.store_file)


def value(values, key):
    text = values.get(key)
    return json.loads(text) if isinstance(text, str) else text


def first_day(app):
    # The day list, then F6 to the lesson; at its end Tab goes on to "Practise day 1", which
    # hands the keyboard to the first option of the first question.
    keys("Tab", "F6", "End", "Tab", "Return")
    # Question 1: the second option (wrong); answered options leave the Tab order, so one Tab
    # reaches question 2, answered with its first option (right).
    keys("Tab", "space", "Tab", "space")
    # "Retry the ones I missed", "Retry", the fill-in's "Copy code", its field: typed and checked.
    keys("Tab", "Tab", "Tab", "Tab")
    typed("go()")
    keys("Return")
    # "Check", "Show answer", the task's editor: typed; Escape and Tab leave the editor for
    # "Check my code", then the tick (ticked), "Compare…", "Mark solved" (pressed).
    keys("Tab", "Tab", "Tab")
    typed("done()")
    keys("Escape", "Tab", "Tab", "space", "Tab", "Tab", "space")
    # "Copy for a question", "Reset task…", the project's "Show solution", its editor, "Check my
    # code", "Compare…", "Mark solved" (pressed); "Reset day…", "Mark day complete" (pressed).
    keys("Tab", "Tab", "Tab", "Tab", "Escape", "Tab", "Tab", "Tab", "space", "Tab", "Tab", "space")
    time.sleep(0.5)


def next_day(app):
    # The day list, the header's overview, search and ⋮, then "Review: 1 due"; the review opens
    # on the missed question's first option, the right one; its answer hands the keyboard to
    # "Finish".
    keys("Tab", "Tab", "Tab", "Tab", "Tab", "Return")
    time.sleep(0.8)
    keys("space", "Return")
    time.sleep(0.5)


def main(program, build_data):
    with tempfile.TemporaryDirectory() as folder:
        program = install(program, build_data, os.path.join(folder, "app"),
                          os.path.join(os.path.dirname(__file__), "keyboard_course.json"))
        home = os.path.join(folder, "home")

        app = start(program, home, "2026-12-17 10:00:00")
        first_day(app)
        assert app.close() == 0
        values = stored(app)
        progress = value(values, "quorvel.progress")
        assert progress.get("best") == {"1": 1}, progress
        assert progress.get("tasks") == ["1.0"], progress
        assert progress.get("done") == [1], progress
        work = value(values, "quorvel.work.1")
        assert work.get("quiz") == [1, 0], work
        assert [(f["text"], f["result"]) for f in work.get("fill", [])] == [("go()", True)], work
        assert work.get("ticks") == {"0": [0]}, work
        assert work.get("projectSolved") is True, work
        assert values.get("quorvel.draft.1.0") == "done()", values.get("quorvel.draft.1.0")
        deck = value(values, "quorvel.review")
        due = [(c["day"], c["kind"], c["misses"]) for c in deck["cards"] if c["due"] == "2026-12-18"]
        assert due == [(1, "quiz", 1)], deck

        later = start(program, home, "2026-12-18 10:00:00")
        next_day(later)
        assert later.close() == 0
        log = value(stored(later), "quorvel.reviewlog")
        assert [(e[0], e[1], e[4]) for e in log if e[0] == "2026-12-18"] == [("2026-12-18", "quiz", 1)], log
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
