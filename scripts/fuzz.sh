#!/usr/bin/env bash
# fuzz.sh SECONDS: runs every fuzz target of build/fuzz for SECONDS each, starting from its seed
# corpus in fuzz/corpus/NAME. A crash or sanitizer report fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
for target in $(find "$top/build/fuzz/fuzz" -type f -executable -name 'fuzz_*' | sort); do
    name=$(basename "$target")
    work=$(mktemp -d)
    cp -r "$top/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
    echo "fuzzing $name for ${seconds}s"
    # A feature counts as rare until it has been met 16 times: the scheduler then tracks a short
    # list, where with its default of 255 its bookkeeping took half of every run of the readers
    # that reach tens of thousands of features, and it reached no more of them.
    "$target" -max_total_time="$seconds" -entropic_feature_frequency_threshold=16 \
        -print_final_stats=0 "$work" 2>&1 | tail -n 3
    rm -rf "$work"
done
