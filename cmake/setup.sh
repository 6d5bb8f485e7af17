# Shared set-up for run.sh and test.sh: installs the Debian packages that are missing,
# then configures and builds the project with Ninja on all cores. Sourced, not run.

QUELLARO_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source juce-tools
    libgtest-dev libgmock-dev
    xvfb xauth x11-utils xdotool imagemagick
    libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
    libopenimageio-dev libjpeg-dev libpng-dev
    liblcms2-dev cimg-dev libimagequant-dev libsqlite3-dev libexpat1-dev
    libcurl4-gnutls-dev libcups2-dev xdg-utils
    libtiff-dev libopenjp2-7-dev
    libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    fonts-dejavu-core fonts-noto-core fonts-noto-cjk
    libsystemd-dev dbus-daemon dbus-bin
    pkexec libxml2-utils libglib2.0-dev libglib2.0-bin desktop-file-utils shared-mime-info
)

quellaro_install_packages()
{
    local missing=()
    local p
    for p in "${QUELLARO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# quellaro_build <root> [build folder] [extra configure arguments...]
quellaro_build()
{
    local root="$1"
    local build="${2:-$root/build}"
    shift $(( $# >= 2 ? 2 : 1 ))
    if [ ! -f "$build/build.ninja" ]; then
        local launcher=()
        if command -v ccache >/dev/null 2>&1; then
            launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        fi
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
    fi
    cmake --build "$build" --parallel "$(nproc)"
}
