#!/usr/bin/env bash
# The Debian package, as a player's machine gets it: made by CPack from the build tree,
# unpacked with dpkg-deb -x into a scratch root (no dpkg database touched), its desktop entry
# and AppStream file validated, and its binary playing tests/package/installed.play with the
# source and build trees out of reach.
#
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
# Out of reach, twice over:
#   - the binary run from the unpacked root, with its share/tollivar taken away, must refuse
#     to start (no content found) while the source tree is still there: it never falls back
#     to it;
#   - the script is played in a private mount namespace (unshare) where an empty tmpfs covers
#     the source tree and the build tree. Without namespaces (no unshare, or not allowed), that
#     run is made with the trees in place and the test says so.
# Exit 0 when all holds, 1 otherwise; 77 (skipped) without dpkg-deb or dpkg-shlibdeps.
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
src=$(cd "${2:?source dir}" && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (tools/setup.sh test)"; exit 77; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

# ---- the package ----------------------------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/out/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
deb=${debs[0]}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tollivar ] || fail "the package is named '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "the package's version is '$(field Version)', not $version"
# dpkg-shlibdeps read the libraries the binary links.
depends=$(field Depends)
for lib in libsdl2 libcairo2 libstdc++6 libc6 fonts-dejavu-core; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"

# ---- what it installs -----------------------------------------------------------------------
root=$tmp/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
for f in bin/tollivar share/tollivar/content/shell.json share/tollivar/content/sounds.json \
         share/tollivar/content/settings.json share/tollivar/site/m/privacy-policy.html \
         share/tollivar/site/videos/Tollivar.html share/doc/tollivar/LICENSE; do
  [ -f "$usr/$f" ] || fail "the package lacks usr/$f"
done
[ -z "$(find "$usr/share/tollivar/content" -name '*.md')" ] || fail "the editors' notes went into the content"
desktop=("$usr"/share/applications/*.desktop)
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
desktop-file-validate "${desktop[@]}" || fail "desktop-file-validate refused ${desktop[*]##*/}"
appstreamcli validate --no-net --strict "${metainfo[@]}" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; fail "appstreamcli refused ${metainfo[*]##*/}"; }
[ "$(basename "${desktop[0]}" .desktop)" = "$(basename "${metainfo[0]}" .metainfo.xml)" ] ||
  fail "the desktop entry and the AppStream file name different ids"
grep -q "<release version=\"$version\"" "${metainfo[0]}" || fail "the AppStream release is not $version"
icon=$(sed -n 's/^Icon=//p' "${desktop[0]}")
for n in 16 32 48 64 128 256 512; do
  png=$usr/share/icons/hicolor/${n}x${n}/apps/$icon.png
  [ -f "$png" ] || fail "no ${n}x${n} icon named $icon"
  # A PNG's width and height: big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w $h" = "$n $n" ] || fail "the ${n}x${n} icon is ${w}x${h}"
done

# ---- the binary, away from the trees ----------------------------------------------------------
game=$usr/bin/tollivar
cp "$src/tests/package/installed.play" "$tmp/installed.play"
got=$(env -u TOLLIVAR_CONTENT "$game" --version)
[ "$got" = "tollivar $version" ] || fail "--version says '$got'"

mv "$usr/share/tollivar" "$usr/share/tollivar.away"
set +e
refused=$(cd "$tmp" && env -u TOLLIVAR_CONTENT "$game" --headless --script installed.play --no-render 2>&1)
rc=$?
set -e
mv "$usr/share/tollivar.away" "$usr/share/tollivar"
[ "$rc" = 2 ] && grep -q "no content found" <<<"$refused" ||
  fail "without its share/tollivar the binary did not refuse (exit $rc): $refused"

# In a mount namespace of its own, an empty tmpfs over each tree (the build tree first: it may
# lie inside the source tree); the game runs in there.
play=(env -u TOLLIVAR_CONTENT "$game" --headless --script "$tmp/installed.play" --shots "$tmp/shots")
hide='for d in "$@"; do mount -t tmpfs -o size=1m none "$d" || exit 90; done
      [ -z "$(ls -A "$TV_SRC")" ] || exit 91
      cd / && exec "${TV_PLAY[@]}"'
ns=()
if [ "$(id -u)" = 0 ]; then ns=(unshare --mount --propagation private); else ns=(unshare --map-root-user --mount); fi
if command -v unshare >/dev/null && "${ns[@]}" true 2>/dev/null; then
  export TV_SRC=$src
  set +e
  out=$("${ns[@]}" bash -c "TV_PLAY=(\"\$@\"); set -- \"$build\" \"\$TV_SRC\"; $hide" _ "${play[@]}" 2>&1)
  rc=$?
  set -e
  [ "$rc" != 90 ] || fail "could not cover the trees with tmpfs: $out"
  [ "$rc" != 91 ] || fail "the source tree still showed under its tmpfs"
  where="with the source and build trees covered by empty tmpfs mounts"
else
  out=$(cd / && "${play[@]}" 2>&1) && rc=0 || rc=$?
  where="with the trees in place (no mount namespace here)"
fi
echo "$out"
[ "$rc" = 0 ] || fail "the unpacked game did not play installed.play $where (exit $rc)"
[ -s "$tmp/shots/main.png" ] || fail "the unpacked game wrote no shot"
echo "package: the unpacked game played installed.play $where"
