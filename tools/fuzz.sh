#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/: libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) with
# clang in build-fuzz (the fuzz preset), and runs each for a bounded time, all at once, on a
# seed corpus made from content/ (its classes, and every gallery frame exported as SVG), the
# settings files and tests/play/ (the inputs kept in fuzz/regressions/ are the regression test's:
# tests/fuzz/fuzz_regression_test.cpp).
#
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]     (default: 20 s each; content settings script svg pack)
# A fault leaves its input in build-fuzz/artifacts/TARGET/ and the script exits 1; keep the
# input as a regression case in fuzz/regressions/TARGET/ (tests/fuzz replays every one).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(content settings script svg pack)
build=build-fuzz

# The fuzz preset (CMakePresets.json) configures the top of the tree with TOLLIVAR_FUZZ; a tree
# configured from fuzz/ itself, as it once was, is made afresh.
if [ -f "$build/CMakeCache.txt" ] && grep -q '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/fuzz$' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

# Seeds: one self-contained file per clip class; the settings files; every play script.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{content,settings,script,svg,pack}
"$build/make_seeds" content "$seeds/content" >/dev/null
cp tests/runtime/data/demo/demo.json "$seeds/content/"
echo "fuzz: content: $(find "$seeds/content" -type f | wc -l) seeds"
"$build/make_svg_seeds" content "$seeds/svg" >/dev/null
cp fuzz/regressions/svg/* "$seeds/svg/"
echo "fuzz: svg: $(find "$seeds/svg" -type f | wc -l) seeds"
# The page's content packs (tools/pack-content.mjs) of the demo and of the page notice with the sounds.
cp fuzz/regressions/pack/* "$seeds/pack/"
cp content/settings.json tests/app/data/settings_*.json "$seeds/settings/"
# Settings with long and deeply nested values, so that long inputs are mutated from the start.
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }
k=0
for v in "https://maker.example/$(repeat a 3000)" "$(repeat s 40000)" \
         "$(repeat '[' 200)$(repeat ']' 200)"; do
  k=$((k + 1))
  case $v in \[*) value=$v ;; *) value="\"$v\"" ;; esac
  sed "s|\"makerSite\": *\"[^\"]*\"|\"makerSite\": $value|" content/settings.json \
    >"$seeds/settings/makerSite-$k-${#v}.json"
done
n=0
while IFS= read -r -d '' f; do
  n=$((n + 1))
  cp "$f" "$seeds/script/$n-$(basename "$f")"
done < <(find tests/play -name '*.play' -print0)

# The settings fuzzer reaches past the 64 KiB a settings file may hold.
declare -A maxlen=([content]=65536 [settings]=70000 [script]=16384 [svg]=131072 [pack]=65536)
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  "$build/${t}_fuzz" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
      -max_len="${maxlen[$t]}" -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="$build/artifacts/$t/" \
      "$build/corpus/$t" "$seeds/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for k in "${!targets[@]}"; do
  t=${targets[$k]}
  if wait "${pids[$k]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log")
    echo "fuzz: $t: ${runs:-?} inputs in ${secs} s, no fault"
  else
    status=1
    echo "fuzz: $t found a fault (log: $build/$t.log):"
    grep -E "^==[0-9]+==ERROR|runtime error|SUMMARY|Test unit written" "$build/$t.log" | head -5
    echo "fuzz: keep the input as a regression case: cp $build/artifacts/$t/<file> fuzz/regressions/$t/"
  fi
done
exit $status
