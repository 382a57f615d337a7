# Shared by scripts/run and scripts/test: installs the Debian packages named,
# running apt-get only when something is missing so that repeated runs stay quick.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
    libgl-dev libxcb1-dev fonts-dejavu-core qt6-translations-l10n qt6-charts-dev
    libqt6opengl6-dev qt6-svg-dev libcups2-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev dbus-daemon
    python3-dbusmock python3-dbus poppler-utils clang-format xvfb openbox trayer xdotool
    x11-utils desktop-file-utils appstream libglib2.0-bin sway grim wtype jq qt6-wayland
    libwayland-dev util-linux cups-daemon cups-client cups-filters dex dunst faketime dbus-bin
    network-manager iproute2 python3)
