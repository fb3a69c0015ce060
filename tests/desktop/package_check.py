"""Builds the Debian package from a configured and built tree with CPack, then reads it back:
its control fields (dpkg-deb -I) with the computed and the listed dependencies, and its file
list (dpkg-deb -c): what is installed where, owned by root, and nothing of the build tree."""
import os
import re
import subprocess
import sys
import tempfile

APP_ID = "com.dornsey.quorvel_path"
QML_MODULES = ["qml6-module-qtqml", "qml6-module-qtqml-workerscript", "qml6-module-qtquick",
               "qml6-module-qtquick-controls", "qml6-module-qtquick-layouts", "qml6-module-qtquick-templates",
               "qml6-module-qtquick-window", "qml6-module-qtquick-dialogs", "qml6-module-qt-labs-folderlistmodel",
               "qml6-module-qtcore"]
EXPECTED = {
    "./usr/bin/quorvel_path",
    "./usr/share/quorvel-path/qml/QuorvelPath/qmldir",
    "./usr/share/quorvel-path/qml/QuorvelPath/quorvel_app.qmltypes",
    "./usr/share/quorvel-path/qml/QuorvelPath/libquorvel_app.so",
    "./usr/share/quorvel-path/qml/QuorvelPath/libquorvel_appplugin.so",
    "./usr/share/quorvel-path/qml/QuorvelPath/libquorvel_update_endpoint.so",
    "./usr/share/quorvel-path/assets/curriculum.json",
    "./usr/share/quorvel-path/fonts/MaterialIcons-Regular.ttf",
    "./usr/share/quorvel-path/typecheck/typecheck.cjs",
    "./usr/share/quorvel-path/typecheck/quorvel/index.d.ts",
    "./usr/share/quorvel-path/typecheck/quorvel/a11y.d.ts",
    f"./usr/share/applications/{APP_ID}.desktop",
    f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"./usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    "./usr/share/doc/quorvel-path/copyright",
} | {f"./usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in (16, 22, 24, 32, 48, 64, 128, 256, 512)}


def run(args):
    result = subprocess.run(args, capture_output=True, text=True, timeout=240)
    assert result.returncode == 0, f"{args}: {result.returncode}\n{result.stdout}\n{result.stderr}"
    return result.stdout


def main(build, version):
    with tempfile.TemporaryDirectory() as out:
        run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
        arch = run(["dpkg", "--print-architecture"]).strip()
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        assert debs == [f"quorvel-path_{version}_{arch}.deb"], debs
        deb = os.path.join(out, debs[0])

        info = run(["dpkg-deb", "-I", deb])
        fields = dict(re.findall(r"^ ([A-Za-z-]+): (.*)$", info, re.M))
        assert fields["Package"] == "quorvel-path", fields
        assert fields["Version"] == version, fields
        assert fields["Architecture"] == arch, fields
        assert fields["Section"] == "education", fields
        assert "<" in fields["Maintainer"] and fields["Description"], fields
        depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
        # computed from the binaries by dpkg-shlibdeps, with versions ...
        for library in ("libc6", "libqt6core6", "libqt6gui6", "libqt6qml6", "libqt6quick6", "libarchive13"):
            assert library in depends, (library, fields["Depends"])
        assert re.search(r"libqt6core6 \(>= 6", fields["Depends"]), fields["Depends"]
        # ... and the QML modules, which are loaded at run time
        for module in QML_MODULES:
            assert module in depends, (module, fields["Depends"])

        listing = run(["dpkg-deb", "-c", deb])
        files = {}
        for line in listing.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            assert owner == "root/root", line
            if not mode.startswith("d"):
                files[path] = mode
        missing = EXPECTED - files.keys()
        assert not missing, f"missing from the package: {sorted(missing)}"
        extra = files.keys() - EXPECTED
        assert not extra, f"not meant for the package: {sorted(extra)}"
        assert files["./usr/bin/quorvel_path"] == "-rwxr-xr-x", files["./usr/bin/quorvel_path"]
        assert files[f"./usr/share/applications/{APP_ID}.desktop"] == "-rw-r--r--"

        # The packaged program runs from the package's tree and says who updates it, as the
        # build was configured (QP_SELF_UPDATE, OFF for the system package).
        unpacked = os.path.join(out, "root")
        run(["dpkg-deb", "-x", deb, unpacked])
        cache = open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8").read()
        self_update = re.search(r"^QP_SELF_UPDATE:BOOL=(\w+)$", cache, re.M).group(1).upper() in ("ON", "1", "TRUE", "YES")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        lines = subprocess.run([os.path.join(unpacked, "usr/bin/quorvel_path"), "--version"], capture_output=True,
                               text=True, timeout=30, env=env, check=True).stdout.splitlines()
        assert lines[0] == f"Quorvel Path {version}", lines
        assert lines[1] == ("Updates itself from its publisher." if self_update
                            else "Updated by the system's package manager."), (self_update, lines)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
