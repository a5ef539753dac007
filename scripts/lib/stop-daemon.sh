# Sourced by the test-server scripts.
# stop_daemon_by_pidfile PIDFILE COMM SOCKET: stops the daemon whose PID the file holds, first
# asking, after 5 s by force, then removes its socket. Only a process named COMM is ours to stop:
# a stale pid file may name another process.
stop_daemon_by_pidfile() {
    local pidfile=$1 comm=$2 socket=$3 pid
    [[ -f $pidfile ]] || return 0
    pid=$(tr -dc '0-9' <"$pidfile")
    rm -f "$pidfile"
    [[ -n $pid ]] || return 0
    if [[ $(cat "/proc/$pid/comm" 2>/dev/null) == "$comm" ]]; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            kill -9 "$pid" 2>/dev/null || true
        fi
    fi
    rm -f "$socket"
}
