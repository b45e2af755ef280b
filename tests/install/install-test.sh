#!/usr/bin/env bash
# install-test.sh BUILD_DIR SOURCE_DIR
# Installs the build into a temporary DESTDIR and checks it as a desktop would use it: the files
# are where the freedesktop.org specifications put them, the desktop entry and the AppStream
# metadata pass their validators, notebooks get their file type and the program as their handler,
# and the installed program starts from another folder with a notebook.
set -euo pipefail
build=$1
source=$2
id=com.example.halvarn.MindquillPrime
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
pid=""
fail() { echo "FAIL: $*" >&2; exit 1; }
# The test build's programs carry AddressSanitizer; leaks of the toolkit at exit are not this
# test's business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

DESTDIR="$work/root" cmake --install "$build" --prefix /usr/local >"$work/install.log" \
    || { cat "$work/install.log"; fail "cmake --install"; }
prefix=$work/root/usr/local
share=$prefix/share

for file in bin/mindquill bin/mqnote \
    share/mindquill-prime/english.dict share/mindquill-prime/mindquill.html \
    "share/mindquill-prime/Boilerplates/Meeting Notes.rtf" share/mindquill-prime/Templates/Project.MqdTem \
    share/applications/$id.desktop share/mime/packages/$id.xml share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/icons/hicolor/scalable/mimetypes/application-x-mindquill-notebook.svg \
    share/man/man1/mindquill.1.gz share/man/man1/mqnote.1.gz; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
    for icon in apps/$id mimetypes/application-x-mindquill-notebook; do
        png=$share/icons/hicolor/${size}x$size/$icon.png
        [ -s "$png" ] || fail "$png is missing"
        [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || fail "$png is not $size pixels"
    done
done
[ -x "$prefix/bin/mindquill" ] && [ -x "$prefix/bin/mqnote" ] || fail "the programs are not executable"

# The validators: desktop-file-validate prints nothing but hints for a clean file; appstreamcli
# fails on errors and warnings.
desktop-file-validate "$share/applications/$id.desktop" >"$work/desktop.log" 2>&1 \
    || { cat "$work/desktop.log"; fail "desktop-file-validate"; }
if grep -v ': hint: ' "$work/desktop.log" | grep -q .; then
    cat "$work/desktop.log"
    fail "desktop-file-validate reports errors or warnings"
fi
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml" \
    || fail "appstreamcli validate"

# The file type, as a desktop sees it once the databases are brought up to date.
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
export XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config HOME=$work/home
export XDG_DATA_DIRS=$share:/usr/share XDG_CONFIG_DIRS=/etc/xdg
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
notebook=$work/notes/Home\ notes.mqdPrime
mkdir -p "$work/notes"
cp "$source/resources/samples/sample.mqdPrime" "$notebook"
cp "$source/resources/samples/sample.mqdPrime" "$work/notes/no-extension"
for file in "$notebook" "$work/notes/no-extension" "$share/mindquill-prime/Templates/Project.MqdTem"; do
    type=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$file")
    [ "$type" = application/x-mindquill-notebook ] || fail "xdg-mime gives $file the type '$type'"
done
handler=$(XDG_CURRENT_DESKTOP=X-Generic xdg-mime query default application/x-mindquill-notebook)
[ "$handler" = "$id.desktop" ] || fail "the default handler of notebooks is '$handler'"
gio info -a standard::icon "$notebook" | grep -q application-x-mindquill-notebook \
    || fail "notebooks do not get their own icon"

# The installed program answers --version and --help from any folder, without a display; a
# wrong command line (told apart from the toolkit's options once the toolkit has read them) gets
# one line.
cd /
version=$(env -u DISPLAY QT_QPA_PLATFORM= "$prefix/bin/mindquill" --version)
[[ "$version" == "Mindquill Prime 2.0.0."* ]] || fail "--version gives '$version'"
env -u DISPLAY "$prefix/bin/mindquill" --help | grep -q -- '--version' || fail "--help does not list --version"
if QT_QPA_PLATFORM=offscreen "$prefix/bin/mindquill" --frobnicate 2>"$work/usage.log"; then
    fail "an unknown option is accepted"
fi
grep -q 'unknown option "--frobnicate"' "$work/usage.log" || fail "unclear usage message: $(cat "$work/usage.log")"

# Started under a virtual X display with a notebook, from another folder, the program opens it
# with the window class of its desktop entry and puts it on both lists of recent notebooks.
cat >"$work/inside-xvfb.sh" <<'INSIDE'
#!/usr/bin/env bash
set -u
"$MQ_PROGRAM" "$MQ_NOTEBOOK" 2>"$MQ_WORK/program.log" &
pid=$!
for _ in $(seq 1 300); do
    wid=$(xdotool search --onlyvisible --name 'Home notes\.mqdPrime' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early"; cat "$MQ_WORK/program.log"; exit 1; }
    sleep 0.1
done
[ -n "${wid:-}" ] || { echo "no window shows the notebook"; exit 1; }
xprop -id "$wid" WM_CLASS >"$MQ_WORK/wm_class"
import -window "$wid" "$MQ_WORK/window.png"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
INSIDE
chmod +x "$work/inside-xvfb.sh"
settings=$XDG_DATA_HOME/MindquillPrime/mindquill.settings
MQ_PROGRAM=$prefix/bin/mindquill MQ_NOTEBOOK=$notebook MQ_WORK=$work \
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$work/inside-xvfb.sh" \
    || fail "the installed program did not show the notebook"
grep -q '"mindquill", "MindquillPrime"' "$work/wm_class" \
    || fail "the window class is $(cat "$work/wm_class"), the desktop entry expects MindquillPrime"
grep -q "^StartupWMClass=MindquillPrime$" "$share/applications/$id.desktop" || fail "StartupWMClass"
grep -qF "1=$notebook" "$settings" || fail "the notebook is not in the Reopen list: $(cat "$settings")"
grep -qF 'href="file://'"${work// /%20}"'/notes/Home%20notes.mqdPrime"' "$XDG_DATA_HOME/recently-used.xbel" \
    || fail "the notebook is not in recently-used.xbel"
[ "$(identify -format '%w' "$work/window.png")" -ge 600 ] || fail "the window picture is too small"
echo "install test passed"
