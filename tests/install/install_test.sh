#!/usr/bin/env bash
# install_test.sh BUILD_DIR CMAKE SOURCE_DIR VERSION: installs BUILD_DIR into
# a fresh root as a package would (DESTDIR, prefix /usr) and runs what it
# installed from there, with nothing set by hand (no LD_LIBRARY_PATH, no
# --data): the run paths alone must find the libraries, the folder rule
# alone the data.
set -euo pipefail
build=$1
cmake=$2
source=$3
version=$4
work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
unset LD_LIBRARY_PATH XDG_DATA_HOME XDG_CONFIG_HOME
export HOME=$work/home
mkdir -p "$HOME" "$work/cwd"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Installing writes nothing into the build tree but CMake's own manifest
# (looked for where installing reads: other tests may write elsewhere).
touch "$work/before"
sleep 1
DESTDIR=$work/root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }
# (sed, not head, keeps the first lines: head leaving early would kill find
# with SIGPIPE, and under pipefail the script would end without its message.)
written=$(find "$build/packaging" "$build/bin" "$build/install-demo" -newer "$work/before" \
    -type f | sed -n 1,5p)
[ -z "$written" ] || fail "installing wrote into the build tree: $written"
usr=$work/root/usr

for file in bin/tessaro-cli bin/morvex-server bin/morvex-cli lib/tessaro/ddraw_dll.so \
            lib/tessaro/libArchiver.so.0 share/tessaro/demo/game.ini share/tessaro/demo/editor.html \
            share/morvex/demo/local.inf share/morvex/demo/help.html \
            lib/morvex/demogame/morvex-demo-game; do
    [ -e "$usr/$file" ] || fail "not installed: $file"
done

# Only generated demo data: nothing a run leaves (logs, maps, pictures drawn
# by the tools), nothing empty, no placeholder files. Every lobby file comes
# from data/lobby or is a picture or sound of the demo skin.
empty=$(find "$work/root" -empty | sed -n 1,5p)
[ -z "$empty" ] || fail "installed empty: $empty"
stray=$(find "$usr/share/tessaro" "$usr/share/morvex" \
    \( -name 'log.txt*' -o -name '.*' -o -name maps -o -name '*.png' -o -name '*.tsd' \
       -o -name '*.gmf' \) | sed -n 1,5p)
