"""The whole update, with the real program: it finds a newer version, published by tools/release
with a signed manifest, on a loopback server; the learner presses "Update now", the program ends
with code 0, the install script replaces the files in the app folder and starts the new version,
and the store is untouched.

    e2e_update.py BUILD_DIR TEST_ENDPOINT_LIBRARY RELEASE_TOOL

The program runs from a copy of the build's runtime layout in a temporary app folder (whose name
holds a single quote), with its own user data folder and temporary folder. In that copy the
update endpoint library is the test build TEST_ENDPOINT_LIBRARY, which takes the manifest address
(on a port chosen for this run) and the public key from the environment. The key press goes to
the window on the X display that tools/with-display provides, through xdotool: the dialog gives
its main button the keyboard focus, and Return presses it.
"""
import glob
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

TITLE = "Quorvel Path"
ENDPOINT = "libquorvel_update_endpoint.so"


def next_version(build):
    """The next patch release after the build's own version (quorvel_version.txt, from VERSION)."""
    with open(os.path.join(build, "quorvel_version.txt")) as f:
        major, minor, patch = f.read().strip().split("+")[0].split(".")
    return f"{major}.{minor}.{int(patch) + 1}"


# The new version: a program that records that it ran, and a data file the old one lacks.
def new_program(version):
    return (b'#!/bin/sh\n[ "$1" = --version ] && { echo ' + version.encode() + b'; exit 0; }\n'
            b'echo "restarted $#" > "$(dirname "$0")/restarted"\n')


NEW_DATA = b"new data\n"
STORE = {
    "quorvel.progress": json.dumps({"done": [1, 2], "best": {"1": 3}, "tasks": ["1.0"]}, separators=(",", ":")),
    "quorvel.draft.1.0": "expect(sum(1, 2)).toBe(3);",
}


