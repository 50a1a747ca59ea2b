# Sourced by ./run and ./test: installs the Debian packages that are missing,
# as root directly or through sudo; otherwise prints the command and stops.
VELMORA_PACKAGES=(build-essential cmake ninja-build pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libx11-dev libopenmpt-dev libsndfile1-dev libpng-dev ffmpeg
    man-db desktop-file-utils appstream lintian)
# Only ./test needs these: the fuzz targets are built with clang's libFuzzer,
# and the player is tested on a real X server (Xvfb, bare and with openbox)
# with real key events (xdotool), screenshots (xwd) and window facts
# (xwininfo, xprop; the shown cursor through XFixes).
VELMORA_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
VELMORA_TEST_PACKAGES=(xvfb openbox xdotool x11-apps x11-utils libxfixes-dev)
# Only ./run --web and ./test need these: the web build (emscripten, and
# dpkg-dev to unpack the libraries' Debian sources), its server and the
# browser its tests drive. Node and npm come with emscripten unless present.
VELMORA_WEB_PACKAGES=(emscripten dpkg-dev python3 chromium)
# Only ./test and the Windows release need these: Debian's mingw-w64 with
# posix threads, Wine to run what it builds, and zip for the release.
VELMORA_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 wine64 dpkg-dev zip unzip)

# How long to wait for another apt or dpkg (an unattended upgrade, a second
# terminal) to finish before giving up.
VELMORA_APT_WAIT_SECONDS=${VELMORA_APT_WAIT_SECONDS:-900}

# apt-get with the arguments after the first, run through the first ("sudo",
# or "" as root), waiting while another apt holds a lock rather than failing
# at once. dpkg's lock is waited for by apt itself; the lock of the package
# lists (apt-get update) is not, so a refusal naming a lock is tried again
# every few seconds. Other failures are shown as they are.
velmora_apt_get() {
    local sudo=$1 log status waited=0 said=""
    shift
    log=$(mktemp)
    while :; do
        status=0
        $sudo env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$VELMORA_APT_WAIT_SECONDS" "$@" 2>"$log" || status=$?
        if [ "$status" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg' "$log" ||
            [ "$waited" -ge "$VELMORA_APT_WAIT_SECONDS" ]; then
            cat "$log" >&2
            rm -f "$log"
            return "$status"
        fi
        if [ -z "$said" ]; then
            echo "Waiting for another apt or dpkg to finish (up to $VELMORA_APT_WAIT_SECONDS s)..." >&2
            said=1
        fi
        sleep 3
        waited=$((waited + 3))
    done
}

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
    velmora_apt_get "$sudo" update -qq
    velmora_apt_get "$sudo" install -y -qq "${missing[@]}"
}

# Runs a command as root: directly or through sudo; otherwise says what to run.
velmora_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo "$@"
    else
        echo "Needs root: $*" >&2
        exit 1
    fi
}

# deb-src entries, so that the web and Windows builds can fetch the
# libraries' Debian sources with apt-get source.
velmora_install_deb_src() {
    if ! apt-get source --print-uris -qq libopenmpt >/dev/null 2>&1; then
        local list=/etc/apt/sources.list.d/velmora-deb-src.sources
        echo "Adding deb-src entries for the libraries' sources ($list)"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | velmora_as_root tee "$list" >/dev/null
        else
            list=/etc/apt/sources.list.d/velmora-deb-src.list
            grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' | velmora_as_root tee "$list" >/dev/null
        fi
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        velmora_apt_get "$sudo" update -qq
    fi
}

# The web build: its packages, npm (this machine's Node may bring its own,
# which Debian's npm package would conflict with), and deb-src entries.
velmora_install_web_deps() {
    local extra=()
    command -v node >/dev/null 2>&1 || extra+=(nodejs)
    command -v npm >/dev/null 2>&1 || extra+=(npm)
    velmora_install_deps "${VELMORA_WEB_PACKAGES[@]}" "${extra[@]}"
    velmora_install_deb_src
}

# The Windows build: mingw-w64, Wine, zip, and deb-src entries.
velmora_install_windows_deps() {
    velmora_install_deps "${VELMORA_WINDOWS_PACKAGES[@]}"
    velmora_install_deb_src
}
