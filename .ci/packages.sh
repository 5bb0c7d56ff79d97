# Debian packages the build needs. Sourced by ./run and ./test.

CELLBREAK_PACKAGES=(
    build-essential cmake pkg-config
    libbullet-dev librecast-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libfmt-dev
    libsdl2-dev libgl-dev libimgui-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    python3 python3-jsonschema
)

# Only tools/fuzz.sh needs these: clang with its libFuzzer runtime.
CELLBREAK_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs the missing packages (the build's, or those named) when run as root; otherwise
# names the command and fails.
cellbreak_ensure_packages() {
    local missing=() p wanted=("$@")
    [ ${#wanted[@]} -gt 0 ] || wanted=("${CELLBREAK_PACKAGES[@]}")
    for p in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local install="DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "cellbreak needs these Debian packages: ${missing[*]}" >&2
        echo "Install them as root with:" >&2
        echo "  apt-get update && $install" >&2
        return 1
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

cellbreak_ensure_fuzz_packages() { cellbreak_ensure_packages "${CELLBREAK_FUZZ_PACKAGES[@]}"; }
