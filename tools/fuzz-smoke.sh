#!/usr/bin/env bash
# Builds the libFuzzer tree (fuzz/, clang 14) into build/fuzz and runs every fuzz target for a few
# seconds on its seeds, so that the targets keep building and running. Prints one line per target and
# ends non-zero when the build fails or any target fails, crashes or hangs; a target's output stays in
# build/fuzz/smoke/<target>.log, anything it found in build/fuzz/smoke/<target>/.
set -u
cd "$(dirname "$0")/.." || exit 1
ROOT=$(pwd)

. tools/packages.sh
ensure_packages

JOBS=$(nproc)
SECONDS_PER_TARGET=5
BUILD=build/fuzz

# The target list is written by a configure that found a working libFuzzer: a stale one must not stand in.
rm -f "$BUILD/fuzz-targets.txt"
if ! cmake -S fuzz -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null; then
  echo "fuzz smoke: configuring $BUILD failed" >&2
  exit 1
fi
if [ ! -s "$BUILD/fuzz-targets.txt" ]; then
  echo "fuzz smoke: clang++-14 cannot build libFuzzer targets (see cmake -S fuzz -B $BUILD)" >&2
  exit 1
fi
if ! cmake --build "$BUILD" -j"$JOBS"; then
  echo "fuzz smoke: building $BUILD failed" >&2
  exit 1
fi
rm -rf "$BUILD/seeds"
if ! "$BUILD/datakit/datakit" fuzz-seeds "$BUILD/seeds"; then
  echo "fuzz smoke: datakit fuzz-seeds failed" >&2
  exit 1
fi
# An Ogg seed for sound_load_fuzz: content type 1 (Ogg), play byte 20, the committed one-second tone.
{ printf '\001\024'; cat tests/platform/fixtures/tone1s.ogg; } > "$BUILD/seeds/sound/ogg"

# Sets SEEDS to the seed folders of target $1 (none: it starts from an empty corpus).
seeds_of() {
  SEEDS=()
  case $1 in
    png_decode_fuzz) SEEDS=(tests/host/draw/fixtures) ;;
    archive_index_fuzz) SEEDS=("$BUILD/seeds/archive") ;;
    constants_file_fuzz) SEEDS=("$BUILD/seeds/constants") ;;
    app_descriptor_fuzz) SEEDS=("$BUILD/seeds/jad") ;;
    record_store_index_fuzz) SEEDS=("$BUILD/seeds/recordstore") ;;
    connection_url_fuzz) SEEDS=("$BUILD/seeds/url") ;;
    http_response_headers_fuzz) SEEDS=("$BUILD/seeds/headers") ;;
    text_wrap_fuzz) SEEDS=("$BUILD/seeds/wrap") ;;
    sprite_paint_fuzz) SEEDS=("$BUILD/seeds/paint") ;;
    level_sprites_fuzz) SEEDS=("$BUILD/seeds/levelsprites") ;;
    sound_load_fuzz) SEEDS=("$BUILD/seeds/sound") ;;
    render_file_fuzz | wave_header_fuzz | ogg_player_fuzz) SEEDS=(tests/platform/fixtures) ;;
    sprite_load_fuzz) SEEDS=("$BUILD/seeds/sprite") ;;
    pack_fuzz) SEEDS=("$BUILD/seeds/pack") ;;
    typed_value_fuzz) SEEDS=("$BUILD/seeds/typed") ;;
    lzma_fuzz) SEEDS=("$BUILD/seeds/lzma") ;;
    text_package_fuzz) SEEDS=("$BUILD/seeds/texts") ;;
    string_table_fuzz) SEEDS=("$BUILD/seeds/strings") ;;
    save_records_fuzz) SEEDS=("$BUILD/seeds/records") ;;
    level_pair_fuzz) SEEDS=("$BUILD/seeds/level") ;;
    level_play_fuzz) SEEDS=("$BUILD/seeds/play") ;;
    promo_file_fuzz) SEEDS=("$BUILD/seeds/promo") ;;
  esac
}

# Runs target $1 on its seeds; its line of the report goes to build/fuzz/smoke/<target>.result.
run_target() {
  local target=$1
  seeds_of "$target"
  local args=()
  for seed in "${SEEDS[@]}"; do args+=("$ROOT/$seed"); done
  # The runtime keeps objects until its collector runs, which the per-input leak check would take for
  # leaks; the media server's handler runs without the runtime and keeps its leak check.
  local leaks=0
  [ "$target" = mediaserver_copydata_fuzz ] && leaks=1
  local work="$BUILD/smoke/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  (cd "$work" && "$ROOT/$BUILD/$target" corpus "${args[@]}" -max_total_time=$SECONDS_PER_TARGET -timeout=60 \
    -rss_limit_mb=4096 -detect_leaks=$leaks -artifact_prefix=./) > "$work.log" 2>&1
  local rc=$?
  if [ $rc = 0 ]; then
    local runs
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$work.log" | tail -1)
    echo "fuzz smoke: $target passed (${runs:-no run count}, ${#SEEDS[@]} seed folder(s))" > "$work.result"
  else
    local summary
    summary=$(grep -m1 '^SUMMARY:' "$work.log")
    echo "fuzz smoke: $target FAILED (exit $rc${summary:+, $summary}; log: $work.log)" > "$work.result"
  fi
}

# As many targets at once as there are processors; the report keeps the list's order.
mapfile -t targets < "$BUILD/fuzz-targets.txt"
mkdir -p "$BUILD/smoke"
running=0
for target in "${targets[@]}"; do
  rm -f "$BUILD/smoke/$target.result"
  run_target "$target" &
  running=$((running + 1))
  if [ $running -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

passed=0
total=0
status=0
for target in "${targets[@]}"; do
  total=$((total + 1))
  result="$BUILD/smoke/$target.result"
  if [ -f "$result" ]; then
    cat "$result"
  else
    echo "fuzz smoke: $target FAILED (no result)"
  fi
  if grep -q ' passed (' "$result" 2>/dev/null; then
    passed=$((passed + 1))
  else
    status=1
  fi
done
echo "fuzz: $passed passed, $((total - passed)) failed"
exit $status
