#!/usr/bin/env bash
# cups-test-server.sh start|stop|env [DIR]
#
# A CUPS scheduler of the project's own for tests and checks, needing no printer: two queues,
# "tavrin" (the default) and "tavrin-second", whose jobs are kept as files that a test can
# read. Everything lives in DIR (default: build/cups-test beside this script's project, or
# $TAVRIN_CUPS_DIR), so several build folders can each run their own scheduler. Clients find it
# through CUPS_SERVER, the path of its socket.
#
#   start  starts the scheduler and waits until it answers (lpstat -r); a scheduler already
#          running from DIR is stopped first, and its jobs are removed
#   stop   stops the scheduler by the PID that start recorded
#   env    prints the environment a client needs, as shell export lines
#
# A job of queue Q ends up as DIR/jobs/Q/job-N.pdf (the document as sent; written whole under
# another name first, then renamed) and DIR/jobs/Q/job-N.attrs (title=, copies=, options=). The
# queues are raw: no filter touches the document, and the project's own backend ("tavrin-keep",
# in the scheduler's private program folder) writes it out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/stop-daemon.sh
. "$top/scripts/lib/stop-daemon.sh"
action=${1:-}
dir=${2:-${TAVRIN_CUPS_DIR:-$top/build/cups-test}}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
socket=$dir/cups.sock
pidfile=$dir/cupsd.pid
queues=(tavrin tavrin-second)

# A unix socket path is limited to 107 bytes.
if ((${#socket} > 100)); then
    echo "cups-test-server: folder path too long for a socket: $dir" >&2
    exit 2
fi

print_env() {
    echo "export CUPS_SERVER=$socket"
}

stop_scheduler() {
    stop_daemon_by_pidfile "$pidfile" cupsd "$socket"
}

# The backend runs as the scheduler's user (lp): its file must belong to root and be writable by
# nobody else, or the scheduler refuses it. Called without arguments it names its device.
write_backend() {
    local bin=$dir/bin
    mkdir -p "$bin/backend" "$bin/daemon"
    # Filters and backends are started through the scheduler's own helper.
    ln -sf /usr/lib/cups/daemon/cups-exec "$bin/daemon/cups-exec"
    cat >"$bin/backend/tavrin-keep" <<'EOF'
#!/bin/sh
# tavrin-keep:FOLDER - keeps every job as FOLDER/job-N.pdf with FOLDER/job-N.attrs beside it.
if [ $# -eq 0 ]; then
    echo 'file tavrin-keep "Tavrin test printer" "Keeps every job as a file"'
    exit 0
fi
folder=${DEVICE_URI#tavrin-keep:}
out=$folder/job-$1
if [ -n "$6" ]; then
    cat "$6" >"$out.part" || exit 1
else
    cat >"$out.part" || exit 1
fi
printf 'title=%s\ncopies=%s\noptions=%s\n' "$3" "$4" "$5" >"$out.attrs.part" || exit 1
mv "$out.attrs.part" "$out.attrs" && mv "$out.part" "$out.pdf"
EOF
    chmod 755 "$bin/backend/tavrin-keep"
}

write_config() {
    cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/conf
ServerBin $dir/bin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
User lp
Group lp
SystemGroup root
EOF
    cat >"$dir/cupsd.conf" <<EOF
Listen $socket
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    # Raw queues written as the scheduler keeps them: no driver, the project's backend.
    local printers=$dir/conf/printers.conf kind=DefaultPrinter
    : >"$printers"
    for queue in "${queues[@]}"; do
        mkdir -p "$dir/jobs/$queue"
        cat >>"$printers" <<EOF
<$kind $queue>
Info Tavrin test queue $queue
DeviceURI tavrin-keep:$dir/jobs/$queue
State Idle
Accepting Yes
Shared No
</${kind}>
EOF
        kind=Printer
    done
    chmod 600 "$printers"
}

start_scheduler() {
    stop_scheduler
    rm -rf "$dir/conf" "$dir/bin" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" \
        "$dir/jobs"
    mkdir -p "$dir/conf" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/jobs"
    write_backend
    write_config
    # The scheduler's user reaches its folders and writes the jobs, the spool and the logs.
    chmod 755 "$dir"
    chown -R lp:lp "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/jobs"
    # In the foreground the scheduler keeps the PID it was started with; its own session and no
    # inherited output, so the command that starts it does not wait for it.
    setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" \
        </dev/null >"$dir/cupsd.out" 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 100); do
        if lpstat -h "$socket" -r 2>/dev/null | grep -q '^scheduler is running'; then
            return 0
        fi
        sleep 0.1
    done
    echo "cups-test-server: the scheduler did not answer; see $dir/log/error_log" >&2
    stop_scheduler
    exit 1
}

case "$action" in
    start) start_scheduler ;;
    stop) stop_scheduler ;;
    env) print_env ;;
    *) echo "usage: $0 start|stop|env [DIR]" >&2; exit 2 ;;
esac
