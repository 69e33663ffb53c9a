# shellcheck shell=bash
# The Debian 12 packages the build, the tests and the game need (clang 14 and its libFuzzer runtime
# for the fuzz tree; xfonts-base for the core fonts SDL's message boxes draw with on X11). Sourced
# by tools/run.sh, tools/test-all.sh and tools/fuzz-smoke.sh.
SKARNFELL_PACKAGES=(
  build-essential g++ cmake ninja-build ccache mold pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev liblzma-dev libfreetype-dev fonts-dejavu-core libsdl2-dev libpixman-1-dev
  xvfb xauth libx11-dev xfonts-base locales
  libvorbisidec-dev libfluidsynth-dev timgm6mb-soundfont libopencore-amrnb-dev
  sox vorbis-tools
  libcurl4-openssl-dev ca-certificates libssl-dev openssl
  clang-14 libclang-rt-14-dev
)

# The packages dpkg does not report as installed, on one line.
missing_packages() {
  local package missing=()
  for package in "${SKARNFELL_PACKAGES[@]}"; do
    dpkg -s "$package" 2>/dev/null | grep -qx 'Status: install ok installed' || missing+=("$package")
  done
  echo "${missing[*]}"
}

# Installs the packages that are missing, and only those (as root, with apt-get). When some are
# missing and cannot be installed, stops the calling script with a message that names them.
ensure_packages() {
  if ! command -v dpkg >/dev/null; then
    echo "skarnfell: no dpkg here, so the packages are not checked; the build needs: ${SKARNFELL_PACKAGES[*]}" >&2
    return 0
  fi
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
    echo "skarnfell: missing Debian packages: $missing" >&2
    echo "skarnfell: run this command as root to install them, or install them yourself:" >&2
    echo "    sudo apt-get install --no-install-recommends $missing" >&2
    exit 1
  fi
  echo "skarnfell: installing $missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086  # one word per package
  if ! apt-get update -qq || ! apt-get install -y -qq --no-install-recommends $missing; then
    echo "skarnfell: installing the packages failed (see apt-get's messages above): $missing" >&2
    exit 1
  fi
  missing=$(missing_packages)
  if [ -n "$missing" ]; then
    echo "skarnfell: still missing after apt-get install: $missing" >&2
    exit 1
  fi
}
