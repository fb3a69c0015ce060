"""A learner searches the course: Ctrl+K, a word that appears in one day only, Enter; that day
opens on the lesson scrolled to the section with the word, which flashes in the highlight colour."""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

from e2elib import App, hex_rgb

FLASH = "#FBBF24"  # the border that marks the found section for a moment
PANE_X = 341       # the day pane starts right of the list and its divider


def word_in_one_day(course_file):
    """A word (7 letters or more) of a lesson paragraph that no other text of the course holds,
    on a day after the first, in a section after the first (so that the page has to scroll)."""
    with open(course_file, encoding="utf-8") as f:
        course = json.load(f)
    words_of = []
    for day in course:
        texts = json.dumps(day, ensure_ascii=False).lower()
        words_of.append(set(re.findall(r"[a-z]{7,}", texts)))
    for d, day in enumerate(course):
        if d == 0:
            continue
        for s, section in enumerate(day["lesson"][2:], start=2):
            for word in re.findall(r"[a-z]{7,}", section.get("p", "").lower()):
                if all(word not in other for e, other in enumerate(words_of) if e != d):
                    return day["day"], s, word
    raise AssertionError("no word of one day only")


def long_run(app, image, colour, y0, y1, length=120):
    """Whether some row between y0 and y1 of the day pane has a run of `colour` at least `length` long."""
    wx, wy, ww, _ = app.geometry()
    target = hex_rgb(colour)
    pane = image.crop((wx + PANE_X, wy + y0, wx + ww, wy + y1))
    width = pane.size[0]
    pixels = list(pane.getdata())
    for row in range(pane.size[1]):
        run = 0
        for pixel in pixels[row * width:(row + 1) * width]:
            run = run + 1 if pixel == target else 0
            if run >= length:
                return True
    return False


def main(program, course_file):
    day, section, word = word_in_one_day(course_file)
    with tempfile.TemporaryDirectory() as home:
        app = App(program, home).start()
        _, _, width, height = app.geometry()
        assert not long_run(app, app.shot(), FLASH, 50, height - 64), "nothing flashes before the search"
        # Keys go to the focused window, as a learner's do.
        subprocess.run(["xdotool", "windowactivate", "--sync", app.window], check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", app.window], check=False)
        subprocess.run(["xdotool", "key", "ctrl+k"], check=True)
        time.sleep(0.6)
        subprocess.run(["xdotool", "type", "--delay", "30", word], check=True)
        time.sleep(0.8)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        # The section with the word is on screen, in the part of the pane between header and footer.
        app.wait_for(f"the section of day {day} holding '{word}' on screen",
                     lambda image: long_run(app, image, FLASH, 50, height - 64), timeout=10)
        # The day is selected and its lesson scrolled: the remembered place of that day says so.
        time.sleep(1.0)
        assert app.close() == 0
        with open(app.store_file, encoding="utf-8") as f:
            stored = json.load(f)
        places = json.loads(stored.get("quorvel.ui.days", "{}"))
        assert str(day) in places, f"day {day} was opened: {places}"
        assert places[str(day)]["tab"] == 0 and places[str(day)]["lesson"] > 0, places[str(day)]
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
