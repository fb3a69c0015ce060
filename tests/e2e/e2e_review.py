"""A learner answers a quiz question wrong; after a restart the next day, the home header offers
one card to review. The program's clock is moved from outside with libfaketime; the program
itself has no switch for it."""
import json
import os
import sys
import tempfile

from e2elib import App

FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
ACCENT = "#3730A3"       # the filled "Continue" button in the header
ERROR_SOFT = "#FEE2E2"   # a wrong option
PRACTICE_TAB = (520, 135)
WRONG_OPTION = (650, 350)  # question 1, option 2 (the right one is option 1)


def start(program, home, when):
    env = {"LD_PRELOAD": FAKETIME, "FAKETIME": "@" + when, "TZ": "Europe/Berlin"}
    return App(program, home, env).start()


def continue_top(app):
    """The top row of the "Continue" button in the header, which the review button pushes down."""
    def find(image):
        wx, wy, _, _ = app.geometry()
        for y in range(40, 400):
            if "#%02X%02X%02X" % image.getpixel((wx + 60, wy + y)) == ACCENT:
                return y
        return None
    return app.wait_for("the Continue button", find)


def main(program):
    with tempfile.TemporaryDirectory() as home:
        app = start(program, home, "2026-12-17 10:00:00")
        top = continue_top(app)
        app.click(*PRACTICE_TAB)
        app.wait_for("the practice page", lambda image: True)
        app.click(*WRONG_OPTION)
        app.wait_for("the wrong answer marked", lambda image: app.has_colour(image, ERROR_SOFT, (305, 150, 1280, 500)))
        assert app.close() == 0

        with open(app.store_file, encoding="utf-8") as f:
            store = json.load(f)
        deck = json.loads(store["quorvel.review"])
        assert [(c["day"], c["kind"], c["misses"], c["due"]) for c in deck["cards"]] == [(1, "quiz", 1, "2026-12-18")], deck
        log = json.loads(store["quorvel.reviewlog"])
        assert [(e[0], e[1], e[2], e[4]) for e in log] == [("2026-12-17", "quiz", 1, 0)], log
        assert json.loads(store["quorvel.activity"]) == ["2026-12-17"], store["quorvel.activity"]
        assert not any("answer" in k or "picked" in k for k in store), "answers are not stored"

        # The same evening: nothing is due yet.
        evening = start(program, home, "2026-12-17 23:58:00")
        assert continue_top(evening) == top, "no review button on the same day"
        evening.terminate()

        # The next morning: the header shows the review button above the Continue button.
        morning = start(program, home, "2026-12-18 00:01:00")
        moved = continue_top(morning)
        assert moved > top + 30, f"the review button is shown ({top} -> {moved})"
        morning.terminate()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
