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
# The vehicle choice's two pictures, the same for every edition, directly under ui/assets/img.
render car.svg "$img/car.png"
render bike.svg "$img/bike.png"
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
edition trenmor Trenmor "#009ccb" "#38798e" "#FFFFFF" "#bd572a" "#009ccb"
# The trenmor start page on light backgrounds of its own, its lockers drawn in its colour.
for size in 1280x800 1024x600; do
    recolour "background_$size.svg" "$img/trenmor/background_$size.png" "#FFFFFF=#009ccb" "#09002E=#FFFFFF" \
        "#1B1464=#E3F4FA"
done
edition ostravel Ostravel "#1D1D1B" "#3A3A36" "#FFFFFF" "#FFFFFF" "#FFFFFF"
# The ostravel pages' own pictures, in the edition's dark colour; its home page backgrounds in the same.
ostravel=$img/ostravel
digit=1
for name in one two three four five; do
    recolour step_number.svg "$ostravel/$name.png" "COLOUR=#1D1D1B" "DIGIT=$digit"
    digit=$((digit + 1))
done
recolour smartphone_qr.svg "$ostravel/smartphone3.png" "COLOUR=#1D1D1B"
recolour key.svg "$ostravel/keycar.png" "COLOUR=#1D1D1B"
recolour locker_front.svg "$ostravel/locker.png" "COLOUR=#1D1D1B" "DARK=#3A3A36"
recolour check_mark.svg "$ostravel/check.png" "COLOUR=#4CAF50"
recolour close_cross.svg "$ostravel/cross.png" "COLOUR=#1D1D1B"
recolour handset.svg "$ostravel/phone.png" "COLOUR=#1D1D1B"
recolour background_1024x600.svg "$ostravel/background_1024x600.png" "#09002E=#1D1D1B" "#1B1464=#3A3A36"
recolour background_1280x800.svg "$ostravel/background_1280x800.png" "#09002E=#1D1D1B" "#1B1464=#3A3A36"
edition mirvelle Mirvelle "#71C146" "#0F2C3F" "#FFFFFF" "#FFFFFF" "#0F2C3F"
# The mirvelle start page is light: its backgrounds in white and light grey, drawn in its green; and the pictures
# of its user type buttons.
for size in 1280x800 1024x600; do
    recolour "background_$size.svg" "$img/mirvelle/background_$size.png" "#FFFFFF=#71C146" "#09002E=#FFFFFF" \
        "#1B1464=#F8F8F8"
done
render customer_icon.svg "$img/mirvelle/customer_icon.png"
render employee_icon.svg "$img/mirvelle/employee_icon.png"
render phone.svg "$img/mirvelle/phone.png"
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
# The door-open pictures of a collection and of a drop-off, in the edition's yellow.
for edition in vantrel vantrelcity; do
    recolour locker_open.svg "$img/$edition/locker_open.png" "COLOUR=#FFD400" "DARK=#B89800"
    recolour locker_dropoff.svg "$img/$edition/locker_dropoff.png" "COLOUR=#FFD400" "DARK=#B89800"
done
# vorrel: the home page's backgrounds and the lock page's, the cleanliness options, the drop-off form's list arrow and
# test boxes (the belltrove theme names the form's pictures in this folder too).
edition vorrel Vorrel "#1E1E1E" "#000000" "#FFFFFF" "#1E1E1E" "#FFFFFF"
for size in 1280x800 1024x600; do
    recolour "background_$size.svg" "$img/vorrel/background_$size.png" "#09002E=#1E1E1E" "#1B1464=#948782"
