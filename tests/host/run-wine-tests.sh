#!/usr/bin/env bash
# Cross-builds the Windows-only host code (host/windows) with MinGW-w64 and runs its tests under
# wine, in a wine prefix of its own that is kept between runs.
#
#   run-wine-tests.sh <source folder> <build folder> [GoogleTest arguments...]
#
# Builds into <build folder>/mingw, keeps the prefix in <build folder>/wine-prefix.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 <source folder> <build folder> [test arguments...]" >&2
  exit 2
fi
src=$(cd "$1" && pwd)
build=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2

triple=x86_64-w64-mingw32
mingw_dir=$build/mingw
export WINEPREFIX=$build/wine-prefix

fail() {
  echo "run-wine-tests: $*" >&2
  exit 1
}

# --- Tools -------------------------------------------------------------------------------------
missing=()
for tool in "$triple-gcc-posix" "$triple-g++-posix" "$triple-windres" cmake ninja; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -d /usr/src/googletest/googletest ]] || missing+=("/usr/src/googletest (package googletest)")

wine64=
for candidate in "$(command -v wine64 || true)" /usr/lib/wine/wine64 /usr/lib64/wine/wine64; do
  if [[ -n $candidate && -x $candidate ]]; then wine64=$candidate; break; fi
done
[[ -n $wine64 ]] || missing+=("wine64")
wineserver=
for candidate in "$(dirname "${wine64:-/nonexistent}")/wineserver" "$(command -v wineserver || true)"; do
  if [[ -n $candidate && -x $candidate ]]; then wineserver=$candidate; break; fi
done
[[ -n $wineserver ]] || missing+=("wineserver")

if [[ ${#missing[@]} -gt 0 ]]; then
  fail "missing: ${missing[*]}. Install the packages in deps/test.txt (make deps, or apt-get install mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 googletest)."
fi

# --- Cross build ---------------------------------------------------------------------------------
echo "== cross build into $mingw_dir"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$src/host/windows" -B "$mingw_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$src/host/windows/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null ||
  fail "configuring host/windows failed"

# --- The resource script (made by the configure step from quorvel_path.rc.in) compiles on its own --
echo "== windres: quorvel_path.rc"
"$triple-windres" -DQP_EMBED_MANIFEST -O coff \
  -i "$mingw_dir/quorvel_path.rc" -o "$mingw_dir/quorvel_path.res" ||
  fail "the resource script does not compile"
[[ -s $mingw_dir/quorvel_path.res ]] || fail "windres wrote no resources"

cmake --build "$mingw_dir" -j "${QP_WINE_BUILD_JOBS:-2}" || fail "building host/windows failed"

# --- Wine prefix -----------------------------------------------------------------------------------
# Console programs only: no display, the null graphics driver (windows can still be created),
# and no offers to install Mono or Gecko.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

stop_wineserver() { "$wineserver" -k >/dev/null 2>&1 || true; "$wineserver" -w >/dev/null 2>&1 || true; }
trap stop_wineserver EXIT

ready=$WINEPREFIX/.quorvel-prefix-ready
if [[ ! -f $ready ]]; then
  echo "== preparing the wine prefix $WINEPREFIX (first run takes a while)"
  "$wine64" wineboot -i >/dev/null 2>&1 || fail "wineboot failed in $WINEPREFIX"
  "$wine64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1 ||
    fail "could not select wine's null graphics driver"
  # The driver choice is read when the wine server starts.
  stop_wineserver
  touch "$ready"
fi

# --- Tests -------------------------------------------------------------------------------------------
echo "== running quorvel_windows_tests.exe under wine"
"$wine64" "$mingw_dir/quorvel_windows_tests.exe" --gtest_color=no "$@"
