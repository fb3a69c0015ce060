"""A learner goes from the first day's lesson to its practice and marks the day complete (confirming
that the quiz is left for later); after a restart the mark is still there."""
import json
import subprocess
import sys
import tempfile
import time

from e2elib import App

ACCENT = "#3730A3"        # the filled main action: "Practise day 1", then "Mark day complete"
SUCCESS_SOFT = "#DCFCE7"  # the circle of a done day in the list
FOOTER_Y = 800 - 32 - 14  # in the footer buttons, above their labels


def main(program):
    with tempfile.TemporaryDirectory() as home:
        app = App(program, home).start()
        _, _, width, height = app.geometry()
        assert (width, height) == (1280, 800), f"window is {width}x{height}"
        filled = lambda image: [s for s in app.spans(image, FOOTER_Y, ACCENT, 341) if s[1] - s[0] > 60]
        buttons = app.wait_for("the filled 'Practise day 1' button", filled)
        assert not app.has_colour(app.shot(), SUCCESS_SOFT, (0, 0, 340, height)), "no day is done yet"
        start, end = buttons[0]
        app.click((start + end) // 2, FOOTER_Y)
        # On the practice page "Mark day complete" is the filled one, further right.
        buttons = app.wait_for("the filled 'Mark day complete' button",
                               lambda image: [s for s in filled(image) if s[0] > end])
        start, end = buttons[0]
        app.click((start + end) // 2, FOOTER_Y)
        # The quiz was never answered: the learner confirms with Enter ("Mark complete").
        time.sleep(1)
        subprocess.run(["xdotool", "key", "--window", app.window, "Return"], check=True)
        app.wait_for("the day shown as done in the list",
                     lambda image: app.has_colour(image, SUCCESS_SOFT, (0, 0, 340, height)))
        assert not [s for s in app.spans(app.shot(), FOOTER_Y, ACCENT, 341) if s[1] - s[0] > 150], "the button became 'Completed'"
        assert app.close() == 0, "closing the window ends the program with exit code 0"

        with open(app.store_file, encoding="utf-8") as f:
            stored = json.loads(json.load(f)["quorvel.progress"])
        assert stored["done"] == [1], stored

        again = App(program, home).start()
        again.wait_for("the mark after the restart", lambda image: again.has_colour(image, SUCCESS_SOFT, (0, 0, 340, height)))
        again.terminate()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
