#!/bin/sh
# Starts the reader program of a Tavrin archive disc. Linux desktops offer to run this file when
# the disc is inserted. The reader takes its folder as the disc (TAVRIN_EXE_DIR); a disc mounted
# without the right to run programs has its reader copied to a temporary folder and run there.
disc=$(cd "$(dirname "$0")" && pwd) || exit 1
export TAVRIN_EXE_DIR="$disc"
cd "$disc" || exit 1
case ",$(findmnt -n -o OPTIONS -T "$disc" 2>/dev/null)," in
    *,noexec,*)
        run=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-reader.XXXXXX") || exit 1
        cp "$disc/TavrinR" "$run/TavrinR" && chmod u+x "$run/TavrinR" || exit 1
        exec "$run/TavrinR" "$@"
        ;;
esac
exec "$disc/TavrinR" "$@"
