#!/bin/bash
# Lists the device nodes of the attached USB devices, one per line: "/dev/<node> - <identity>", where
# the identity is "<manufacturer>_<product>[_<serial>]" as the kernel reports them under /sys (the
# vendor or product id when a string is missing), with white space runs turned into "_" and any other
# unusual character into "_". Reads /sys only; an argument names another root, for tests.
set -eu

sys_root=${1:-/sys}

# A string attribute of a USB device, made safe to print as one word.
attribute() {
    local file=$1/$2 fallback=${3:-}
    local value=
    if [ -r "$file" ]; then
        value=$(<"$file")
    fi
    if [ -z "$value" ]; then
        value=$fallback
    fi
    printf '%s' "$value" | LC_ALL=C sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' \
        -e 's/[[:space:]]\{1,\}/_/g' -e 's/[^0-9A-Za-z#+.:=@_-]/_/g'
}

# The name of the device node from a uevent file, e.g. "ttyACM0" or "bus/usb/001/002".
node_name() {
    local line
    while IFS= read -r line; do
        case $line in
            DEVNAME=*) printf '%s' "${line#DEVNAME=}"; return ;;
        esac
    done <"$1"
}

list() {
    local usb_root dev_file node dir vendor product serial identity
    for usb_root in "$sys_root"/bus/usb/devices/usb*/; do
        [ -d "$usb_root" ] || continue
        while IFS= read -r dev_file; do
            dir=${dev_file%/dev}
            [ -r "$dir/uevent" ] || continue
            node=$(node_name "$dir/uevent")
            case $node in
                "" | bus/*) continue ;;
            esac
            # The USB device that the node belongs to holds the identity strings.
            while [ ! -f "$dir/idVendor" ] && [ "${#dir}" -gt "${#sys_root}" ]; do
                dir=${dir%/*}
            done
            [ -f "$dir/idVendor" ] || continue
            vendor=$(attribute "$dir" manufacturer "$(<"$dir/idVendor")")
            product=$(attribute "$dir" product "$(<"$dir/idProduct")")
            serial=$(attribute "$dir" serial)
            identity=${vendor}_${product}${serial:+_$serial}
            printf '/dev/%s - %s\n' "$node" "$identity"
        done < <(find "$usb_root" -name dev -type f)
    done
}

list | LC_ALL=C sort
