// Pieces the laid-out sample levels are built from: the level objects they
// write again and again, the flag and opcode values their objects and scripts
// name, and the geometry of the shapes they place. Whole units: x across, y
// depth, z height.
#pragma once

#include "tools/datakit/LevelWriter.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace samplelevel {

using datakit::GeometryRecord;
using datakit::GeometrySet;
using datakit::LevelObjectSpec;

// A level object's script byte when it names no script.
constexpr int32_t NO_SCRIPT = 0xFF;

// Level object flags the sample levels set.
constexpr int32_t INACTIVE = 1, PRESENT = 4, CHILD = 0x400, LURKING = 0x800;
// Trigger-zone flag bits, as the zones read them ...
constexpr int32_t ZONE_ACTORS = 0x2, ZONE_NO_TYPE = 0x4, ZONE_NO_TARGET = 0x8,
                  ZONE_OUTSIDE = 0x10, ZONE_TIMER = 0x20, ZONE_COUNT = 0x40,
                  ZONE_TYPE = 0x80, ZONE_KEY = 0x100;
// ... and the variants the levels lay from them.
constexpr int32_t ZONE_ENTER = ZONE_ACTORS,
                  ZONE_CLEARED = ZONE_ACTORS | ZONE_NO_TARGET,
                  ZONE_TYPE_CLEARED = ZONE_ACTORS | ZONE_NO_TYPE,
                  ZONE_COUNTS = ZONE_ACTORS | ZONE_COUNT,
                  ZONE_TYPE_INSIDE = ZONE_ACTORS | ZONE_TYPE,
                  ZONE_KEY_INSIDE = ZONE_ACTORS | ZONE_KEY;

// Script opcodes.
constexpr int32_t OP_DISABLE = 0, OP_ENABLE = 1, OP_SPAWN = 2,
                  OP_HEALTH_SCRIPT = 4, OP_KILL_IN_AREA = 6, OP_PLACE = 7,
                  OP_PLACED_GONE = 8, OP_CHECKPOINT = 16, OP_DAMAGE = 18,
                  OP_HEAL = 19, OP_KILL_ACTOR = 20, OP_BLAST = 21,
                  OP_WEAPON = 22, OP_SCRIPT_TIME = 23, OP_COMPLETE = 24,
                  OP_FAILED = 25, OP_SOUND = 27, OP_STOP_SOUND = 28,
                  OP_SHAKE = 29, OP_ENABLE_IF_BOTH = 30,
                  OP_ENABLE_IF_EITHER = 31, OP_MESSAGE = 32, OP_EVENT = 33,
                  OP_SCREEN_LOCK = 37, OP_CALL = 41, OP_VIEW_MODE = 42,
                  OP_STORE_A = 45, OP_STORE_B = 46, OP_SPEED_RAMP = 48,
                  OP_FLAG_PLAYER = 49, OP_CAMERA_PRESET = 51,
                  OP_BOX_SLOT_BIT = 54, OP_SHIFT_PLAYER = 55,
                  OP_SPAWN_BUDGET = 57, OP_PLAY_MODE = 58, OP_FLASH = 61,
                  OP_PROMPT_SEQUENCE = 63, OP_WALK_TO = 64, OP_WATCH_OFF = 65,
                  OP_WATCH_ON = 66, OP_FORM_SPEED = 68, OP_PROMPT = 69,
                  OP_COUNTDOWN = 72, OP_JUMP_TO = 73, OP_PAGE = 74,
                  OP_CAMERA_TO = 75, OP_SCALE_ENEMIES = 76;

// Event step types.
constexpr int32_t STEP_MESSAGE = 1, STEP_CAMERA = 2, STEP_SHAKE = 3,
                  STEP_EXPLOSION = 4, STEP_PLACE = 5, STEP_REMOVE = 6,
                  STEP_WAIT = 7, STEP_DISABLE = 8, STEP_ENABLE = 9,
                  STEP_SCRIPT = 10, STEP_WALK = 11, STEP_WALK_AT_SPEED = 12,
                  STEP_FLIGHT_PROMPT = 13, STEP_FLY_TO = 14,
                  STEP_COMPLETE = 15, STEP_FAILED = 16;
// A step of an event: its type, how many ticks it lasts (a parameter of some
// types), its operands and the step it waits for (-1: none).
datakit::EventStep step(int32_t type, int32_t ticks,
                        std::vector<int32_t> operands = {}, int32_t after = -1);

// A place on the ground; for a prop also its half width and half depth, 0
// for its kind's usual size.
struct Spot {
  int32_t x, y;
  int32_t halfX = 0, halfY = 0;
};

// Objects 0-6 of a laid-out level: the player's start in form `playerType`,
// the ground reaching `depth` units into the screen, and a prop of each kind
// the world painter tells apart at the spots given: a flat floor (0x08, 200 x
// 100 by default), a box (0x10, 60 x 60, 40 high), a strip (0x20, 800 x 20, 30
// high), a textured floor (0x03, 100 x 100) and a near strip (0x01, 200 x 10).
struct StartAndProps {
  int32_t playerType = 20;
  Spot start{0, 100};
  int32_t depth = 2000;
  int32_t groundX = 0, groundHalfX = 3000;  // the ground's centre and half width
  std::array<Spot, 5> props;
};
std::vector<LevelObjectSpec> startAndProps(const StartAndProps &layout);
// The same with the start at (0, 100) and the ground 6000 wide around x 0.
std::vector<LevelObjectSpec> startAndProps(int32_t playerType, int32_t depth,
                                           const std::array<Spot, 5> &spots);
