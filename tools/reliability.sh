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
# -O1 -g1: about a quarter less compile time than -O2 -g; reports still name file and line.
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DTOLLIVAR_WERROR=ON \
      -DTOLLIVAR_SANITIZE=ON -DTOLLIVAR_BENCH=OFF \
      -DTOLLIVAR_MONKEY_EVENTS=5000 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" >/dev/null
cmake --build build-asan -j"$(nproc)"
# Fontconfig's process-lifetime cache is no leak of ours (tools/lsan-suppressions.txt).
LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" \
    -E '^WindowDiff[.]TheWalkthroughWithLongWaits'

tools/fuzz.sh "${TOLLIVAR_FUZZ_SECONDS:-20}"
