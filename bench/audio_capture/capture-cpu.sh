#!/usr/bin/env bash
# capture-cpu.sh [SECONDS] [TOOL]: the CPU time of a capture at 44.1 kHz by tavrin-tool record,
# beside parecord capturing the same source into a WAV file, both run side by side on a test
# sound server of their own. Prints user and system seconds of each, and their share of the
# capture's duration. (A script, not a Google Benchmark: the measure is a whole process over a
# minute of real time.)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
tool=${2:-$top/build/release/src/tool/tavrin-tool}
work=$(mktemp -d)
trap '"$top/scripts/pulse-test-server.sh" stop "$work/server"; rm -rf "$work"' EXIT

"$top/scripts/pulse-test-server.sh" start "$work/server"
eval "$("$top/scripts/pulse-test-server.sh" env "$work/server")"

# The index of a format in a tag's list, as `tavrin-tool formats` prints it.
format_index() {
    "$tool" formats | awk -v tag="$1" -v text="$2" '
        /^[0-9]+  / { intag = index($0, tag " (") > 0 }
        intag && index($0, text) { print $1; exit }'
}

measure() {  # NAME COMMAND...: runs the command under /usr/bin/time, output to $work/NAME.time
    local name=$1
    shift
    /usr/bin/time -f "%U %S" -o "$work/$name.time" "$@" >/dev/null 2>"$work/$name.err" &
}

pcm=$(format_index PCM "44.100 kHz, 16 Bit, Mono")
ima=$(format_index "IMA ADPCM" "44.100 kHz, 4 Bit, Mono")
measure tavrin-pcm "$tool" record --seconds "$seconds" --device 0 --tag PCM --format "$pcm" \
    --max-minutes 0 --out "$work/pcm"
measure tavrin-ima "$tool" record --seconds "$seconds" --device 0 --tag "IMA ADPCM" \
    --format "$ima" --max-minutes 0 --out "$work/ima"
measure parecord timeout -s INT "$seconds" parecord -d tavrin_mic --rate=44100 --channels=1 \
    --format=s16le --latency-msec=20 --file-format=wav "$work/parecord.wav"
wait

printf '%-34s %8s %8s %8s\n' "capture of ${seconds} s at 44.1 kHz" user system "% of rt"
for name in tavrin-pcm tavrin-ima parecord; do
    read -r user system < <(tail -n 1 "$work/$name.time")
    share=$(awk -v u="$user" -v s="$system" -v d="$seconds" 'BEGIN { printf "%.3f", (u + s) * 100 / d }')
    printf '%-34s %8s %8s %8s\n' "$name" "$user" "$system" "$share"
done
printf '%-34s %s\n' "bytes: tavrin PCM / IMA / parecord" \
    "$(cat "$work"/pcm/*.wav | wc -c) / $(cat "$work"/ima/*.wav | wc -c) / $(wc -c <"$work/parecord.wav")"
