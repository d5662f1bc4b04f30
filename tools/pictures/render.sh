#!/usr/bin/env bash
# Renders the shared pictures and the default edition's pictures from the SVG sources
# beside this script into ui/assets/img. Run by hand after changing a source (needs rsvg-convert, from
# librsvg2-bin); the PNGs are committed, so the build does not need it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
img=$here/../../ui/assets/img

render() {
    mkdir -p "$(dirname "$2")"
    rsvg-convert "$here/$1" -o "$2"
}

for flag in "$here"/flag_*.svg; do
    code=$(basename "$flag" .svg)
    render "$(basename "$flag")" "$img/flags/${code#flag_}.png"
done
render star_yellow.svg "$img/stars/star_yellow.png"
render star_grey.svg "$img/stars/star_grey.png"
render logo.svg "$img/default/logo/logo.png"
render sav.svg "$img/default/sav.png"
render header_bg.svg "$img/default/header_bg.png"
render casier.svg "$img/default/casier.png"
# The home page's backgrounds, one per screen class (the page manager picks one by the window's size).
render background_1280x800.svg "$img/default/background_1280x800.png"
render background_1024x600.svg "$img/default/background_1024x600.png"
render bg.svg "$img/default/bg.png"
render end_bg.svg "$img/default/end_bg.png"
render depot.svg "$img/default/depot.png"
render retrait.svg "$img/default/retrait.png"
render lock_screen.svg "$img/default/lock_screen.png"
# The answer boxes of the vehicle checklists, in each folder a theme names them in (the default theme names the
# yarrowick folder, harrowby's the dovrin folder).
for edition in yarrowick dovrin dunstaval wenholt; do
    render check_empty.svg "$img/$edition/empty_check.png"
    render check_yes.svg "$img/$edition/yes_check.png"
    render check_no.svg "$img/$edition/no_check.png"
done
