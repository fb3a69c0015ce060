"""When the learner's progress cannot be saved, the window says so, and closing it asks first:
"Keep open" (the default) keeps the program running, "Quit anyway" ends it with exit code 0."""
import os
import subprocess
import sys
import tempfile
import time

from e2elib import App

ERROR_CONTAINER = "#FFDAD6"  # the bar's background in the light theme


def main(program):
    with tempfile.TemporaryDirectory() as home:
        # The store's folder would have to be made inside a regular file.
        with open(os.path.join(home, "com.dornsey"), "w") as f:
            f.write("in the way")
        app = App(program, home).start()
        _, _, width, _ = app.geometry()
        app.wait_for("the bar saying the progress can't be saved",
                     lambda image: app.spans(image, 8, ERROR_CONTAINER) == [(0, width)])

        subprocess.run([os.environ["QP_CLOSE_WINDOW"], app.window], check=True)
        time.sleep(1)
        assert app.proc.poll() is None, "closing asks first; the program keeps running"
        subprocess.run(["xdotool", "key", "--window", app.window, "Return"], check=True)  # "Keep open"
        time.sleep(1)
        assert app.proc.poll() is None, "'Keep open' keeps it running"

        subprocess.run([os.environ["QP_CLOSE_WINDOW"], app.window], check=True)
        time.sleep(1)
        subprocess.run(["xdotool", "key", "--window", app.window, "shift+Tab"], check=True)
        # "Quit anyway": the window may be gone before the key's release is sent, so xdotool's
        # own verdict on the release is no measure; the program's exit is.
        subprocess.run(["xdotool", "key", "--window", app.window, "Return"])
        assert app.proc.wait(10) == 0, "'Quit anyway' ends the program with exit code 0"
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
