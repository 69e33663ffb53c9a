/*
 * Turns settings, scores and progress into the byte layouts of the saved records. Each function
 * appends fields in a fixed order through put8, put16 and put32, and progressRecord joins the
 * output of actorRecord for each saved actor. The bytes carry no field names or lengths, so the
 * order of the calls is the format.
 */
#include "tools/datakit/SaveRecordWriter.h"

namespace datakit {

namespace {

void put8(std::vector<uint8_t>& out, int32_t v) { out.push_back(static_cast<uint8_t>(v)); }
void put16(std::vector<uint8_t>& out, int32_t v) {
  put8(out, v);
  put8(out, v >> 8);
}
void put32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) put8(out, static_cast<int32_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> settingsRecord(bool musicOn, bool effectsOn, int32_t volume) {
  return {static_cast<uint8_t>(musicOn), static_cast<uint8_t>(effectsOn), static_cast<uint8_t>(volume), 0, 0};
}

std::vector<uint8_t> scoresRecord(int32_t level6, int32_t level7, int32_t level8) {
  std::vector<uint8_t> out;
  for (int32_t v : {level6, level7, level8}) put16(out, v);
  return out;
}

// The length varies: 55 bytes, plus 2 for target flags, 12 for a damage table and 12 for the
// player's forms.
std::vector<uint8_t> actorRecord(const ActorRecord& a) {
  std::vector<uint8_t> out;
  put16(out, a.type);
  put16(out, a.levelIndex);
  put8(out, a.facing);
  put8(out, a.active ? 1 : 0);
  put16(out, a.state);
  put16(out, a.health);
  put16(out, a.maxHealth);
  for (int32_t v : {a.x, a.y, a.z, a.flags}) put32(out, v);
  put16(out, a.targetObject);
  // The test uses the value as cut to 16 bits, which is what a reader sees: 40000 is stored as
  // -25536, so no flags follow.
  if (static_cast<int16_t>(a.targetObject) > 0) put16(out, a.targetFlags);
  for (int32_t v : {a.currentObject, a.currentFlags, a.ownFlags, a.jitterWidth}) put16(out, v);
  for (int32_t v : {a.jitterX, a.jitterY, a.jitterZ, a.timer}) put32(out, v);
  put8(out, a.damageTable ? 1 : 0);
  if (a.damageTable)
    for (int32_t v : *a.damageTable) put16(out, v);
  if (a.type == 20 || a.type == 24 || a.type == 25)
    for (int32_t v : a.player) put16(out, v);
  return out;
}

std::vector<uint8_t> progressRecord(const ProgressRecord& p) {
  std::vector<uint8_t> out;
  put8(out, p.valid);
  put8(out, p.language);
  put8(out, p.freshGame);
  for (int32_t v : p.upgradeLevels) put8(out, v);
  put8(out, p.upgradeHelpShown);
  put32(out, p.progressPoints);
  put8(out, p.upgradePoints);
  put8(out, p.gauge);
  put8(out, p.level);
  put8(out, p.highestLevel);
  put8(out, p.alternateMode);
  put8(out, p.checkpointId);
  put8(out, p.viewMode);
  put32(out, p.checkpointValueA);
  put32(out, p.checkpointValueB);
  put8(out, p.alternateSky);
  // No actor count is written before the records.
  for (const ActorRecord& a : p.snapshot) {
    std::vector<uint8_t> r = actorRecord(a);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

}  // namespace datakit
