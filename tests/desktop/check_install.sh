#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the list of files and
# each file: the icons' sizes and form, the desktop entry and the AppStream metainfo
# through their validators, the manual page through man, the program through
# its --version, its dial-up status and its first window.
# check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
program=
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=$(LC_ALL=C sort <<EOF
bin/horodial
share/applications/horodial.desktop
share/icons/hicolor/128x128/apps/horodial.png
share/icons/hicolor/16x16/apps/horodial.png
share/icons/hicolor/22x22/apps/horodial.png
share/icons/hicolor/24x24/apps/horodial.png
share/icons/hicolor/256x256/apps/horodial.png
share/icons/hicolor/32x32/apps/horodial.png
share/icons/hicolor/48x48/apps/horodial.png
share/icons/hicolor/64x64/apps/horodial.png
share/icons/hicolor/scalable/apps/horodial.svg
share/man/man1/horodial.1
share/metainfo/example.horodial.Horodial.metainfo.xml
EOF
)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    echo "installed files differ from the expected list:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi

status=0
for png in "$prefix"/share/icons/hicolor/*/apps/horodial.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    # A PNG's width and height: big-endian 32-bit numbers at bytes 17 and 21.
    width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    height=$(od -An -tu1 -j20 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    if [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ] ||
        [ "${width}x${height}" != "$size" ]; then
        echo "$png: not a ${size} PNG (${width}x${height})"
        status=1
    fi
done

if ! python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' \
    "$prefix/share/icons/hicolor/scalable/apps/horodial.svg"; then
    echo "the scalable icon is not an SVG document"
    status=1
fi
desktop-file-validate "$prefix/share/applications/horodial.desktop" || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/example.horodial.Horodial.metainfo.xml" ||
    status=1
if ! MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/horodial.1" 2>&1 >/dev/null | (! grep .); then
    echo "man reports problems in the manual page"
    status=1
fi
version=$("$prefix/bin/horodial" --version)
if [[ "$version" != "horodial "[0-9]* ]]; then
    echo "installed program's --version: $version"
    status=1
fi

# The installed program answers: the dial-up status, then the window.
echo "entry Club" >"$work/modem.txt"
dialup=$("$prefix/bin/horodial" --dialup-status --dialup "sim:$work/modem.txt" 2>&1) || true
if [[ "$dialup" != "backend: sim"* ]]; then
    echo "installed program's --dialup-status: $dialup"
    status=1
fi
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    QT_QPA_PLATFORM=offscreen "$prefix/bin/horodial" --verbose --data-dir "$work/data" \
    --dialup "sim:$work/modem.txt" 2>"$work/window.log" &
program=$!
for _ in $(seq 600); do
    if grep -q "première fenêtre affichée" "$work/window.log" || ! kill -0 "$program" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if ! grep -q "première fenêtre affichée" "$work/window.log"; then
    echo "installed program's window did not open:"
    cat "$work/window.log"
    status=1
fi
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
program=
exit $status