done
recolour bg.svg "$img/vorrel/bg.png" "#09002E=#1E1E1E" "#1B1464=#948782"
render cleanliness_good.svg "$img/vorrel/good.png"
render cleanliness_medium.svg "$img/vorrel/medium.png"
render cleanliness_bad.svg "$img/vorrel/bad.png"
render arrow_drop_down.svg "$img/vorrel/arrow_drop_down.png"
recolour check_empty.svg "$img/vorrel/empty_checkbox.png" "#09002E=#948782"
render check_yes.svg "$img/vorrel/checked_checkbox.png"
# belltrove: the home page's backgrounds, the access buttons' icons, the tick of the shredding conditions and the
# answer boxes its theme names for the checklist.
edition belltrove Belltrove "#5BBCB5" "#3D8987" "#FFFFFF" "#FFFFFF" "#FFFFFF"
for size in 1280x800 1024x600; do
    recolour "background_$size.svg" "$img/belltrove/background_$size.png" "#09002E=#3D8987" "#1B1464=#5BBCB5"
done
render access_broyage.svg "$img/belltrove/broyage.png"
render access_salles.svg "$img/belltrove/salles.png"
render access_entreprises.svg "$img/belltrove/entreprises.png"
recolour box_tick.svg "$img/belltrove/check.png" "#09002E=#3D8987"
recolour check_empty.svg "$img/belltrove/empty_checkbox.png" "#09002E=#3D8987"
render check_yes.svg "$img/belltrove/yes_check.png"
render check_no.svg "$img/belltrove/no_check.png"
edition yarrowick Yarrowick "#00527D" "#003A5A" "#FFFFFF" "#00527D" "#00527D"
edition plaxon Plaxon "#09002E" "#202089" "#FFFFFF" "#FFFFFF" "#FFFFFF"
edition dunstaval Dunstaval "#383ff5" "#1F24A8" "#FFFFFF" "#383ff5" "#383ff5"
edition tollaby Tollaby "#169A5A" "#0F6B3E" "#000000" "#169A5A" "#FFFFFF"
edition wenholt Wenholt "#09002E" "#202089" "#FFFFFF" "#FFFFFF" "#FFFFFF"
edition pirrowen Pirrowen "#4b2f74" "#2E1C47" "#FFFFFF" "#FFFFFF" "#4b2f74"
edition tibbard Tibbard "#000000" "#333333" "#000000" "#000000" "#000000"
# The lock pages that stand on white or near-white: the padlock in a colour of the page's text or of the edition, its
# keyhole in the page's colour or the edition's yellow. light_lock <folder> <padlock colour> <keyhole colour>
light_lock() {
    recolour lock_screen.svg "$img/$1/lock_screen.png" "#FFFFFF=$2" "#09002E=$3"
}
light_lock tibbard "#000000" "#FFE90B"
light_lock pirrowen "#4b2f74" "#f7f6f2"
light_lock vantrel "#000000" "#FFD400"
light_lock vantrelcity "#000000" "#FFD400"
# The pirrowen choice between a locker and a web booking, and the QR code of its booking site.
recolour casier.svg "$img/pirrowen/action.png" "#09002E=#FFFFFF" "#2A1F6B=#D9C9F0"
render booking.svg "$img/pirrowen/booking.png"
render booking_qr_code.svg "$img/pirrowen/booking_qr_code.png"
# The kemberlow theme gives its lock page a background of its own.
recolour bg.svg "$img/kemberlow/bg.png" "#09002E=#0064EC" "#1B1464=#003A8C"
# The yarrowick start page on white, as its theme's colours expect: the drawings in its main colour.
for size in 1280x800 1024x600; do
    recolour "background_$size.svg" "$img/yarrowick/background_$size.png" "#FFFFFF=#00527D" "#09002E=#FFFFFF" \
        "#1B1464=#E3F2FA"
done
# The backgrounds are decoded at every start-up: stored with unfiltered rows they decode in half the time, and the
# row filters save nothing on these flat pictures (needs python3).
find "$img" \( -name 'background_*.png' -o -name 'bg.png' -o -name 'end_bg.png' -o -name 'header_bg.png' \) -print0 |
    xargs -0 python3 "$here/unfiltered_png.py"
