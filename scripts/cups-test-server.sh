#!/usr/bin/env bash
# cups-test-server.sh start|stop|env [DIR]
#
# A CUPS scheduler of the project's own for tests and checks, needing no printer: three queues,
# "tavrin" (the default), "tavrin-second" and "tavrin-duplex", whose jobs are kept as files that
# a test can read. Everything lives in DIR (default: build/cups-test beside this script's project, or
# $TAVRIN_CUPS_DIR), so several build folders can each run their own scheduler. Clients find it
# through CUPS_SERVER, the path of its socket.
#
#   start  starts the scheduler and waits until it answers (lpstat -r); a scheduler already
#          running from DIR is stopped first, and its jobs are removed
#   stop   stops the scheduler by the PID that start recorded
#   env    prints the environment a client needs, as shell export lines
#
# A job of queue Q ends up as DIR/jobs/Q/job-N.pdf (the document as sent; written whole under
# another name first, then renamed) and DIR/jobs/Q/job-N.attrs (title=, copies=, options=). No
# filter touches the document, and the project's own backend ("tavrin-keep", in the scheduler's
# private program folder) writes it out. "tavrin" and "tavrin-second" are raw queues and report
# no options; "tavrin-duplex" has a printer description that offers two-sided printing, paper
# sources and colour, which the scheduler reports as the queue's options and keeps with its jobs.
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
queues=(tavrin tavrin-second tavrin-duplex)
# The queue that has a printer description of its own.
described=tavrin-duplex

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
    mkdir -p "$dir/conf/ppd"
    write_description >"$dir/conf/ppd/$described.ppd"
}

# A printer that takes PDF as it is ("-": no filter), with A4 and A5 paper, two-sided printing,
# three paper sources and colour or greyscale.
write_description() {
    cat <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TAVRINDX.PPD"
*Manufacturer: "Tavrin"
*Product: "(Tavrin test duplex printer)"
*ModelName: "Tavrin test duplex printer"
*ShortNickName: "Tavrin test duplex"
*NickName: "Tavrin test duplex printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea A5/A5: "0 0 420 595"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*OpenUI *InputSlot/Media Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Auto
*InputSlot Auto/Automatic: ""
*InputSlot Tray1/Tray 1: ""
*InputSlot Manual/Manual Feed: ""
*CloseUI: *InputSlot
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 20 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel RGB/Color: ""
*ColorModel Gray/Grayscale: ""
*CloseUI: *ColorModel
EOF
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