def publish(release_tool, root, url, version):
    """The new version's build folder, published with tools/release: (package, manifest, signature, public key)."""
    build = os.path.join(root, "new-build")
    key = os.path.join(root, "release.key")
    out = subprocess.run([sys.executable, release_tool, "keygen", key], capture_output=True, text=True, check=True).stdout
    public = out.split("-DQP_UPDATE_PUBLIC_KEY=")[1].split()[0]
    # The new version checks the same key as the old one.
    files = {"quorvel_path": new_program(version), "quorvel_version.txt": version.encode() + b"\n",
             "quorvel_public_key.txt": public.encode() + b"\n",
             "data/assets/new-version.txt": NEW_DATA, "data/qml/QuorvelPath/qmldir": b"module QuorvelPath\n",
             "data/fonts/font.ttf": b"font", "data/typecheck/typecheck.cjs": b"// type check\n"}
    for rel, content in files.items():
        path = os.path.join(build, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
    os.chmod(os.path.join(build, "quorvel_path"), 0o755)
    subprocess.run([sys.executable, release_tool, build, "--url", url, "--key", key, "--notes", "End-to-end update.",
                    "--out", os.path.join(root, "out")], capture_output=True, check=True)
    published = {}
    for name in (url.rsplit("/", 1)[1], "version.json", "version.json.sig"):
        with open(os.path.join(root, "out", name), "rb") as f:
            published[name] = f.read()
    return published[url.rsplit("/", 1)[1]], published["version.json"], published["version.json.sig"], public


def owned_by(pid, client_port, server_port):
    """Whether the connection from `client_port` to the server is a socket of process `pid`."""
    inodes = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    local, remote = fields[1], fields[2]
                    if int(local.rsplit(":", 1)[1], 16) == client_port and int(remote.rsplit(":", 1)[1], 16) == server_port:
                        inodes.add(f"socket:[{fields[9]}]")
        except OSError:
            pass
    try:
        fds = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return False
    for fd in fds:
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}") in inodes:
                return True
        except OSError:
            pass
    return False


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self):
        self.files = {}
        self.requests = []
        self.program_pid = None
        super().__init__(("127.0.0.1", 0), Handler)  # a port chosen for this run


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        # Only the program under test is offered the update.
        pid = self.server.program_pid
        if pid is None or not owned_by(pid, self.client_address[1], self.server.server_address[1]):
            self.send_error(404)
            return
        self.server.requests.append(self.path)
        body = self.server.files.get(self.path)
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def wait_for(predicate, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def copy_runtime(build, app, endpoint):
    os.makedirs(app)
    shutil.copy2(os.path.join(build, "quorvel_path"), app)
    for folder in ("qml", "assets", "fonts"):
        shutil.copytree(os.path.join(build, "data", folder), os.path.join(app, "data", folder))
    # The test build of the update endpoint in place of the built-in one.
    shutil.copy2(endpoint, os.path.join(app, "data", "qml", "QuorvelPath", ENDPOINT))


def main(build, endpoint, release_tool):
    server = Server()
    port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()

    root = tempfile.mkdtemp(prefix="qp-e2e-update-")
    proc = None
    try:
        version = next_version(build)
        package_path = f"/quorvel_path-{version}.zip"
        package, manifest, signature, public_key = publish(
            release_tool, root, f"http://127.0.0.1:{port}{package_path}", version)
        assert json.loads(manifest)["version"] == version
        server.files = {"/version.json": manifest, "/version.json.sig": signature,
                        package_path: package}
        app = os.path.join(root, "Ann's app")
        data_home = os.path.join(root, "data")
        tmp = os.path.join(root, "tmp")
        os.makedirs(tmp)
        cache = os.path.join(root, "cache")
        copy_runtime(build, app, endpoint)
        store = os.path.join(data_home, "com.dornsey", "quorvel_path", "preferences.json")
        os.makedirs(os.path.dirname(store))
        with open(store, "w", encoding="utf-8") as f:
            json.dump(STORE, f, separators=(",", ":"))
        with open(store, "rb") as f:
            store_before = f.read()

        env = dict(os.environ, XDG_DATA_HOME=data_home, TMPDIR=tmp, XDG_CACHE_HOME=cache,
                   QP_E2E_MANIFEST_URL=f"http://127.0.0.1:{port}/version.json", QP_E2E_PUBLIC_KEY=public_key)
        env.pop("QT_QPA_PLATFORM", None)  # a real window on the X display
        proc = subprocess.Popen([os.path.join(app, "quorvel_path")], cwd=root, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        server.program_pid = proc.pid

        def window():
            if proc.poll() is not None:
                raise AssertionError(f"the program ended early with code {proc.returncode}: " + proc.stdout.read().decode(errors="replace"))
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid), "--name", TITLE],
                                 capture_output=True, text=True).stdout.split()
            return out[0] if out else None

        win = wait_for(window, 30, "the window")
        wait_for(lambda: "/version.json.sig" in server.requests, 30, "the manifest and its signature")

        # The dialog opens once the answer is in; Return presses its focused main button. On a
        # busy machine it may not be open at the first press, so press until the package is asked for.
        def press():
            if proc.poll() is None:
                subprocess.run(["xdotool", "windowfocus", "--sync", win], capture_output=True)
                subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], capture_output=True)
            for _ in range(20):
                if package_path in server.requests or proc.poll() is not None:
                    return True
                time.sleep(0.1)
            return False

        time.sleep(1.0)
        wait_for(press, 60, "the package request after Update now")
        try:
            code = proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end after Update now; requests: %s" % server.requests)
        output = proc.stdout.read().decode(errors="replace")
        assert code == 0, f"exit code {code}: {output}"
        assert server.requests.count(package_path) == 1, server.requests

        restarted = os.path.join(app, "restarted")
        # The attempt works in a private folder of the user's cache, not in the shared temporary folder.
        updates = os.path.join(cache, "com.dornsey", "quorvel_path", "updates")
        work = glob.glob(os.path.join(updates, "quorvel_path_update*"))
        assert len(work) == 1, work
        assert os.stat(updates).st_mode & 0o777 == 0o700
        assert not glob.glob(os.path.join(tmp, "quorvel_path_update*"))
        log = os.path.join(work[0], "install.log")
        try:
            wait_for(lambda: os.path.exists(restarted), 40, "the new version to start")
        except AssertionError:
            transcript = open(log, errors="replace").read() if os.path.exists(log) else "(no install.log)"
            raise AssertionError(f"the new version did not start; program output: {output}\ntranscript: {transcript}")
        with open(restarted) as f:
            assert f.read() == "restarted 0\n"
        with open(os.path.join(app, "quorvel_path"), "rb") as f:
            assert f.read() == new_program(version), "the program was replaced"
        with open(os.path.join(app, "data", "assets", "new-version.txt"), "rb") as f:
            assert f.read() == NEW_DATA
        assert os.path.isfile(os.path.join(app, "data", "assets", "curriculum.json")), "other files stay"
        assert not os.path.exists(os.path.join(app, ".update_probe"))

        assert os.path.getsize(log) > 0, "the transcript is written"
        assert not os.path.exists(os.path.join(work[0], "install.status")), "a complete install leaves no status"
        with open(os.path.join(app, "quorvel_version.txt"), "rb") as f:
            assert f.read() == version.encode() + b"\n", "the package carried its version"

        with open(store, "rb") as f:
            assert f.read() == store_before, "the learner's store is unchanged"
        kept = [n for n in os.listdir(os.path.join(os.path.dirname(store), "backups")) if n.endswith("-before-update.json")]
        assert len(kept) == 1, f"one backup is made before the install: {kept}"
        with open(os.path.join(os.path.dirname(store), "backups", kept[0]), encoding="utf-8") as f:
            assert json.load(f) == STORE, "the backup holds the learner's store"
    finally:
        if proc is not None and proc.poll() is None:
            proc.kill()
            proc.wait()
        server.shutdown()
        server.server_close()
        shutil.rmtree(root, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
