#!/usr/bin/env bash
# Checks that an install prefix holds the program, the driver library and their data.
set -euo pipefail
prefix=$1
status=0
for path in lib/ihm-kelta/ihm-kelta lib/libtarvex.so etc/ihm-kelta/journeys; do
    if [ ! -e "$prefix/$path" ]; then
        echo "install: missing $path" >&2
        status=1
    fi
done
exit $status
