#!/usr/bin/env bash
# The reliability checks that need builds of their own (the main build's ctest already runs
# the content contract test, the fuzz regression inputs and the monkey player's seeds):
#   1. every test again, built with clang, warnings as errors, AddressSanitizer and
#      UndefinedBehaviorSanitizer (build-asan; the monkey player there plays fewer events per
#      seed, and the idle-CPU figure is left out: an instrumented game's says nothing; so is the
#      window differential's whole walkthrough, three minutes of one core there, whose drawing
#      code its random games and the picture tests already run instrumented). The main
#      build is g++'s, so the tree is held to both compilers at the cost of one build;
#   2. each fuzz target for a bounded time (tools/fuzz.sh, build-fuzz).
# Usage: tools/reliability.sh        TOLLIVAR_FUZZ_SECONDS (default 20) sets the fuzzing time.
set -euo pipefail
cd "$(dirname "$0")/.."

# A build-asan made by another compiler is configured afresh: CMake keeps a tree's compiler.
if [ -f build-asan/CMakeCache.txt ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build-asan/CMakeCache.txt; then
  rm -rf build-asan
fi
# The asan preset (CMakePresets.json): -O1 -g1, about a quarter less compile time than -O2 -g;
# reports still name file and line. Its test preset leaves out the whole walkthrough of the
# window differential and reads tools/lsan-suppressions.txt (fontconfig's process-lifetime
# cache is no leak of ours).
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)"

tools/fuzz.sh "${TOLLIVAR_FUZZ_SECONDS:-20}"
