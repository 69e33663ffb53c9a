// Pieces the bonus levels (6-8) are laid out from: props, trigger zones, spawner objects and the
// geometry of a small yard (a wall, a ramp, a raised floor and a billboard). Whole units: x across, y
// depth, z height.
#pragma once

#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/SampleGameData.h"

#include <cstdint>
#include <vector>

namespace datakit::bonus {

// Zone flag bits, as the trigger zones read them.
constexpr int32_t ZONE_OFF = 0x1, ZONE_ACTORS = 0x2, ZONE_NO_TYPE = 0x4, ZONE_NO_TARGET = 0x8, ZONE_OUTSIDE = 0x10,
                  ZONE_TIMER = 0x20, ZONE_COUNT = 0x40, ZONE_TYPE = 0x80, ZONE_KEY = 0x100;
constexpr int32_t NO_SCRIPT = 0xFF;

// Script opcodes the bonus levels use.
constexpr int32_t OP_DISABLE = 0, OP_ENABLE = 1, OP_SPAWN = 2, OP_KILL_IN_AREA = 6, OP_CHECKPOINT = 16,
                  OP_DAMAGE = 18, OP_HEAL = 19, OP_KILL_ACTOR = 20, OP_WEAPON = 22, OP_STOP_SOUND = 28,
                  OP_ENABLE_IF_BOTH = 30, OP_ENABLE_IF_EITHER = 31, OP_VIEW_MODE = 42, OP_WATCH_OFF = 65,
                  OP_WATCH_ON = 66, OP_BLAST = 21, OP_SCRIPT_TIME = 23, OP_COMPLETE = 24, OP_FAILED = 25, OP_SOUND = 27,
                  OP_SHAKE = 29, OP_MESSAGE = 32, OP_EVENT = 33, OP_SCREEN_LOCK = 37, OP_STORE_A = 45,
                  OP_STORE_B = 46, OP_CAMERA_PRESET = 51, OP_CALL = 41, OP_SPAWN_BUDGET = 57, OP_PLAY_MODE = 58, OP_PROMPT_SEQUENCE = 63,
                  OP_FORM_SPEED = 68, OP_PROMPT = 69, OP_COUNTDOWN = 72, OP_PAGE = 74, OP_CAMERA_TO = 75,
                  OP_SCALE_ENEMIES = 76;

// A prop (kind 0); y is the centre: its surface reaches from y - halfY (near) to y + halfY (far).
inline LevelObjectSpec prop(int32_t flags, int32_t x, int32_t y, int32_t halfX, int32_t halfY,
                            std::vector<int32_t> params, int32_t shape = -1) {
  return {0, 0xFF, shape, x, y, 0, flags, halfX, halfY, std::move(params), {}};
}

// A trigger zone running `script` (NO_SCRIPT none) once its condition holds: p0 its timer, p1 the
// type it watches, p2 its height band.
inline LevelObjectSpec zone(int32_t script, int32_t flags, int32_t x, int32_t y, int32_t halfX, int32_t halfY,
                            int32_t p0 = 0, int32_t p1 = 0, std::vector<int32_t> links = {}) {
  return {2, script, -1, x, y, 0, flags, halfX, halfY, {p0, p1, 0}, std::move(links)};
}

// A timer zone firing on its `ticks`-th evaluation.
inline LevelObjectSpec timer(int32_t script, int32_t ticks) {
  return zone(script, ZONE_TIMER, 0, 0, 10, 10, ticks);
}

// A spawner the script's spawns of enemies come from: its budget switch, the spawns left and the tick
// of the last spawn. Its half sizes are the area KILL_IN_AREA clears.
inline LevelObjectSpec enemySpawner(int32_t x, int32_t y, int32_t halfX, int32_t halfY, int32_t budget) {
  return {6, 0xFF, -1, x, y, 0, 0, halfX, halfY, {0, 1, budget, 0}, {}};
}

// What a spawned scripted extra (type 13) shows: sprite, animation, palette, -, size.
inline LevelObjectSpec extraSpawner(int32_t x, int32_t y, int32_t sprite, int32_t animation) {
  return {13, 0xFF, -1, x, y, 0, 0, 0, 0, {sprite, animation, 0, 0, 256}, {}};
}

// An actor of a level-object kind that builds one (items, blocks, hazards).
inline LevelObjectSpec actor(int32_t kind, int32_t x, int32_t y, int32_t z, std::vector<int32_t> params,
                             int32_t flags = 0, int32_t halfX = 0, int32_t halfY = 0) {
  return {kind, 0xFF, -1, x, y, z, flags, halfX, halfY, std::move(params), {}};
}

inline uint32_t colour(uint32_t painterValue, int32_t image) {
  return (painterValue << 8) | static_cast<uint32_t>(SampleGameData::SHARED_IMAGES[image]);
}

// The models are laid out around their owner's position (the shaped prop or block placing them).

// A yard: a back wall across x (two halves of one quad), a ramp rising to the right on the side (a face
// of constant x whose three heights differ), a raised floor (two halves) and a billboard facing the
// camera.
inline GeometrySet yard() {
  GeometrySet s;
  s.colours = {colour(0x00A070u, 0), colour(0x006040u, 1), colour(0x003080u, 0)};
  s.records = {
      GeometryRecord::triangle(1, 0, {-200, 150, 0, 200, 150, 0, 200, 150, 90}),
      GeometryRecord::triangle(1, 0, {-200, 150, 0, -200, 150, 90, 200, 150, 90}),
      GeometryRecord::triangle(1, 2, {200, -150, 0, 200, 150, 60, 200, -150, 30}),
      GeometryRecord::triangle(1, 1, {-200, -150, 30, -80, -150, 30, -80, -30, 30}),
      GeometryRecord::triangle(1, 1, {-200, -150, 30, -200, -30, 30, -80, -30, 30}),
      GeometryRecord::rectangle(0, {SampleGameData::SHARED_IMAGES[1], -60, 149, 150, 60, 100}),
  };
  return s;
}

// A post 40 wide and `height` high, with a cap.
inline GeometrySet post(int32_t height) {
  GeometrySet s;
  s.colours = {colour(0x00A070u, 0), colour(0x006040u, 1)};
  s.records = {
      GeometryRecord::triangle(1, 0, {-20, 0, 0, 20, 0, 0, 20, 0, height}),
      GeometryRecord::triangle(1, 0, {-20, 0, 0, -20, 0, height, 20, 0, height}),
      GeometryRecord::rectangle(0, {SampleGameData::SHARED_IMAGES[1], -25, -1, height + 10, 25, height}),
  };
  return s;
}

}  // namespace datakit::bonus
