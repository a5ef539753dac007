#!/usr/bin/env bash
# pulse-test-server.sh start|stop|env [DIR]
#
# A PulseAudio daemon of the project's own for tests and checks, needing no sound card: a null
# sink to play into (its monitor is a source) and three sine sources standing for a card's
# inputs. Everything lives in DIR (default: build/pulse-test beside this script's project, or
# $TAVRIN_PULSE_DIR), so several build folders can each run their own daemon.
#
#   start  starts the daemon and waits until it answers (pactl info); a daemon already running
#          from DIR is stopped first
#   stop   stops the daemon by the PID in its pid file
#   env    prints the environment a client needs, as shell export lines (the daemon's own
#          configuration folder is not among them: applied to the program, XDG_CONFIG_HOME
#          would move its settings too)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/stop-daemon.sh
. "$top/scripts/lib/stop-daemon.sh"
action=${1:-}
dir=${2:-${TAVRIN_PULSE_DIR:-$top/build/pulse-test}}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
socket=$dir/native
pidfile=$dir/runtime/pid

# A unix socket path is limited to 107 bytes.
if ((${#socket} > 100)); then
    echo "pulse-test-server: folder path too long for a socket: $dir" >&2
    exit 2
fi

export PULSE_RUNTIME_PATH=$dir/runtime
export PULSE_STATE_PATH=$dir/state
# The daemon's configuration folder, given to the daemon alone.
daemon_config_home=$dir/config
export PULSE_SERVER=unix:$socket
export PULSE_COOKIE=$dir/cookie
export PULSE_CONFIG=$dir/daemon.conf

print_env() {
    echo "export PULSE_SERVER=$PULSE_SERVER"
    echo "export PULSE_RUNTIME_PATH=$PULSE_RUNTIME_PATH"
    echo "export PULSE_STATE_PATH=$PULSE_STATE_PATH"
    echo "export PULSE_COOKIE=$PULSE_COOKIE"
}

stop_daemon() {
    stop_daemon_by_pidfile "$pidfile" pulseaudio "$socket"
}

write_config() {
    # One fixed rate: a sink that switched its rate to a new stream's would suspend meanwhile,
    # and its monitor would lose sound.
    cat >"$PULSE_CONFIG" <<EOF
default-sample-rate = 44100
alternate-sample-rate = 44100
avoid-resampling = no
EOF
    cat >"$dir/daemon.pa" <<EOF
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-sine-source source_name=tavrin_mic rate=44100 frequency=440
update-source-proplist tavrin_mic device.description=Microphone
load-module module-sine-source source_name=tavrin_line rate=44100 frequency=1000
update-source-proplist tavrin_line device.description="Line In"
load-module module-sine-source source_name=tavrin_cd rate=44100 frequency=250
update-source-proplist tavrin_cd device.description="CD Audio"
load-module module-null-sink sink_name=tavrin_out rate=44100 sink_properties=device.description=Output
set-default-sink tavrin_out
set-default-source tavrin_mic
EOF
}

start_daemon() {
    stop_daemon
    rm -rf "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
    mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$daemon_config_home"
    chmod 700 "$PULSE_RUNTIME_PATH"
    write_config
    # No realtime scheduling: a busy module would otherwise get the daemon killed by rlimits.
    XDG_CONFIG_HOME=$daemon_config_home pulseaudio --daemonize=yes --system=no --realtime=no \
        --high-priority=no --exit-idle-time=-1 --use-pid-file=yes \
        --log-target="file:$dir/daemon.log" -n -F "$dir/daemon.pa"
    for _ in $(seq 100); do
        if pactl info >/dev/null 2>&1; then
            # Sound keeps real time also while the machine builds: a higher priority for the
            # daemon (still no realtime scheduling). Only root may raise it; others go without.
            renice -n -10 -p "$(tr -dc '0-9' <"$pidfile")" >/dev/null 2>&1 || true
            return 0
        fi
        sleep 0.1
    done
    echo "pulse-test-server: the daemon did not answer; see $dir/daemon.log" >&2
    stop_daemon
    exit 1
}

case "$action" in
    start) start_daemon ;;
    stop) stop_daemon ;;
    env) print_env ;;
    *) echo "usage: $0 start|stop|env [DIR]" >&2; exit 2 ;;
esac