[ -z "$stray" ] || fail "installed what a run leaves: $stray"
(cd "$usr/share/morvex/demo" && find . -type f) | while read -r file; do
    [ -e "$source/data/lobby/$file" ] || [[ "$file" == ./skins/morvex/* ]] ||
        fail "share/morvex/demo/$file comes from no source"
done

# Run paths: the programs that load our libraries find them in the private
# folder, the libraries find each other, everything else has none.
runpath() { readelf -d "$1" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p'; }
for binary in "$usr"/bin/* "$usr"/lib/tessaro/*.so "$usr"/lib/morvex/demogame/*; do
    case $(basename "$binary") in
        tessaro|tessaro-cli) want='$ORIGIN/../lib/tessaro' ;;
        ddraw_dll.so) want='$ORIGIN' ;;
        *) want= ;;
    esac
    [ "$(runpath "$binary")" = "$want" ] ||
        fail "$(basename "$binary") has run path '$(runpath "$binary")', wants '$want'"
done
grep -q "libArchiver.so.0 => $usr/lib/tessaro/libArchiver.so.0" <<<"$(ldd "$usr/lib/tessaro/ddraw_dll.so")" ||
    fail "ddraw_dll.so does not find libArchiver.so.0: $(ldd "$usr/lib/tessaro/ddraw_dll.so")"
# The package tools read a library's dependencies from its versioned name;
# the unversioned link name is for building against it, never installed.
grep -q 'SONAME.*\[libArchiver\.so\.0\]' <<<"$(readelf -d "$usr/lib/tessaro/libArchiver.so.0")" ||
    fail "libArchiver.so.0 does not carry its versioned name"
[ ! -e "$usr/lib/tessaro/libArchiver.so" ] || fail "the link name libArchiver.so is installed"
while IFS= read -r -d '' file; do
    grep -q '^ELF' <<<"$(file -b "$file")" || continue
    missing=$(ldd "$file" 2>&1 | grep 'not found' || true)
    [ -z "$missing" ] || fail "$(basename "$file") does not find: $missing"
done < <(find "$work/root" -type f -print0)

# The lobby's end-to-end test control never reaches an installed program,
# whatever the build's options, nor the network library only it needs.
installed_lobby=$usr/bin/morvex
! grep -q MORVEX_TEST_CONTROL "$installed_lobby" || fail "the installed morvex holds the test control"
! grep -q 'NEEDED.*libQt6Network' <<<"$(readelf -d "$installed_lobby")" ||
    fail "the installed morvex links Qt Network"
QT_QPA_PLATFORM=offscreen "$installed_lobby" --help >"$work/morvex-help.txt" 2>&1 ||
    fail "the installed morvex --help: $(cat "$work/morvex-help.txt")"
grep -q -- '--version' "$work/morvex-help.txt" || fail "morvex --help lists no options"

for program in "$usr"/bin/*; do
    name=$(basename "$program")
    [ "$("$program" --version)" = "$name $version" ] || fail "$name --version"
done

# The editor's tool without --data, started elsewhere: the user's copy of
# the installed demo game is made and used; the program's folder is left
# alone.
cd "$work/cwd"
cli=$usr/bin/tessaro-cli
copy=$HOME/.local/share/tessaro
"$cli" new --towns 20 --seed 7 demo.tsd || fail "tessaro-cli new without --data"
[ -e "$copy/strings.dat" ] && [ -d "$copy/maps" ] && [ -e "$copy/.installed-demo" ] ||
    fail "no user copy of the editor's demo in $copy"
"$cli" info demo.tsd >info.json
grep -q '"towns"' info.json || fail "info prints no towns"
"$cli" render demo.tsd demo.png --size 320x240
[ "$(head -c 8 demo.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "render wrote no PNG"
# A remembered folder (the editor's setting) wins over the copy.
mkdir -p "$HOME/.config/tessaro" "$work/empty-game"
printf '[General]\nDataFolder=%s\n' "$work/empty-game" \
    >"$HOME/.config/tessaro/tessaro.conf"
if "$cli" render demo.tsd again.png 2>err.txt; then fail "render without game data"; fi
grep -q "no game data in $work/empty-game" err.txt || fail "remembered folder not used: $(cat err.txt)"

# The lobby server on its installed configuration: it tells the service
# manager it is ready once it listens, and a refused configuration ends it
# before, with status 2.
conf=$work/root/etc/morvex/server.conf
[ -e "$conf" ] || fail "not installed: /etc/morvex/server.conf"
grep -qx 'listen = \[::\]:5400' "$conf" || fail "server.conf does not listen on IPv4 and IPv6"
notify() { # notify SOCKET: prints the first datagram that arrives
    python3 -c 'import socket,sys
s=socket.socket(socket.AF_UNIX,socket.SOCK_DGRAM); s.bind(sys.argv[1]); s.settimeout(60)
print(s.recv(4096).decode())' "$1"
}
notify "$work/notify" >"$work/notified" &
notify_pid=$!
# The server starts only once the listener's socket is there: a notification
# sent before would go nowhere, however long the listener then waited.
until [ -S "$work/notify" ]; do
    kill -0 "$notify_pid" 2>/dev/null || fail "the notification listener ended before it listened"
    sleep 0.1
done
NOTIFY_SOCKET=$work/notify "$usr/bin/morvex-server" --config "$conf" --listen '[::]:0' \
    --port-file "$work/port" 2>"$work/server.log" &
server_pid=$!
wait "$notify_pid" || fail "no readiness notification: $(cat "$work/server.log")"
grep -q '^READY=1' "$work/notified" || fail "notified $(cat "$work/notified")"
[ -s "$work/port" ] || fail "ready before the port was written"
printf 'quit\n' | timeout 60 "$usr/bin/morvex-cli" --server "127.0.0.1:$(cat "$work/port")" \
    --name Installed >"$work/client.out"
grep -q '^INIT ' "$work/client.out" || fail "no welcome over IPv4: $(cat "$work/client.out")"
grep -q '^JOIN [0-9]* Installed$' "$work/client.out" || fail "client not announced"
printf 'quit\n' | timeout 60 "$usr/bin/morvex-cli" --server "[::1]:$(cat "$work/port")" \
    --name Six >"$work/client6.out"
grep -q '^JOIN [0-9]* Six$' "$work/client6.out" || fail "no login over IPv6"
lobby=$HOME/.local/share/morvex
[ -e "$lobby/log.txt" ] || fail "morvex-cli without --data did not log into $lobby"
[ "$(readlink -f "$lobby/demogame")" = "$(readlink -f "$usr/lib/morvex/demogame")" ] ||
    fail "the user's demogame does not lead to the installed demo game"
printf 'no-such-option = 1\n' >"$work/bad.conf"
if timeout 30 "$usr/bin/morvex-server" --config "$work/bad.conf" --listen 127.0.0.1:0 2>/dev/null; then
    fail "a bad configuration started"
else
    [ $? -eq 2 ] || fail "a bad configuration ends with status $?, wants 2"
fi
# A log file it may not write is a configuration fault, not worth a restart.
if timeout 30 "$usr/bin/morvex-server" --listen 127.0.0.1:0 --log "$work/no/such/folder/server.log" \
    2>"$work/log.err"; then
    fail "an unwritable log file started"
else
    [ $? -eq 2 ] || fail "an unwritable log file ends with status $?, wants 2"
fi
grep -q "cannot open log file $work/no/such/folder/server.log" "$work/log.err" || fail "$(cat "$work/log.err")"

# No program wrote into the installed tree.
written=$(find "$work/root" -newer "$work/before" -name 'log.txt' | sed -n 1,3p)
[ -z "$written" ] || fail "written into the installation: $written"

# Desktop files, metadata, MIME types and manual pages as installed.
for entry in "$usr"/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop entry $entry"
done
for info in "$usr"/share/metainfo/*.xml; do
    appstreamcli validate --no-net --pedantic "$info" >"$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log" >&2; fail "metainfo $info"; }
done
mkdir "$work/mime"
cp -r "$usr/share/mime/packages" "$work/mime/"
update-mime-database "$work/mime" 2>/dev/null
grep -q 'application/x-tessaro-map:\*\.tsd' "$work/mime/globs2" || fail "no .tsd MIME type"
grep -q 'application/x-tessaro-game-map:\*\.gmf' "$work/mime/globs2" || fail "no .gmf MIME type"
for program in "$usr"/bin/*; do
    page="$usr/share/man/man1/$(basename "$program").1.gz"
    [ -e "$page" ] || fail "no manual page for $(basename "$program")"
    text=$(MANPAGER=cat MANWIDTH=80 man -l "$page" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT 'SEE ALSO'; do
        grep -qx "$section" <<<"$text" || fail "manual page of $(basename "$program") lacks $section"
    done
    grep -q -- '--version' <<<"$text" || fail "manual page of $(basename "$program") lacks its options"
done
for size in 48x48 256x256 scalable; do
    grep -q '^tessaro\.' <<<"$(ls "$usr/share/icons/hicolor/$size/apps/")" || fail "no $size icon"
done

# The service units name the installed server and pass systemd's own check
# (with the path moved into the temporary root, where the program is).
units=$(dirname "$(find "$work/root" -name morvex-server.service)")
grep -qx 'ExecStart=/usr/bin/morvex-server --config /etc/morvex/server.conf' \
    "$units/morvex-server.service" ||
    fail "morvex-server.service does not start /usr/bin/morvex-server on /etc/morvex/server.conf"
grep -qx 'Type=notify' "$units/morvex-server.service" || fail "morvex-server.service is not Type=notify"
grep -qx 'ExecReload=/bin/kill -HUP $MAINPID' "$units/morvex-server@.service" ||
    fail "morvex-server@.service does not reload"
if command -v systemd-analyze >/dev/null; then
    mkdir "$work/units"
    sed "s|/usr/bin/|$usr/bin/|" "$units/morvex-server.service" >"$work/units/morvex-server.service"
    sed "s|/usr/bin/|$usr/bin/|" "$units/morvex-server@.service" >"$work/units/morvex-server@5401.service"
    systemd-analyze verify --man=no "$work/units/morvex-server.service" \
        "$work/units/morvex-server@5401.service" || fail "systemd-analyze verify"
fi
echo "the installed tree runs"
