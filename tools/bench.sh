#!/usr/bin/env bash
# Builds the game and its benchmarks, runs the benchmarks (their summary of ratios comes last),
# then measures the real window's idle CPU in the still room f1 (held at 2% of one core) and, for
# reference, in the first room, whose fire is animated at 30 frames a second; last, the window's
# CPU while a close-up opens and closes every 0.6 s, at 960x640 and at 2880x1920.
# Usage: tools/bench.sh [benchmark options...]   (passed to tollivar_bench, e.g.
#        --benchmark_filter=Frame)
#        tools/bench.sh --web [--seconds S] [--fire | --walk]   builds the browser version and
#        prints its figures instead (web/bench.mjs: headless Chromium as a big phone held
#        sideways, each figure beside a static page's, from one run; --fire: a frame of room
#        main's fire alone; --walk: the frames of a walk through the rooms alone)
# The build is build/, the one ./test uses; with no build type asked for it is RelWithDebInfo
# (-O2), as CMakeLists.txt sets it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  shift
  tools/setup.sh web
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  tools/build-web.sh >/dev/null
  exec node web/bench.mjs "$@"
fi
tools/setup.sh desktop test
cmake --preset dev >/dev/null
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' build/CMakeCache.txt)
case "$type" in
  Release|RelWithDebInfo) ;;
  *) echo "bench: build/ is a '$type' build; the figures are not those of an optimised one" >&2 ;;
esac
cmake --build build -j"$(nproc)" --target tollivar tollivar_bench

build/bench/tollivar_bench "$@"

echo
echo "Idle CPU of the window (Xvfb, 10 s each; the game's own output, then SDL's OpenGL renderer):"
status=0
tools/idle-cpu.sh --room f1 2 || status=$?
tools/idle-cpu.sh --room main none || status=$?
tools/idle-cpu.sh --room f1 --output opengl none || status=$?
tools/idle-cpu.sh --room main --output opengl none || status=$?
echo
echo "CPU of the window opening and closing the framed picture's close-up every 0.6 s (room main, 10 s each):"
tools/idle-cpu.sh --room main --closeups 0.6 none || status=$?
tools/idle-cpu.sh --room main --closeups 0.6 --scale 3 none || status=$?
exit "$status"
