#!/usr/bin/env bash
# Installs what is missing, builds, starts the services the tests need and runs every test:
# the suite in the optimised build and again under the sanitizers, then each fuzz target on its
# inputs and for a fixed number of runs. Exits non-zero when anything fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen

for kind in release sanitize; do
    "$top/scripts/build.sh" "$kind"
    ctest --test-dir "$top/build/$kind" --output-on-failure -j "$(nproc)"
done

"$top/scripts/build.sh" fuzz
"$top/scripts/fuzz.sh"
echo "all tests passed"
