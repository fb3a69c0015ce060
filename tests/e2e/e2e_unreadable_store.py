"""A store file that cannot be read: the window says so at once in a bar at the top, its
"Restore backup" brings back the newest readable backup in one click, the bar goes, and the
restored progress is what is saved."""
import json
import os
import sys
import tempfile

from e2elib import App

ERROR_CONTAINER = "#FFDAD6"  # the bar's background in the light theme
SUCCESS_SOFT = "#DCFCE7"     # the circle of a done day in the list


def main(program):
    with tempfile.TemporaryDirectory() as home:
        folder = os.path.join(home, "com.dornsey", "quorvel_path")
        os.makedirs(os.path.join(folder, "backups"))
        progress = json.dumps({"done": [1, 2, 3], "best": {}, "tasks": []})
        with open(os.path.join(folder, "backups", "preferences-20261210T100000000Z.json"), "w") as f:
            json.dump({"quorvel.progress": progress}, f)
        with open(os.path.join(folder, "preferences.json"), "wb") as f:
            f.write(b'{"quorvel.progress":"\xc0"}')  # not UTF-8

        app = App(program, home).start()
        _, _, width, height = app.geometry()
        app.wait_for("the bar saying the progress could not be read",
                     lambda image: app.spans(image, 8, ERROR_CONTAINER) == [(0, width)])
        assert not app.has_colour(app.shot(), SUCCESS_SOFT, (0, 60, 340, height)), "no day is done yet"
        # "Restore backup", the first of the bar's two buttons at its right end.
        app.click(width - 167, 27)
        app.wait_for("the restored days in the list",
                     lambda image: app.has_colour(image, SUCCESS_SOFT, (0, 0, 340, height)))
        app.wait_for("the bar gone", lambda image: not app.spans(image, 8, ERROR_CONTAINER))
        assert app.close() == 0
        with open(app.store_file, encoding="utf-8") as f:
            assert json.loads(json.load(f)["quorvel.progress"])["done"] == [1, 2, 3]
        kept = [n for n in os.listdir(os.path.join(folder, "backups")) if n.endswith("-unreadable.json")]
        assert len(kept) == 1, kept
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
