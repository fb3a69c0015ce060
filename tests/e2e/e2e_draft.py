"""A learner types into a practice task's editor; the program is killed with SIGKILL right after
the last keystroke reaches the store, started again, and the editor holds exactly the typed text.

The program runs from a folder of its own (a copy of the executable beside the built module and
fonts) with a one-day course whose practice page holds a single task, so that the editor is easy
to find on the screen."""
import os
import subprocess
import sys
import tempfile
import time

from e2elib import App, install, stored_values

ACCENT = "#3730A3"  # the active tab's indicator, filled buttons ("Mark solved", "Mark day complete")
FOOTER = 64
TYPED = "test('draft', async ({ page }) => {\n  await page.goto(\"/notes\");\n})  "
KEY = "quorvel.draft.1.0"


def stored_draft(app):
    """The draft as the store holds it on disk."""
    return stored_values(app.store_file).get(KEY)


def wait_for_draft(app, text, timeout=5.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if stored_draft(app) == text:
            return True
        time.sleep(0.01)
    return False


def wide_runs(app, image, y, lo, hi):
    return [r for r in app.spans(image, y, ACCENT, 341) if lo <= r[1] - r[0] <= hi]


def open_practice(app):
    """Clicks the "Practice" tab, found beside the indicator under the active "Lesson" tab."""
    image = app.shot()
    _, _, _, height = app.geometry()
    for y in range(40, height // 2):
        # The indicator is a short accent bar, three pixels high, under the tab's label.
        rows = [wide_runs(app, image, y + k, 40, 200) for k in range(3)]
        if all(rows) and not wide_runs(app, image, y + 3, 40, 200):
            end = max(r[0][1] for r in rows)
            app.click(end + 74, y - 22)
            time.sleep(0.8)
            return y
    raise AssertionError("no tab indicator found")


def click_editor(app, below):
    """Clicks into the task editor, which stands above the task's "Mark solved" button."""
    image = app.shot()
    _, _, _, height = app.geometry()
    for y in range(below + 10, height - FOOTER):
        runs = wide_runs(app, image, y, 110, 220)
        if runs:
            start, _ = runs[0]
            app.click(start + 40, y - 110)
            time.sleep(0.3)
            return
    raise AssertionError("no 'Mark solved' button found on the practice page")


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def type_lines(text):
    """Types text as a person would: the characters of each line, and Return between lines. The
    editor carries the indentation over to a new line; it is taken back (Shift+Home, Backspace)
    so that each line gets exactly its own."""
    for i, line in enumerate(text.split("\n")):
        if i:
            xdo("key", "Return")
            xdo("key", "shift+Home")
            xdo("key", "BackSpace")
        if line:
            xdo("type", "--delay", "15", line)


def main(program, build_data):
    with tempfile.TemporaryDirectory() as folder:
        program = install(program, build_data, os.path.join(folder, "app"),
                          os.path.join(os.path.dirname(__file__), "draft_course.json"))
        home = os.path.join(folder, "home")

        app = App(program, home).start()
        try:
            click_editor(app, open_practice(app))
            type_lines(TYPED)
            # The moment the last keystroke has reached the store, the process is killed.
            assert wait_for_draft(app, TYPED), f"the store holds {stored_draft(app)!r}"
        finally:
            app.kill()  # at once: no clean shut-down, nothing else is written
        assert stored_draft(app) == TYPED, "the draft is on disk after the kill"

        again = App(program, home).start()
        try:
            assert stored_draft(again) == TYPED, "starting again leaves the draft alone"
            click_editor(again, open_practice(again))
            xdo("key", "ctrl+End")
            xdo("type", "!")
            # The editor wrote back its whole text: it showed exactly the typed text.
            assert wait_for_draft(again, TYPED + "!"), f"the editor showed {stored_draft(again)!r}"
        finally:
            again.kill()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
