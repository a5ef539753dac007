#!/usr/bin/env bash
# idle-cpu.sh [start|session] [SECONDS]
#
# Measures the processor time the idle program uses. The program (tavrin of build/release, of
# $TAVRIN_BUILD, or the executable $TAVRIN_PROGRAM) runs as the run command starts it, under
# Xvfb, with the project's test sound server and settings of its own in a temporary folder:
#
#   start    only the start dialog is open (the default)
#   session  the main window is open on a new session (made through the start and new-session
#            dialogs by key presses)
#
# After the windows have settled, the program's user and system time is read from /proc over
# SECONDS (default 10) and printed in clock ticks, seconds and percent of one core. Needs xvfb,
# xauth and xdotool.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVRIN_BUILD:-$top/build/release}
mode=${1:-start}
seconds=${2:-10}
settle=3

case "$mode" in
    start | session) ;;
    *) echo "usage: $0 [start|session] [SECONDS]" >&2; exit 2 ;;
esac

# Inside the X server: start the program, bring up the windows, measure.
if [[ ${IDLE_CPU_INSIDE:-} == 1 ]]; then
    "${TAVRIN_PROGRAM:-$build/src/app/tavrin}" >"$work/program.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    start_dialog=$(xdotool search --sync --onlyvisible --name "Вибір режиму роботи" | head -1)
    if [[ $mode == session ]]; then
        # "Нове засідання" is the start dialog's first button, under the two lines of facts.
        width=$(xdotool getwindowgeometry --shell "$start_dialog" | sed -n 's/^WIDTH=//p')
        xdotool mousemove --window "$start_dialog" $((width / 2)) 72 click 1
        # The new-session dialog's focus is on the case number, and OK is its default button.
        # With no window manager, a window gets the keyboard when it is given the focus.
        xdotool search --sync --onlyvisible --name "Нове засідання" windowfocus --sync
        xdotool type --delay 50 "7"
        xdotool key Return
        xdotool search --sync --onlyvisible --name "^Tavrin - " >/dev/null
    fi
    sleep "$settle"
    kill -0 "$pid"
    ticks_of() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    before=$(ticks_of)
    sleep "$seconds"
    after=$(ticks_of)
    hz=$(getconf CLK_TCK)
    awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v m="$mode" 'BEGIN {
        printf "%s: %d ticks in %d s: %.2f s of processor time, %.1f%% of one core\n",
               m, t, s, t / hz, 100 * t / hz / s }'
    exit 0
fi

work=$(mktemp -d /tmp/tavrin-idle.XXXXXX)
pulse_dir=$work/pulse
cleanup() {
    "$top/scripts/pulse-test-server.sh" stop "$pulse_dir" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

"$top/scripts/pulse-test-server.sh" start "$pulse_dir"
eval "$("$top/scripts/pulse-test-server.sh" env "$pulse_dir")"
mkdir -p "$work/archive"
cat >"$work/machine.reg" <<EOF
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin]
"DocumentsDir"="$work/archive"
EOF
export TAVRIN_USER_HIVE=$work/user.reg TAVRIN_MACHINE_HIVE=$work/machine.reg
export TAVRIN_BURN_AREA=$work/burn
export IDLE_CPU_INSIDE=1 work build mode seconds settle
xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$mode" "$seconds"