// The player's start, of the given form.
LevelObjectSpec playerStart(int32_t type, int32_t x, int32_t y);
// A shapeless prop of painter flags `flags` whose surface reaches y -
// halfY .. y + halfY; `height` raises it (a box or strip).
LevelObjectSpec prop(int32_t flags, int32_t x, int32_t y, int32_t halfX,
                     int32_t halfY, int32_t height = 0);
// A prop drawn from a geometry set.
LevelObjectSpec shapedProp(int32_t set, int32_t x, int32_t y);
// A trigger zone running `script` (NO_SCRIPT: none) once its variant's
// condition holds: p0 its timer, p1 the type it watches, p2 its height band.
LevelObjectSpec zone(int32_t flags, int32_t script, int32_t x, int32_t y,
                     int32_t halfX, int32_t halfY,
                     std::vector<int32_t> params = {0, 0, 0},
                     std::vector<int32_t> links = {});
// A level box (kind 5) that blocks whoever walks into its footprint, x -
// halfX .. x + halfX and y - halfY .. y + halfY, at any height.
LevelObjectSpec levelWall(int32_t x, int32_t y, int32_t halfX, int32_t halfY);
// A timer zone running `script` on its `ticks`-th evaluation.
LevelObjectSpec timer(int32_t script, int32_t ticks);
// An object of the spawned kind (4): an actor of the type its first parameter
// names when its flags hold PRESENT, else a node, a holder's child or a place
// scripts spawn at.
LevelObjectSpec spawned(int32_t flags, int32_t x, int32_t y,
                        std::vector<int32_t> params,
                        std::vector<int32_t> links = {});
// An actor of `type` the level builds at load (kind 4, present).
LevelObjectSpec actor(int32_t type, int32_t x, int32_t y, int32_t flags = 0,
                      std::vector<int32_t> links = {});
// An item of sprite 29 in the given animation, size 1:1 (kind 7); a key zone's
// sign is one, starting hidden (INACTIVE) where the zone shows it.
LevelObjectSpec item(int32_t x, int32_t y, int32_t flags = 0,
                     int32_t animation = 0);
// A hazard (kind 9) of the parameters given: its variant first.
LevelObjectSpec hazard(int32_t x, int32_t y, std::vector<int32_t> params,
                       int32_t flags = 0, int32_t halfX = 0,
                       int32_t halfY = 0);
// A block (kind 8) drawn from geometry set `set`, of the flags and
// parameters given.
LevelObjectSpec block(int32_t set, int32_t x, int32_t y, int32_t flags,
                      std::vector<int32_t> params);
// A node of the link graph the walkers follow, or a bare place scripts and
// events name (kind 6: builds nothing).
LevelObjectSpec node(int32_t x, int32_t y, std::vector<int32_t> links = {},
                     int32_t flags = 0);
// A spawner the scripts' spawns of enemies come from: its budget switch, the
// spawns left and the tick of the last spawn. Its half sizes are the area
// KILL_IN_AREA clears.
LevelObjectSpec enemySpawner(int32_t x, int32_t y, int32_t halfX,
                             int32_t halfY, int32_t budget);
// What a spawned scripted extra (type 13) shows: sprite, animation, palette,
// -, size.
LevelObjectSpec extraSpawner(int32_t x, int32_t y, int32_t sprite,
                             int32_t animation);

// Shared image `image` (0 or 1) of the sample data: the images geometry
// faces and billboards show.
int32_t sharedImage(int32_t image);
// A colour entry: upper bytes a painter value, low byte shared image
// `image` (0 or 1).
uint32_t colour(uint32_t painterValue, int32_t image);
// The colour table of a geometry set: entry 0 the walls' image, entry 1 the
// tops'.
std::vector<uint32_t> geometryColours();
// Geometry records flagged 1 are sorted by the loader: level faces become
// floors, constant-x slopes side faces, the rest walls.
constexpr int32_t FACE = 1;
// A wall quad in the plane y, from x0 to x1 and z0 to z1, as two triangles.
std::vector<GeometryRecord> wall(int32_t x0, int32_t x1, int32_t y, int32_t z0,
                                 int32_t z1);
// A flat floor quad at height z over x0..x1 and y0..y1.
std::vector<GeometryRecord> flatFloor(int32_t x0, int32_t x1, int32_t y0,
                                      int32_t y1, int32_t z);
// A ramp over x0..x1 rising from z0 at depth y0 to z1 at depth y1, of colour
// entry `colourEntry`.
std::vector<GeometryRecord> ramp(int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                                 int32_t z0, int32_t z1,
                                 int32_t colourEntry = 0);
// The records of the shapes, one after the other.
std::vector<GeometryRecord>
records(std::initializer_list<std::vector<GeometryRecord>> shapes);

// A set drawn around its owner's position: a shape's records are placed
// relative to the actor that shows it, so records laid out where they stand
// in the level are moved back by the owner's position (x, y).
GeometrySet aroundOwner(GeometrySet set, int32_t x, int32_t y);
// A platform raised `height` over the ground at (x0..x0 + width, y0..y0 +
// depth): a front wall, a flat top, a ramp climbing to it from the near side,
// a sloping side face, a floor triangle beside it and a billboard behind.
GeometrySet platform(int32_t x0, int32_t y0, int32_t width, int32_t depth,
                     int32_t height);
// A box around its actor's position: x -halfX..halfX, y `nearY`..`nearY` +
// depth, z 0..height. Laid as level geometry too (at the origin), so `nearY`
// puts it behind the player's start there.
GeometrySet boxShape(int32_t halfX, int32_t nearY, int32_t depth,
                     int32_t height);
// A yard around its owner's position: a back wall across x, a ramp rising to
// the right on the side (a face of constant x whose three heights differ), a
// raised floor and a billboard facing the camera.
GeometrySet yard();
// A post 40 wide and `height` high around its owner's position, with a cap.
GeometrySet post(int32_t height);

} // namespace samplelevel
