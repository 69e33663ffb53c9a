// The game's three saved records, written from their layouts (little-endian, single bytes signed):
//   settings  {music on, effects on, master volume, 0, 0}
//   scores    the best scores of levels 6, 7 and 8, s16 each
//   progress  30 bytes {1, language, fresh game, six upgrade levels, help shown, progress points
//             (int), upgrade points, special gauge, level, highest level, alternate mode, checkpoint
//             id (-1 none), view mode, checkpoint values A and B (int each), alternate sky}, then the
//             checkpoint snapshot: one actor record per saved actor, the player's first.
// Actor record: type u16, level index s16, facing, active (u8 each), state, health, maximum health
// (s16), x, y, z, flags (int), target object (s16) and its flags (s16, only when the target is above
// 0), current object, its flags, the own object's flags, jitter width in whole units (s16 each),
// jitter x, y, z, timer (int), a damage-table byte and the table's six s16 when there is one, and for
// the player's forms (types 20, 24, 25) probe result, heat, gauge, vx, vy, vz (s16 each).
// Values are written cut to their fields: tests write out-of-range values on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace datakit {

std::vector<uint8_t> settingsRecord(bool musicOn, bool effectsOn, int32_t volume);
std::vector<uint8_t> scoresRecord(int32_t level6, int32_t level7, int32_t level8);

struct ActorRecord {
  int32_t type = 20;
  int32_t levelIndex = -1;
  int32_t facing = 0;
  bool active = true;
  int32_t state = 0;
  int32_t health = 0;
  int32_t maxHealth = 0;
  int32_t x = 0, y = 0, z = 0;
  int32_t flags = 0;
  int32_t targetObject = 0;
  int32_t targetFlags = 0;
  int32_t currentObject = -1;
  int32_t currentFlags = 0;
  int32_t ownFlags = 0;
  int32_t jitterWidth = 0;  // whole units
  int32_t jitterX = 0, jitterY = 0, jitterZ = 0;
  int32_t timer = 0;
  std::optional<std::array<int32_t, 6>> damageTable;
  // Written for the player's forms only.
  std::array<int32_t, 6> player{};
};

std::vector<uint8_t> actorRecord(const ActorRecord& actor);

struct ProgressRecord {
  int32_t valid = 1;
  int32_t language = 0;
  int32_t freshGame = 0;
  std::array<int32_t, 6> upgradeLevels{};
  int32_t upgradeHelpShown = 0;
  int32_t progressPoints = 0;
  int32_t upgradePoints = 0;
  int32_t gauge = 0;
  int32_t level = 0;
  int32_t highestLevel = 0;
  int32_t alternateMode = 0;
  int32_t checkpointId = -1;
  int32_t viewMode = 0;
  int32_t checkpointValueA = 0;
  int32_t checkpointValueB = 0;
  int32_t alternateSky = 0;
  std::vector<ActorRecord> snapshot;
};

std::vector<uint8_t> progressRecord(const ProgressRecord& progress);

}  // namespace datakit
