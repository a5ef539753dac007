#!/usr/bin/env bash
# fuzz.sh: the test command's fuzzing, with the same result for the same commit. Each target of
# build/fuzz reads every input of fuzz/corpus/NAME once (its seeds and the inputs of the faults
# found before, named regression_*), then makes a fixed number of inputs from them with a fixed
# seed. Every target runs; a crash or sanitizer report fails the run. Long campaigns with random
# seeds: scripts/fuzz-campaign.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/lib/fuzz-run.sh"

# Runs per target: each took 15 to 30 s on one core of a busy machine (runs per second: wav
# 67000, link table 40000, hive 25000, native 18000, session 16000, ini 7000, rtf 1500, template
# list 1200, list files 1000, these two writing files), so the step takes about four minutes.
runs_of() {
    case $1 in
        fuzz_wav_reader) echo 1000000 ;;
        fuzz_link_table_reader) echo 800000 ;;
        fuzz_hive_reader) echo 600000 ;;
        fuzz_native_reader) echo 400000 ;;
        fuzz_session_reader) echo 300000 ;;
        fuzz_ini_reader) echo 150000 ;;
        fuzz_list_file_reader | fuzz_rtf_reader | fuzz_template_list_reader) echo 30000 ;;
        *) echo 100000 ;;
    esac
}

# The same seed makes the same runs only when nothing else varies: no hash table may depend on
# Qt's random seed or on where memory lies (a table takes other paths for other seeds and
# addresses, the fuzzer counts each path, and its search goes elsewhere from there), and the
# fuzzer must not read its corpus folder again on a clock (-reload=0).
export QT_HASH_SEED=0
fixed=()
if setarch -R true 2>/dev/null; then
    fixed=(setarch -R)
else
    echo "note: addresses cannot be fixed here (setarch -R refused); runs may vary"
fi

targets=$(fuzz_targets) || exit 1
failed=()
for target in $targets; do
    name=$(basename "$target")
    corpus=$top/fuzz/corpus/$name
    if [ ! -d "$corpus" ]; then
        echo "$name FAILED: no seed corpus in fuzz/corpus/$name"
        failed+=("$name")
        continue
    fi
    work=$(mktemp -d)
    log=$(mktemp)
    cp -r "$corpus/." "$work/"
    if ! fuzz_run "$name" "$log" "$target" "$corpus"/* ||
        ! fuzz_run "$name" "$log" "${fixed[@]}" "$target" -seed=1 -reload=0 \
            -runs="$(runs_of "$name")" "${fuzz_search_options[@]}" "$work"; then
        failed+=("$name")
    fi
    rm -rf "$work" "$log"
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]}"
    exit 1
fi
