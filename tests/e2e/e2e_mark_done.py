"""A learner marks the first day complete; after a restart the mark is still there."""
import json
import sys
import tempfile
import time

from e2elib import App

ACCENT = "#3730A3"        # the filled "Mark day complete" button
SUCCESS_SOFT = "#DCFCE7"  # the circle of a done day in the list
FOOTER_Y = 800 - 32 - 14  # in the footer buttons, above their labels


def main(program):
    with tempfile.TemporaryDirectory() as home:
        app = App(program, home).start()
        _, _, width, height = app.geometry()
        assert (width, height) == (1280, 800), f"window is {width}x{height}"
        image = app.shot()
        assert not app.has_colour(image, SUCCESS_SOFT, (0, 0, 340, height)), "no day is done yet"
        buttons = [s for s in app.spans(image, FOOTER_Y, ACCENT, 341) if s[1] - s[0] > 60]
        assert buttons, "the footer shows a filled 'Mark day complete' button"
        start, end = buttons[0]
        app.click((start + end) // 2, FOOTER_Y)
        time.sleep(0.7)
        image = app.shot()
        assert app.has_colour(image, SUCCESS_SOFT, (0, 0, 340, height)), "the list shows the day as done"
        assert not [s for s in app.spans(image, FOOTER_Y, ACCENT, 341) if s[1] - s[0] > 150], "the button became 'Completed'"
        app.terminate()

        with open(app.store_file, encoding="utf-8") as f:
            stored = json.loads(json.load(f)["quorvel.progress"])
        assert stored["done"] == [1], stored

        again = App(program, home).start()
        image = again.shot()
        assert again.has_colour(image, SUCCESS_SOFT, (0, 0, 340, height)), "the mark survived the restart"
        again.terminate()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
