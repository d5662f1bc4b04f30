#!/usr/bin/env bash
# Checks that an install prefix holds the program, the driver library and their data.
set -euo pipefail
prefix=$1
status=0
for path in lib/ihm-kelta/ihm-kelta lib/ihm-kelta/libkelta_advertisement_web.so lib/libtarvex.so \
    etc/ihm-kelta/journeys lib/ihm-kelta/ui/assets/img \
    lib/ihm-kelta/ui/translations lib/ihm-kelta/ui/theme/themes; do
    if [ ! -e "$prefix/$path" ]; then
        echo "install: missing $path" >&2
        status=1
    fi
done
exit $status
