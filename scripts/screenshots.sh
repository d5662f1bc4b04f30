#!/usr/bin/env bash
# Takes a picture of every page of the journeys made of template pages (the default one among them) on each of the
# kiosk's screens (1024x600, 1280x800, 1920x1080), in French and in English, as the kiosk shows them full screen:
#
#   bash scripts/screenshots.sh [OUT_DIR]     (default: build-shots/screenshots)
#
# The pictures land in OUT_DIR/<width>x<height>/<edition>/<language>/<Page>.png. They are made by the page walk test
# (tests/ui/test_page_walk.cpp), which also fails on a missing translation or picture; the script says so.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELTA_SHOTS_BUILD_DIR:-$root/build-shots}
out=$(mkdir -p "${1:-$build/screenshots}" && cd "${1:-$build/screenshots}" && pwd)

bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target test_page_walk ihm-kelta

rm -rf "${out:?}"/*x*
status=0
(cd "$build" && KELTA_SHOTS_DIR=$out ctest --output-on-failure -R '^(mariadb_start|test_page_walk.*|mariadb_stop)$') ||
    status=$?
echo "Pictures of the pages: $out"
if [ "$status" -ne 0 ]; then
    echo "screenshots.sh: the page walk found faults (see above)" >&2
fi
exit "$status"
