# Sourced by ./run and ./test: installs the Debian packages that are missing,
# as root directly or through sudo; otherwise prints the command and stops.
VELMORA_PACKAGES=(build-essential cmake ninja-build pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libx11-dev libopenmpt-dev libsndfile1-dev libpng-dev ffmpeg
    man-db desktop-file-utils appstream lintian)
# Only ./test needs these: the fuzz targets are built with clang's libFuzzer,
# and the player is tested on a real X server (Xvfb, bare and with openbox)
# with real key events (xdotool), screenshots (xwd) and window facts
# (xwininfo, xprop).
VELMORA_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
VELMORA_TEST_PACKAGES=(xvfb openbox xdotool x11-apps x11-utils)

# Arguments: further packages this caller needs.
velmora_install_deps() {
    local missing=() p
    for p in "${VELMORA_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo="sudo"
        else
            echo "Missing packages: ${missing[*]}" >&2
            echo "Install them with:" >&2
            echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
