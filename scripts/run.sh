#!/usr/bin/env bash
# Installs what the project needs, builds the release configuration and starts
# the designer with the sample label of testdata open (a copy, so the golden
# file stays as it is). Without a display the program runs under Xvfb, saves a
# screenshot of its main window and says where the file is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnok-run-XXXXXX")
cp testdata/vmq/text-codes-v6.vmq "$work/sample.vmq"
program=$root/build/release/app/tarnok
if [ -n "${DISPLAY:-}" ]; then
  exec "$program" open "$work/sample.vmq"
fi
# No display: a private data root and settings, so nothing of the user's changes.
mkdir -p "$work/root" "$work/config" "$work/runtime"
# The program's own presets (the sample icon font) come along into that root.
if [ -d "$root/build/release/app/Files" ]; then cp -r "$root/build/release/app/Files" "$work/root/"; fi
chmod 700 "$work/runtime"
shot="$root/build/release/screenshots/main-window.png"
mkdir -p "$(dirname "$shot")"
TARNOK_DATA_ROOT="$work/root" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
TARNOK_SCREENSHOT="$shot" TARNOK_NO_SPLASH=1 \
  xvfb-run -a -s "-screen 0 1920x1080x24" "$program" open "$work/sample.vmq"
echo "No display: the main window's screenshot is $shot"
