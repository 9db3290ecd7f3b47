#!/usr/bin/env bash
# package_test.sh BUILD_DIR CPACK: makes the package of BUILD_DIR, unpacks it
# into a fresh root and runs what it installed from there, with nothing set
# by hand (no LD_LIBRARY_PATH): the run paths alone must find the libraries.
set -euo pipefail
build=$1
cpack=$2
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
unset LD_LIBRARY_PATH
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/cpack/*.deb)
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr

depends=$(dpkg-deb -f "$deb" Depends)
for needed in qt6-qpa-plugins fonts-liberation libqt6multimedia6 libzip libfreetype libc6; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = wine ] || fail "Recommends is not wine"
for file in bin/tessaro-cli bin/morvex-server bin/morvex-cli lib/tessaro/ddraw_dll.so \
            lib/tessaro/libArchiver.so share/doc/tessaro-morvex/copyright \
            share/tessaro/demo/game.ini share/morvex/demo/local.inf; do
    [ -e "$usr/$file" ] || fail "not installed: $file"
done

# The binaries find our libraries through the private folder only, never
# through the build tree they were made in.
for binary in "$usr"/bin/* "$usr"/lib/tessaro/*.so; do
    paths=$(readelf -d "$binary" | grep -E 'R(UN)?PATH' || true)
    [ -z "$paths" ] || grep -qF '[$ORIGIN/../lib/tessaro]' <<<"$paths" ||
        fail "$(basename "$binary") has run path $paths"
done

# Every program answers --version with its name and the package's version.
version=$(dpkg-deb -f "$deb" Version)
for program in "$usr"/bin/*; do
    name=$(basename "$program")
    [ "$("$program" --version)" = "$name $version" ] || fail "$name --version"
done

# The editor's tool on the installed demo data: a new map, its JSON, and a
# frame drawn through the graphics library found in the private folder.
cd "$work"
cli="$usr/bin/tessaro-cli --data $usr/share/tessaro/demo"
$cli new --towns 20 --seed 7 "$work/demo.tsd"
$cli info "$work/demo.tsd" >"$work/info.json"
grep -q '"towns"' "$work/info.json" || fail "info prints no towns"
$cli render "$work/demo.tsd" "$work/demo.png" --size 320x240
[ "$(head -c 8 "$work/demo.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "render wrote no PNG"

# The lobby server, on its installed configuration, answering the
# command-line client.
conf=$work/root/etc/morvex/server.conf
[ -e "$conf" ] || fail "not installed: /etc/morvex/server.conf"
dpkg-deb -I "$deb" conffiles | grep -qx /etc/morvex/server.conf ||
    fail "/etc/morvex/server.conf is no conffile"
"$usr/bin/morvex-server" --config "$conf" --listen 127.0.0.1:0 --port-file "$work/port" \
    2>"$work/server.log" &
server_pid=$!
for _ in $(seq 600); do
    [ -s "$work/port" ] && break
    kill -0 "$server_pid" 2>/dev/null || fail "server ended: $(cat "$work/server.log")"
    sleep 0.1
done
[ -s "$work/port" ] || fail "server did not listen"
mkdir "$work/client"
printf 'quit\n' | timeout 60 "$usr/bin/morvex-cli" --server "127.0.0.1:$(cat "$work/port")" \
    --name Installed --data "$work/client" >"$work/client.out"
grep -q '^INIT ' "$work/client.out" || fail "no welcome from the server: $(cat "$work/client.out")"
grep -q '^JOIN [0-9]* Installed$' "$work/client.out" || fail "client not announced"

# Desktop files, metadata, MIME types and manual pages as installed.
for entry in "$usr"/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop entry $entry"
done
for info in "$usr"/share/metainfo/*.xml; do
    appstreamcli validate --no-net --pedantic "$info" >"$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log" >&2; fail "metainfo $info"; }
done
update-mime-database "$usr/share/mime" 2>/dev/null
grep -q 'application/x-tessaro-map:\*\.tsd' "$usr/share/mime/globs2" || fail "no .tsd MIME type"
grep -q 'application/x-tessaro-game-map:\*\.gmf' "$usr/share/mime/globs2" || fail "no .gmf MIME type"
for program in "$usr"/bin/*; do
    page="$usr/share/man/man1/$(basename "$program").1.gz"
    [ -e "$page" ] || fail "no manual page for $(basename "$program")"
    MANPAGER=cat MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q -- '--version' ||
        fail "manual page of $(basename "$program") lacks its options"
done
for size in 48x48 256x256 scalable; do
    ls "$usr/share/icons/hicolor/$size/apps/" | grep -q '^tessaro\.' || fail "no $size icon"
done

# The service units name the installed server and pass systemd's own check
# (with the path moved into the temporary root, where the program is).
units=$work/root/usr/lib/systemd/system
grep -qx 'ExecStart=/usr/bin/morvex-server --config /etc/morvex/server.conf' \
    "$units/morvex-server.service" ||
    fail "morvex-server.service does not start /usr/bin/morvex-server on /etc/morvex/server.conf"
grep -qx 'ExecReload=/bin/kill -HUP $MAINPID' "$units/morvex-server@.service" ||
    fail "morvex-server@.service does not reload"
if command -v systemd-analyze >/dev/null; then
    mkdir "$work/units"
    sed "s|/usr/bin/|$usr/bin/|" "$units/morvex-server.service" >"$work/units/morvex-server.service"
    sed "s|/usr/bin/|$usr/bin/|" "$units/morvex-server@.service" >"$work/units/morvex-server@5401.service"
    systemd-analyze verify --man=no "$work/units/morvex-server.service" \
        "$work/units/morvex-server@5401.service" || fail "systemd-analyze verify"
fi
echo "package $(basename "$deb") installs and runs"
