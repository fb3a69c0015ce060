#!/usr/bin/env bash
# Draws the application icon app.ico (icon 101 of quorvel_path.rc) with ImageMagick: an indigo
# rounded square with an amber bar, at 256, 64, 48, 32, 24 and 16 pixels.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 256x256 xc:none \
  -fill '#3730A3' -draw 'roundrectangle 8,8 247,247 52,52' \
  -fill '#FBBF24' -draw 'roundrectangle 52,160 203,192 16,16' \
  "$work/icon-256.png"
convert "$work/icon-256.png" -depth 8 -define icon:auto-resize=256,64,48,32,24,16 "$here/app.ico"
