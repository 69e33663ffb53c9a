#!/usr/bin/env bash
# Builds and runs every test on a fresh Debian 12 machine (as root: installs the packages that are
# missing first; without root, stops naming them).
# Trees: asan (everything, ASan+UBSan), gcstress (runtime, class-library and host tests with a
# collection and data-heap compaction every N allocations), tsan (threaded tests only).
set -u
cd "$(dirname "$0")/.." || exit 1

. tools/packages.sh
ensure_packages
# Number texts are also tested under a German locale (decimal comma); those tests are skipped
# without it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  if [ "$(id -u)" = 0 ] && [ -w /etc/locale.gen ]; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null || echo "skarnfell: locale-gen failed: the German number tests will be skipped" >&2
  else
    echo "skarnfell: no de_DE.UTF-8 locale (run as root to make it): the German number tests will be skipped" >&2
  fi
fi

JOBS=$(nproc)
STRESS_N=${SKARNFELL_GC_STRESS_N:-7}
status=0

run_tree() {
  local preset=$1
  shift
  echo "=== $preset ==="
  cmake --preset "$preset" "$@" >/dev/null || return 1
  cmake --build "build/$preset" -j"$JOBS" || return 1
  ctest --test-dir "build/$preset" -j"$JOBS" --output-on-failure --timeout 900
}

run_tree asan || status=1
run_tree tsan || status=1
run_tree gcstress -DSKARNFELL_GC_STRESS_N="$STRESS_N" || status=1
exit $status
