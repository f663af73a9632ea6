#!/usr/bin/env bash
# Starts the console demo (until the launcher's own demo folder exists).
set -euo pipefail
build=${1:-build}
exec "$build/consoledemo"
