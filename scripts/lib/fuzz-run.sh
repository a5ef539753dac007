# Sourced by the fuzzing scripts (the test command's scripts/fuzz.sh, scripts/fuzz-campaign.sh).
# fuzz_targets: the fuzz targets of build/fuzz, one path a line, in name order.
# fuzz_run NAME LOG COMMAND...: runs one libFuzzer command with its output kept in LOG. A crash
# file goes to build/fuzz/findings/NAME/. Prints the count of runs it made and the coverage they
# reached (edges and features), or, when it failed, the report (the message and its stack) and
# the input it failed on; returns its status. Given files instead of a corpus folder, libFuzzer
# reads each of them once.

fuzz_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The options of a search. A feature counts as rare until it has been met 16 times: the
# scheduler then tracks a short list, where with its default of 255 its bookkeeping took half of
# every run of the readers that reach tens of thousands of features, and it reached no more of
# them.
fuzz_search_options=(-entropic_feature_frequency_threshold=16 -print_final_stats=0)

# A build without any is an error: nothing would be searched.
fuzz_targets() {
    local targets
    targets=$(find "$fuzz_top/build/fuzz/fuzz" -type f -executable -name 'fuzz_*' \
        -printf '%f %p\n' | sort | cut -d' ' -f2)
    if [ -z "$targets" ]; then
        echo "no fuzz targets in build/fuzz: run scripts/build.sh fuzz" >&2
        return 1
    fi
    echo "$targets"
}

fuzz_run() {
    local name=$1 log=$2 status=0
    shift 2
    mkdir -p "$fuzz_top/build/fuzz/findings/$name"
    "$@" -artifact_prefix="$fuzz_top/build/fuzz/findings/$name/" >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        if grep -q -E '^Done [0-9]+ runs' "$log"; then
            # The runs, and what they reached: the same figures for the same runs.
            echo "$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1 | sed "s/^Done/$name: made/");" \
                "$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -o -E 'cov: [0-9]+ ft: [0-9]+')"
        else
            echo "$name: read $(grep -c '^Executed ' "$log") inputs"
        fi
        return 0
    fi
    echo "$name FAILED (exit status $status):"
    # The input being read when a replay failed, then the report from its first line: a
    # sanitizer's or libFuzzer's error, an undefined-behaviour message or an uncaught exception.
    grep -E '^Running: ' "$log" | tail -n 1
    local first
    first=$(grep -n -m 1 -E '==[0-9]+== ?ERROR|runtime error:|terminate called|^ERROR: libFuzzer' \
        "$log" | cut -d: -f1)
    if [ -n "$first" ]; then
        tail -n +"$first" "$log"
    else
        tail -n 40 "$log"
    fi
    return "$status"
}
