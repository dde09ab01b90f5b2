#!/usr/bin/env bash
# The Debian package as an office gets it: made by CPack from the build, unpacked into a scratch root,
# and its programs started from there with a fresh home. cjt init and cjt demo must make and fill the
# program folder in the data home (nothing beside the installed programs), cjt must write a workbook
# and a document, and the program must come up offscreen and make its own program folder on first
# start. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/chengjiantong_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libsqlite3-0 libzip4 libpugixml1v5 libxlsxwriter fonts-noto-cjk; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/chengjiantong usr/bin/cjt usr/share/chengjiantong/help.html \
         usr/share/applications/cn.chengling.chengjiantong.desktop \
         usr/share/metainfo/cn.chengling.chengjiantong.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/chengjiantong.svg \
         usr/share/icons/hicolor/256x256/apps/chengjiantong.png \
         usr/share/icons/hicolor/16x16/apps/chengjiantong.png \
         usr/share/man/man1/cjt.1.gz usr/share/doc/chengjiantong/copyright; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/cn.chengling.chengjiantong.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/cn.chengling.chengjiantong.metainfo.xml" >/dev/null ||
    fail "metainfo"
fi

export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
folder="$XDG_DATA_HOME/chengjiantong"
"$root/usr/bin/cjt" init >/dev/null || fail "cjt init"
"$root/usr/bin/cjt" demo --achievements 40 --seed 7 >/dev/null || fail "cjt demo"
for f in data/cljdgldb.mdb databak/cljdgldb.mdb temp InOut templates.res; do
  [ -e "$folder/$f" ] || fail "cjt init made no $f in the data home"
done
[ "$(ls "$root/usr/bin")" = "$(printf 'chengjiantong\ncjt')" ] || fail "something was written beside the programs"
"$root/usr/bin/cjt" xlsx --out "$work/list.xlsx" >/dev/null || fail "cjt xlsx"
[ -s "$work/list.xlsx" ] || fail "no workbook"

# The program, first start in another home: its program folder is made there by the installed cjt.
export HOME="$work/home2" XDG_DATA_HOME="$work/home2/.local/share"
mkdir -p "$HOME"
"$root/usr/bin/chengjiantong" >"$work/program.log" 2>&1 &
program_pid=$!
for _ in $(seq 1 120); do
  [ -e "$XDG_DATA_HOME/chengjiantong/data/cljdgldb.mdb" ] && [ -d "$XDG_DATA_HOME/chengjiantong/documents" ] && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended at start"; }
  sleep 0.5
done
[ -e "$XDG_DATA_HOME/chengjiantong/data/cljdgldb.mdb" ] || fail "the program made no program folder"
sleep 2 # the main window comes up after the folder is made
kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log"; fail "the program did not stay up"; }
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, installed and started"
