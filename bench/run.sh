#!/usr/bin/env bash
# make bench: runs every benchmark program built from bench/*.cpp, then every bench/*.sh
# script but this one (each gets the build folder as its argument). Fails when one of them does.
set -uo pipefail
build=$(cd "${1:-build-bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
failed=0

for source in "$here"/*.cpp; do
  [ -e "$source" ] || continue
  program="$build/bench/$(basename "$source" .cpp)"
  echo "== $(basename "$program")"
  if [ ! -x "$program" ]; then
    echo "missing: $program" >&2
    failed=1
    continue
  fi
  "$program" || failed=1
done

for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run.sh ] && continue
  [ -e "$script" ] || continue
  echo "== $(basename "$script")"
  bash "$script" "$build" || failed=1
done

exit $failed
