#!/usr/bin/env bash
# fuzz-campaign.sh SECONDS [TARGET...]: a long search for faults, with random seeds. Each target
# of build/fuzz (or each TARGET named, such as fuzz_rtf_reader) runs for SECONDS from its inputs in fuzz/corpus/NAME, whatever the targets before it
# found. Each crash file is kept in build/fuzz/findings/NAME/ and its report printed; add the
# file to fuzz/corpus/NAME/ as regression_*.ext once the fault is mended. Exits non-zero when a
# target failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/lib/fuzz-run.sh"
seconds=${1:?usage: fuzz-campaign.sh SECONDS [TARGET...]}
shift
named=" $* "

targets=$(fuzz_targets) || exit 1
failed=()
for target in $targets; do
    name=$(basename "$target")
    [ "$#" -eq 0 ] || [[ $named == *" $name "* ]] || continue
    work=$(mktemp -d)
    log=$(mktemp)
    cp -r "$top/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
    echo "fuzzing $name for ${seconds}s"
    fuzz_run "$name" "$log" "$target" -max_total_time="$seconds" "${fuzz_search_options[@]}" \
        "$work" || failed+=("$name")
    rm -rf "$work" "$log"
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "failed: ${failed[*]}; crash files in build/fuzz/findings/"
    exit 1
fi
