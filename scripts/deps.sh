#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need. Quiet and idempotent:
# apt is called only when something is missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config ca-certificates
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6opengl6-dev
    libmariadb-dev libcurl4-openssl-dev libssl-dev libpcsclite-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev nlohmann-json3-dev
    mariadb-server-core mariadb-client-core
    pcscd vsmartcard-vpcd
    fonts-dejavu-core procps
    xvfb xdotool matchbox-window-manager libxcb-xtest0-dev libxcb-damage0-dev
    clang-format lld ccache
    systemd
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]})); then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
