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

# The pictures of an edition with a journey of its own: its logo, and the shared drawings in the colours its theme
# gives the widgets that show them. recolour <source> <output> <colour in source>=<colour> ...
recolour() {
    local source=$1 output=$2
    shift 2
    local script=""
    for pair in "$@"; do
        script+="s/${pair%%=*}/${pair#*=}/g;"
    done
    mkdir -p "$(dirname "$output")"
    sed "$script" "$here/$source" | rsvg-convert -o "$output"
}

# edition <folder> <name> <main colour> <dark colour> <drop-off icon> <collection icon> <help icon>
edition() {
    local dir=$img/$1
    recolour edition_logo.svg "$dir/logo/logo.png" "NAME=$2" "COLOUR=$3"
    recolour depot.svg "$dir/depot.png" "#FFFFFF=$5"
    recolour retrait.svg "$dir/retrait.png" "#FFFFFF=$6"
    recolour sav.svg "$dir/sav.png" "#FFFFFF=$7"
    recolour casier.svg "$dir/casier.png" "#09002E=$3" "#2A1F6B=$4"
    recolour lock_screen.svg "$dir/lock_screen.png" "#09002E=$3"
}

edition dovrin Dovrin "#77a487" "#4E7A5E" "#FFFFFF" "#FFFFFF" "#77a487"
edition harrowby Harrowby "#ff8f00" "#B86700" "#FFFFFF" "#FFFFFF" "#FFFFFF"
edition kemberlow Kemberlow "#0064EC" "#003A8C" "#FFFFFF" "#FFFFFF" "#FFFFFF"
edition jossamer Jossamer "#009de6" "#006FA3" "#e5035f" "#009de6" "#FFFFFF"
# The kemberlow theme gives its lock page a background of its own.
recolour bg.svg "$img/kemberlow/bg.png" "#09002E=#0064EC" "#1B1464=#003A8C"
# The vantrel editions: light backgrounds behind the yellow start button, and its "touch to start" icon.
edition vantrel Vantrel "#FFD400" "#B89800" "#000000" "#000000" "#000000"
edition vantrelcity "Vantrel City" "#FFD400" "#B89800" "#000000" "#000000" "#000000"
for edition in vantrel vantrelcity; do
    recolour background_1280x800.svg "$img/$edition/background_1280x800.png" "#09002E=#FFFFFF" "#1B1464=#FFF6C2"
    recolour background_1024x600.svg "$img/$edition/background_1024x600.png" "#09002E=#FFFFFF" "#1B1464=#FFF6C2"
    render touch_to_start.svg "$img/$edition/touch_to_start.png"
done
# The drop-off check picture, one per language code of the kiosks' LANGUAGES.
for edition in vantrel vantrelcity; do
    recolour check_dropoff.svg "$img/$edition/check_dropoff_fr.png" "LABEL=Déposer, refermer, valider"
    recolour check_dropoff.svg "$img/$edition/check_dropoff_en.png" "LABEL=Drop off, close, confirm"
done
