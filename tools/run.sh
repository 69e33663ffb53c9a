#!/usr/bin/env bash
# Builds the game (release preset) on a fresh Debian 12 machine (as root: installs the packages
# that are missing first; without root, stops naming them) and runs it on the sample data the build
# writes into build/release/device. The backend follows SKARNFELL_BACKEND (default: an SDL window
# when a display is there, else headless).
set -eu
cd "$(dirname "$0")/.."

. tools/packages.sh
ensure_packages

cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)"
SKARNFELL_ROOT="$PWD/build/release/device" exec build/release/program/skarnfell
