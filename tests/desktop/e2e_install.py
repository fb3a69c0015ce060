"""Installs the build into a temporary prefix (/usr under DESTDIR), checks the installed tree, the
desktop entry, the AppStream metadata and the icons, answers --version and --help without a
display, and starts the installed program on the X display until its window shows, loaded from
the prefix."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

from e2elib import App

APP_ID = "com.dornsey.quorvel_path"
ACCENT = "#3730A3"        # the filled "Mark day complete" button
FOOTER_Y = 800 - 32 - 14  # in the footer buttons, above their labels


def run(args, **kw):
    result = subprocess.run(args, capture_output=True, text=True, timeout=120, **kw)
    assert result.returncode == 0, f"{args}: {result.returncode}\n{result.stdout}\n{result.stderr}"
    return result


def main(build, version):
    with tempfile.TemporaryDirectory() as root:
        dest = os.path.join(root, "dest")
        run(["cmake", "--install", build, "--prefix", "/usr"], env=dict(os.environ, DESTDIR=dest))
        usr = os.path.join(dest, "usr")
        share = os.path.join(usr, "share")
        data = os.path.join(share, "quorvel-path")
        for path in ["bin/quorvel_path",
                     "share/quorvel-path/qml/QuorvelPath/qmldir",
                     "share/quorvel-path/qml/QuorvelPath/libquorvel_appplugin.so",
                     "share/quorvel-path/qml/QuorvelPath/libquorvel_app.so",
                     "share/quorvel-path/qml/QuorvelPath/libquorvel_update_endpoint.so",
                     "share/quorvel-path/assets/curriculum.json",
                     "share/quorvel-path/fonts/MaterialIcons-Regular.ttf",
                     "share/quorvel-path/typecheck/typecheck.cjs",
                     f"share/applications/{APP_ID}.desktop",
                     f"share/metainfo/{APP_ID}.metainfo.xml",
                     f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                     "share/doc/quorvel-path/copyright"]:
            assert os.path.isfile(os.path.join(usr, path)), f"{path} is not installed"
        assert os.access(os.path.join(usr, "bin/quorvel_path"), os.X_OK)
        assert not os.path.exists(os.path.join(usr, "bin", "data")), "data/ belongs under share/"

        # Icons: one PNG per size of the hicolor theme, drawn at that size with transparent corners.
        for size in (16, 22, 24, 32, 48, 64, 128, 256, 512):
            png = os.path.join(share, f"icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
            with Image.open(png) as image:
                assert image.size == (size, size), (png, image.size)
                rgba = image.convert("RGBA")
                assert rgba.getpixel((0, 0))[3] == 0, f"{png}: the corner is not transparent"
                assert rgba.getpixel((size // 2, size // 3))[3] == 255, f"{png}: the middle is not opaque"

        desktop = os.path.join(share, f"applications/{APP_ID}.desktop")
        out = run(["desktop-file-validate", desktop])
        assert out.stdout.strip() == "", out.stdout  # warnings and hints are printed too
        entry = dict(line.split("=", 1) for line in open(desktop, encoding="utf-8") if "=" in line)
        assert entry["Exec"].strip() == "quorvel_path" and entry["Icon"].strip() == APP_ID, entry

        metainfo = os.path.join(share, f"metainfo/{APP_ID}.metainfo.xml")
        out = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        text = open(metainfo, encoding="utf-8").read()
        assert f'<release version="{version}"' in text, "the release list does not name this version"
        assert "<caption>" in text and 'content_rating type="oars-1.1"' in text
        assert f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>" in text

        # --version and --help answer without a display and without a window.
        program = os.path.join(usr, "bin", "quorvel_path")
        quiet = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        out = run([program, "--version"], env=quiet)
        assert out.stdout.splitlines()[0] == f"Quorvel Path {version}", out.stdout
        out = run([program, "--help"], env=quiet)
        assert out.stdout.startswith("Usage: quorvel_path") and "--version" in out.stdout, out.stdout

        # The installed program starts, and what it loads comes from the prefix.
        home = os.path.join(root, "home")
        os.makedirs(home)
        app = App(program, home).start(settle=0.5)
        try:
            maps = open(f"/proc/{app.proc.pid}/maps", encoding="utf-8").read()
            module = [line.split()[-1] for line in maps.splitlines() if line.endswith("libquorvel_app.so")]
            assert module and all(m.startswith(data + os.sep) for m in module), module
            # The course, read from the prefix, shows its first day with the filled button.
            app.wait_for("the first day's 'Mark day complete' button",
                         lambda image: [s for s in app.spans(image, FOOTER_Y, ACCENT, 341) if s[1] - s[0] > 60])
            assert app.close() == 0
        finally:
            if app.proc.poll() is None:
                app.kill()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
