// GameCoverage: what of the game's own logic a run put to use. The usage log (UsageLog.h) hears the
// actors made, run and painted and the script instructions and event steps performed; a CoverageWatch,
// called after every frame, reads from game state the play mode the player is in and the kind of each
// trigger zone the zone pass watches. `missing` then names, one line each, what the run never used:
//
//   "actor type 113 never built" / "... never run" / "... never painted"
//   "play mode 22 never used", "zone variant 'counts' never watched",
//   "script opcode 61 never performed", "event step 4 never performed"
#pragma once

#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/world/ScriptSupport.h"
#include "game/world/check/ActorTypes.h"
#include "tests/game/support/UsageLog.h"

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace coveragetest {

// Every type the constructor builds: whether the actor pass runs a routine of the type's own (beside
// the common step every acting actor takes) and whether the world painter has a painter for it.
struct TypeUse {
  int32_t type;
  bool routine;
  bool painter;
};
inline const std::vector<TypeUse>& actorTypes() {
  static const std::vector<TypeUse> types = {
      {0, false, true},    {1, false, true},    {4, false, false},   {7, true, true},     {8, true, true},
      {9, true, true},     {10, true, true},    {11, false, true},   {12, true, true},    {13, true, true},
      {14, false, true},   {20, true, true},    {21, false, false},  {23, false, false},  {24, true, true},
      {25, true, true},    {60, true, true},    {61, true, true},    {62, true, true},    {70, false, true},
      {102, true, true},   {104, true, true},   {105, true, true},   {106, true, true},   {107, true, true},
      {108, true, true},   {109, true, true},   {110, true, true},   {111, true, true},   {112, true, true},
      {113, true, true},   {116, true, true},   {117, true, true},   {118, true, true},   {119, true, true},
      {121, false, false}, {122, true, true},   {123, true, true},   {124, true, true},   {125, true, true},
      {126, true, true},   {127, true, true},   {128, true, true},   {129, true, true},   {150, false, false},
      {151, true, true},   {152, true, true},   {153, false, false}, {154, true, true},   {155, false, false},
      {160, true, true},   {161, true, true},
  };
  return types;
}

// Types of the second list that the pass and the painter know but that nothing builds, with why.
struct Unbuilt {
  int32_t first, last;
  const char* why;
};
inline const std::vector<Unbuilt>& unbuiltTypes() {
  static const std::vector<Unbuilt> types = {
      {63, 66, "no creator, no routine of their own and no painter: the pass passes over them"},
      {67, 69, "no creator: the pass counts their life down and the painter draws quads, lines and a polyline, "
               "but no code makes an actor of these types"},
  };
  return types;
}

// The player's forms, set by scripts and events; form 22 is form 24 with its alternate mode on.
constexpr int32_t FIRST_PLAY_MODE = 20, LAST_PLAY_MODE = 25;
constexpr int32_t BOOST_MODE = 22;

// Trigger zones by what they watch, from their level object's flags; a zone that watches nothing
// (none of the condition flags) is no variant.
enum ZoneVariant : int32_t {
  ZONE_PLAYER_ENTERS,
  ZONE_KEY,
  ZONE_ANY_OF_TYPE,
  ZONE_COUNTS,
  ZONE_NONE_OF_TYPE,
  ZONE_NONE_HITTABLE,
  ZONE_PLAYER_OUTSIDE,
  ZONE_TIMER,
  ZONE_VARIANTS
};
inline const char* zoneVariantName(int32_t v) {
  static const char* names[] = {"player enters", "key",  "any of type", "counts", "none of type",
                                "none hittable", "player outside", "timer"};
  return v >= 0 && v < ZONE_VARIANTS ? names[v] : "?";
}
// -1 for a zone that is switched off, has fired (it runs its script, it watches no more) or watches
// nothing.
inline int32_t zoneVariant(int32_t flags) {
  constexpr int32_t DISABLED = 1, WATCHES = 2, NONE_OF_TYPE = 4, NONE_HITTABLE = 8, PLAYER_OUTSIDE = 0x10,
                    TIMER = 0x20, COUNTS = 0x40, ANY_OF_TYPE = 0x80, KEY = 0x100, FIRED = 0x400;
  if (flags & (DISABLED | FIRED)) return -1;
  if (flags & WATCHES) {
    if (flags & NONE_HITTABLE) return ZONE_NONE_HITTABLE;
    if (flags & NONE_OF_TYPE) return ZONE_NONE_OF_TYPE;
    if (flags & COUNTS) return ZONE_COUNTS;
    if (flags & ANY_OF_TYPE) return ZONE_ANY_OF_TYPE;
    if (flags & KEY) return ZONE_KEY;
    return ZONE_PLAYER_ENTERS;
  }
  if (flags & PLAYER_OUTSIDE) return ZONE_PLAYER_OUTSIDE;
  if (flags & TIMER) return ZONE_TIMER;
  return -1;
}

// The opcodes the script interpreter performs (others are passed over) and the event step types.
inline const std::vector<int32_t>& handledOpcodes() {
  static const std::vector<int32_t> ops = {0,  1,  2,  3,  4,  6,  7,  8,  16, 18, 19, 20, 21, 22, 23, 24, 25,
                                           27, 28, 29, 30, 31, 32, 33, 37, 41, 42, 45, 46, 48, 49, 51, 54, 55,
                                           57, 58, 61, 62, 63, 64, 65, 66, 68, 69, 70, 72, 73, 74, 75, 76};
  return ops;
}
constexpr int32_t FIRST_EVENT_STEP = 1, LAST_EVENT_STEP = 16;

// Reads after each frame of play what the usage seams do not hear: the play mode and the zones the zone
// pass watches.
class CoverageWatch {
 public:
  void frame() {
    GameStatics& s = gameStatics();
    if (s.cGame_state != GameState::PLAY) return;
    if (cActor* p = s.cActor_player) {
      const int32_t type = p->m_type;
      if (type >= FIRST_PLAY_MODE && type <= LAST_PLAY_MODE)
        m_modes.insert(type == ActorType::PLAYER_FLIGHT && s.cGame_form24AltMode ? BOOST_MODE : type);
    }
    ShortArray* zones = s.cActor_triggerZones;
    for (int32_t z = 0; zones && z < s.cActor_triggerZoneCount && z < zones->m_length; ++z) {
      const int32_t o = zones->data()[z];
      if (!scriptsupport::isObject(o)) continue;
      const int32_t v = zoneVariant(scriptsupport::flagsOf(o));
      if (v >= 0) m_zones.insert(v);
    }
  }
  const std::set<int32_t>& modes() const { return m_modes; }
  const std::set<int32_t>& zones() const { return m_zones; }

 private:
  std::set<int32_t> m_modes;
  std::set<int32_t> m_zones;
};

// What the run never used, each as a line (see the top of this file), in the order of the tables.
inline std::vector<std::string> missing(const usagetest::UsageLog& log, const CoverageWatch& watch) {
  // (kind, id), and for the logic steps (kind, table, id).
  std::set<std::tuple<int32_t, int32_t, int32_t>> heard;
  for (const usagetest::Request& r : log.requests())
    heard.insert({r.kind, r.kind == UsageRequest::LOGIC_STEP ? r.index : -1, r.id});
  auto was = [&](int32_t kind, int32_t id) { return heard.count({kind, -1, id}) > 0; };
  auto performed = [&](int32_t table, int32_t id) { return heard.count({UsageRequest::LOGIC_STEP, table, id}) > 0; };
  std::vector<std::string> out;
  for (const TypeUse& t : actorTypes()) {
    const std::string type = "actor type " + std::to_string(t.type);
    // The player is placed by its level's start and changes form: its forms are built as form 20.
    const bool form = t.type >= FIRST_PLAY_MODE && t.type <= LAST_PLAY_MODE;
    if (!form && !was(UsageRequest::ACTOR_INIT, t.type)) out.push_back(type + " never built");
    if (t.routine && !was(UsageRequest::ACTOR_UPDATE, t.type)) out.push_back(type + " never run");
    if (t.painter && !was(usagetest::PAINTER, t.type)) out.push_back(type + " never painted");
  }
  // A type a level object can name that the table above lacks would go unchecked.
  for (int32_t type : LEVEL_OBJECT_TYPES)
    if (std::none_of(actorTypes().begin(), actorTypes().end(), [type](const TypeUse& t) { return t.type == type; }))
      out.push_back("actor type " + std::to_string(type) + " has no row in the coverage table");
  if (!was(UsageRequest::ACTOR_INIT, FIRST_PLAY_MODE)) out.push_back("the player never built");
  // Modes 21 and 23 only store their code as the player's type and do the common steps: no form
  // behaves as 21 or 23, so no level can play in them.
  constexpr int32_t FORMLESS_MODES[] = {21, 23};
  for (int32_t m = FIRST_PLAY_MODE; m <= LAST_PLAY_MODE; ++m) {
    const bool formless = std::find(std::begin(FORMLESS_MODES), std::end(FORMLESS_MODES), m) != std::end(FORMLESS_MODES);
    if (!formless && !watch.modes().count(m)) out.push_back("play mode " + std::to_string(m) + " never used");
  }
  for (int32_t v = 0; v < ZONE_VARIANTS; ++v)
    if (!watch.zones().count(v)) out.push_back(std::string("zone variant '") + zoneVariantName(v) + "' never watched");
  for (int32_t op : handledOpcodes())
    if (!performed(UsageRequest::SCRIPT_OPCODE, op))
      out.push_back("script opcode " + std::to_string(op) + " never performed");
  for (int32_t st = FIRST_EVENT_STEP; st <= LAST_EVENT_STEP; ++st)
    if (!performed(UsageRequest::EVENT_STEP, st))
      out.push_back("event step " + std::to_string(st) + " never performed");
  return out;
}

}  // namespace coveragetest
