"""The program's window and exit codes: a window of 1280 x 800 at (10, 10) titled "Quorvel Path",
exit code 0 when it is closed, and exit code 1 with a reason and no window when the application
module is missing. On this display server (no direct rendering) the software renderer draws the
window, unless the user chose a renderer."""
import os
import shutil
import subprocess
import sys
import tempfile

from e2elib import App


def main(program):
    with tempfile.TemporaryDirectory() as home:
        app = App(program, home).start(settle=0.5)
        x, y, width, height = app.geometry()
        assert (x, y, width, height) == (10, 10, 1280, 800), (x, y, width, height)
        assert app.close() == 0

    # The toolkit names the renderer it loads when asked to (QSG_INFO).
    for extra, expected in (({}, "Loading backend software"),
                            ({"QSG_RHI_BACKEND": "opengl"}, "Using QRhi with backend OpenGL")):
        with tempfile.TemporaryDirectory() as home:
            app = App(program, home, env=dict(QSG_INFO="1", **extra)).start(settle=0.5)
            assert app.close() == 0
            said = app.proc.stdout.read().decode()
            assert expected in said, (extra, said)

    with tempfile.TemporaryDirectory() as folder:
        lonely = os.path.join(folder, "quorvel_path")
        shutil.copy(program, lonely)  # no data folder beside it
        result = subprocess.run([lonely], capture_output=True, text=True, timeout=30,
                                env=dict(os.environ, XDG_DATA_HOME=folder))
        assert result.returncode == 1, result
        assert "quorvel_path:" in result.stderr and "QuorvelPath" in result.stderr, result.stderr
        windows = subprocess.run(["xdotool", "search", "--name", "Quorvel Path"], capture_output=True, text=True)
        assert not windows.stdout.strip(), "no window was shown"
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
