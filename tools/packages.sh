# The Debian 12 packages the build, the tests and the game need. Sourced by tools/run.sh and
# tools/test-all.sh.
SKARNFELL_PACKAGES=(
  build-essential g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev liblzma-dev libfreetype-dev fonts-dejavu-core libsdl2-dev libpixman-1-dev
  xvfb xauth locales
)

# Installs them when run as root where apt-get is there; answers whether it did.
install_packages() {
  if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${SKARNFELL_PACKAGES[@]}" >/dev/null
}
