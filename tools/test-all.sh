#!/usr/bin/env bash
# Builds and runs every test on a fresh Debian 12 machine (as root: installs the packages that are
# missing first; without root, stops naming them).
# Trees: asan (everything, ASan+UBSan), release (everything, optimised as players run it, no
# sanitizer), tsan (threaded tests only), gcstress (runtime, class-library, host, sprite, world, game
# and media-server tests with a collection and data-heap compaction every N allocations); then the
# fuzz targets build with clang and each runs a few seconds on its seeds.
# Ends with one line per tree and a total; exits non-zero when any tree failed.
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
summary=()
all_passed=0
all_failed=0

# Builds and tests one preset; adds its line to the summary.
run_tree() {
  local preset=$1
  shift
  echo "=== $preset ==="
  local log="build/$preset-ctest.log"
  if ! cmake --preset "$preset" "$@" >/dev/null || ! cmake --build "build/$preset" -j"$JOBS"; then
    summary+=("$preset: build failed")
    status=1
    return
  fi
  ctest --test-dir "build/$preset" -j"$JOBS" --output-on-failure --timeout 900 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  # ctest's own count: "N% tests passed, F tests failed out of T".
  local line total failed
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    summary+=("$preset: no test ran")
    status=1
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  [ "$rc" = 0 ] && [ "$failed" = 0 ] || status=1
  summary+=("$preset: $((total - failed)) passed, $failed failed")
  all_passed=$((all_passed + total - failed))
  all_failed=$((all_failed + failed))
}

run_fuzz_smoke() {
  echo "=== fuzz ==="
  local log=build/fuzz-smoke.log
  mkdir -p build
  bash tools/fuzz-smoke.sh 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E '^fuzz: [0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1)
  if [ "$rc" != 0 ] || [ -z "$line" ]; then
    status=1
    summary+=("${line:-fuzz: build failed}")
  else
    summary+=("$line")
  fi
}

run_tree asan
run_tree release-tests
run_tree tsan
run_tree gcstress -DSKARNFELL_GC_STRESS_N="$STRESS_N"
run_fuzz_smoke

echo "=== summary ==="
printf '%s\n' "${summary[@]}"
echo "total: $all_passed passed, $all_failed failed"
exit $status
