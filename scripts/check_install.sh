#!/usr/bin/env bash
# Checks that an install prefix holds the program, the driver library and their data, and a service unit that
# systemd accepts as it stands and that starts the installed program again after a failed start.
set -euo pipefail
prefix=$(cd "$1" && pwd)
status=0
for path in lib/ihm-kelta/ihm-kelta lib/ihm-kelta/libkelta_advertisement_web.so lib/libtarvex.so \
    etc/ihm-kelta/journeys lib/ihm-kelta/ui/assets/img \
    lib/ihm-kelta/ui/translations lib/ihm-kelta/ui/theme/themes lib/systemd/system/ihm-kelta.service; do
    if [ ! -e "$prefix/$path" ]; then
        echo "install: missing $path" >&2
        status=1
    fi
done

unit=$prefix/lib/systemd/system/ihm-kelta.service
if [ -f "$unit" ]; then
    # systemd-analyze exits 0 on a line it cannot parse and ignores: any word from it is a fault of the unit.
    if ! report=$(systemd-analyze verify "$unit" 2>&1) || [ -n "$report" ]; then
        echo "install: systemd-analyze verify refuses $unit:" >&2
        echo "$report" >&2
        status=1
    fi
    # The program's own journey directory is an install into /'s: the unit names the one of this install.
    for line in "ExecStart=$prefix/lib/ihm-kelta/ihm-kelta" "Restart=on-failure" \
        "Environment=KELTA_JOURNEYS_DIR=$prefix/etc/ihm-kelta/journeys"; do
        if ! grep -qxF "$line" "$unit"; then
            echo "install: $unit lacks the line $line" >&2
            status=1
        fi
    done
    for pattern in '^After=.*\bmariadb\.service\b' '^Environment=DISPLAY=' '^EnvironmentFile=/'; do
        if [ "$(grep -cE "$pattern" "$unit")" != 1 ]; then
            echo "install: $unit needs exactly one line matching $pattern" >&2
            status=1
        fi
    done
fi
exit $status
