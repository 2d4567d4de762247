#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, when it is missing.
# Usage: tools/setup.sh [desktop|test|web]...   (no argument: desktop and test)
set -euo pipefail

base=(build-essential cmake pkg-config libcairo2-dev libsdl2-dev nlohmann-json3-dev
      libboost-dev fonts-dejavu-core libpugixml-dev)
# The format check: clang-format (tools/check-format.sh). The package test: dpkg-dev (cpack's
# dpkg-shlibdeps), desktop-file-utils and appstream (the validators); the window test: x11-utils
# (xprop) and openbox (a window manager, which full screen needs); the SVG tests: inkscape (a
# real editor) and librsvg2-bin (rsvg-convert).
test=(libgtest-dev libgmock-dev libbenchmark-dev clang-format xvfb xauth xdotool x11-apps
      x11-utils openbox clang libclang-rt-14-dev dpkg-dev desktop-file-utils appstream
      inkscape librsvg2-bin)
web=(emscripten binaryen node-acorn nodejs npm chromium firefox-esr webkit2gtk-driver xvfb)

want=("${base[@]}")
[ $# -eq 0 ] && set -- desktop test
for kind in "$@"; do
  case "$kind" in
    desktop) ;;
    test) want+=("${test[@]}") ;;
    web) want+=("${web[@]}") ;;
    *) echo "setup: unknown kind '$kind'" >&2; exit 2 ;;
  esac
done

# A package counts as present when it is installed or when an installed package provides it
# (a nodejs build that bundles npm provides "npm" and conflicts with the separate package).
provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null | sed -n 's/^install ok installed|//p' |
           tr ',' '\n' | sed 's/^ *//; s/ .*//')
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
  grep -qx -- "$p" <<<"$provided" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "setup: these Debian packages are missing: ${missing[*]}" >&2
  echo "setup: install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
