#!/usr/bin/env bash
# make fuzz: builds the libFuzzer targets (fuzz/fuzz_*.cpp) with clang in build-fuzz and runs
# each for FUZZ_SECONDS (60 by default), all at once, starting from its seeds in
# fuzz/corpus/<target>/. New inputs go to build-fuzz/corpus/<target>/, crash inputs to
# build-fuzz/crashes/. Prints the executions and the time of every target; fails when one
# of them crashed.
#   FUZZ_SECONDS  time per target (60)
#   FUZZ_TARGETS  which targets, e.g. "launcherfile optionfiles" (all)
#   FUZZ_CXX      the clang++ to build with (clang++)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
cxx=${FUZZ_CXX:-clang++}

install_hint() {
  echo "make fuzz: $1" >&2
  echo "  It needs clang++ with libFuzzer and its sanitizer runtimes. On Debian or Ubuntu:" >&2
  echo "    apt-get install clang libclang-rt-14-dev   (or the clang and libclang-rt-N-dev of your release)" >&2
  echo "  then run make fuzz again (FUZZ_CXX=clang++-N picks a versioned compiler)." >&2
  exit 1
}

command -v "$cxx" >/dev/null 2>&1 || install_hint "$cxx was not found."
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cpp"
"$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 ||
  install_hint "$cxx cannot build a libFuzzer program (not clang++, or its libFuzzer runtime is missing)."

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZUX_FUZZ=ON -DZUX_WERROR=ON >/dev/null || exit 1
targets=${FUZZ_TARGETS:-$(cd "$here" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')}
binaries=()
for target in $targets; do binaries+=("fuzz_$target"); done
echo "== building ${binaries[*]} in $build"
if ! cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${binaries[@]}" \
  >"$build/fuzz_build.log" 2>&1; then
  tail -40 "$build/fuzz_build.log"
  exit 1
fi

mkdir -p "$build/crashes"
start=$(date +%s)
for target in $targets; do
  mkdir -p "$build/corpus/$target"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
    -artifact_prefix="$build/crashes/$target-")
  [ -f "$here/$target.dict" ] && options+=(-dict="$here/$target.dict")
  echo "== fuzz_$target for $seconds s"
  "$build/fuzz/fuzz_$target" "${options[@]}" "$build/corpus/$target" "$here/corpus/$target" \
    >"$build/fuzz_$target.log" 2>&1 &
  echo $! >"$build/fuzz_$target.pid"
done

failed=0
for target in $targets; do
  wait "$(cat "$build/fuzz_$target.pid")"
  status=$?
  rm -f "$build/fuzz_$target.pid"
  log="$build/fuzz_$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  took=$(($(date +%s) - start))
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$target: ${runs:-?} executions in ${took} s (${rate:-?}/s), nothing found"
  else
    failed=1
    echo "fuzz_$target: FAILED after ${runs:-?} executions in ${took} s; see $log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|zuxfuzz:|artifact_prefix|Test unit written)' "$log" | head -8
    echo "  Replay an input with: $build/fuzz/fuzz_$target <file>; keep it in" \
      "tests/fuzz-regressions/$target/ once mended."
  fi
done
exit $failed
