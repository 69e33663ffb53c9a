/*
 * Checks a level model for references and placements that would not work in play, and throws at
 * the first one found. checkLevelRules looks at the objects alone: one pass marks what the
 * child-building objects link to, and a second tests types, child links and arenas. checkNamedIds
 * walks objects, scripts and events and asks the catalogue's callbacks about the ids they name.
 * Neither changes the model.
 */
#include "tools/datakit/LevelRules.h"

#include <cstdlib>
#include <string>

#include "game/world/check/ActorTypes.h"
#include "tools/datakit/DataError.h"

namespace datakit {

namespace {

constexpr int32_t KIND_PROP = 0, KIND_SPAWN = 4, KIND_ITEM = 7, KIND_BLOCK = 8;
constexpr int32_t FLAG_CHILD = 0x400;
constexpr int32_t ARENA_ACROSS = 1000, ARENA_DEPTH = 8000;

// A parameter list may be shorter than its kind expects. A missing entry reads as -1, so callers
// need no length check of their own.
int32_t param(const LevelObjectSpec &o, size_t k) { return k < o.params.size() ? o.params[k] : -1; }

// The type a holder reads from an object it builds, or the one a kind-4 object
// spawns.
int32_t namedType(const LevelObjectSpec &o) { return param(o, 0); }

bool buildsChildren(int32_t type) {
  return type == ActorType::STANDING_HOLDER || type == ActorType::WALKING_HOLDER || type == ActorType::SEGMENT_CLUSTER;
}

std::string objectName(size_t i) { return "level object " + std::to_string(i); }

// A kind the loader keeps as a table row only, building nothing from it; a
// holder may build it.
bool rowOnly(const LevelObjectSpec &o) {
  switch (o.kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 14:
      return false;
    // These two kinds count as row-only just when they have no shape. With a shape, the child flag
    // has no effect on them here.
    case 10:
    case 104:
      return o.shape == -1;
    default:
      return true;
  }
}

// A row the loader leaves to a holder to build.
bool isChild(const LevelObjectSpec &o) { return (o.flags & FLAG_CHILD) && rowOnly(o); }

// The type of the actor a spawned object or a child is built as, -1 for others.
int32_t builtType(const LevelObjectSpec &o) { return o.kind == KIND_SPAWN || isChild(o) ? namedType(o) : -1; }

}  // namespace

void checkLevelRules(const LevelModel &level) {
  const std::vector<LevelObjectSpec> &objects = level.objects;
  // One mark per object, set when something that builds children links to it. The marks need a
  // pass of their own because a holder may stand later in the list than its child.
  std::vector<bool> linkedByBuilder(objects.size());
  for (const LevelObjectSpec &o : objects) {
    // builtType covers children too, so a holder that is itself built by another holder also marks
    // its links.
    if (!buildsChildren(builtType(o))) continue;
    for (int32_t k : o.links) {
      if (k < 0 || static_cast<size_t>(k) >= objects.size()) continue;  // the level check names it
      linkedByBuilder[static_cast<size_t>(k)] = true;
    }
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    const LevelObjectSpec &o = objects[i];
    const bool child = isChild(o);
    // With no parameters there is no type to judge, so such an object passes here instead of
    // failing as type -1.
    if ((o.kind == KIND_SPAWN || child) && !o.params.empty() && !isLevelObjectType(namedType(o)))
      throw DataError(objectName(i) + " names actor type " + std::to_string(namedType(o)) +
                      ", which no level object can build");
    if (child && !linkedByBuilder[i])
      throw DataError(objectName(i) +
                      " is flagged as a child, but no holder "
                      "or cluster links it: it is never built");
    const int32_t type = builtType(o);
    // Objects that are neither spawned nor built as children have type -1 and leave here.
    if (type != ActorType::LARGE_ENEMY && type != ActorType::TWO_PART_BOSS) continue;
    bool arena = false;
    // Any one prop near enough will do. Distances run between the two positions, z is not
    // compared, and the limits themselves are outside: for an enemy at x 500 a floor at x 1499
    // counts, one at x 1500 does not.
    for (const LevelObjectSpec &floor : objects)
      arena |=
          floor.kind == KIND_PROP && std::abs(floor.x - o.x) < ARENA_ACROSS && std::abs(floor.y - o.y) < ARENA_DEPTH;
    if (!arena)
      throw DataError(objectName(i) + " of type " + std::to_string(type) +
                      " has no floor within 1000 units across and 8000 deep");
  }
}

void checkNamedIds(const LevelModel &level, const IdCatalogue &catalogue) {
  // The message is put together only on failure, but the arguments, including the catalogue call,
  // are evaluated first. Each catalogue callback used must therefore be set, or std::function
  // throws bad_function_call.
  auto need = [](bool present, const std::string &where, const char *what, int32_t id) {
    if (!present) throw DataError(where + " names " + what + " " + std::to_string(id) + ", which the data set lacks");
  };
  for (size_t i = 0; i < level.objects.size(); ++i) {
    const LevelObjectSpec &o = level.objects[i];
    // An item without parameters shows the default item sprite.
    if (o.kind == KIND_ITEM && !o.params.empty())
      need(catalogue.hasSprite(param(o, 0)), objectName(i), "sprite", param(o, 0));
    // The block's sprite is its third parameter. A negative value or a shorter list means there is
    // nothing to look up.
    if (o.kind == KIND_BLOCK && param(o, 2) >= 0)
      need(catalogue.hasSprite(param(o, 2)), objectName(i), "sprite", param(o, 2));
  }
  constexpr int32_t PLAY_SOUND = 27, MESSAGE = 32, NEED_SPRITE = 36, SHOW_PAGE = 74;
  for (size_t s = 0; s < level.scripts.size(); ++s)
    for (size_t k = 0; k < level.scripts[s].size(); ++k) {
      const ScriptInstruction &in = level.scripts[s][k];
      const std::string where = "script " + std::to_string(s) + " instruction " + std::to_string(k);
      // The defaults differ on purpose for the cases below: a missing first operand becomes id -1
      // and is still looked up, while a missing second operand becomes 0, which makes MESSAGE skip
      // its lookup.
      const int32_t a0 = in.operands.empty() ? -1 : in.operands[0];
      const int32_t a1 = in.operands.size() > 1 ? in.operands[1] : 0;
      switch (in.opcode) {
        case PLAY_SOUND:
          need(catalogue.hasSound(a0), where, "sound", a0);
          break;
        case MESSAGE:
          if (a1 > 0) need(catalogue.hasText(a0), where, "text", a0);
          break;
        case NEED_SPRITE:
          need(catalogue.hasSprite(a0), where, "sprite", a0);
          break;
        // Pages 195-197 are ignored by the game.
        case SHOW_PAGE:
          if (a0 < 195 || a0 > 197) need(catalogue.hasText(a0), where, "text", a0);
          break;
        default:
          break;
      }
    }
  // Compared with the first of a step's four values, in conditions and actions alike. In
  // sampleLevel the condition {1, 2, 3, 4} with operand 7 needs text 7, while the action starting
  // with 5 is not looked up.
  constexpr int32_t STEP_MESSAGE = 1;
  for (size_t e = 0; e < level.events.size(); ++e)
    for (const std::vector<EventStep> *steps : {&level.events[e].conditions, &level.events[e].actions})
      for (const EventStep &step : *steps)
        if (step.values[0] == STEP_MESSAGE && !step.operands.empty())
          need(catalogue.hasText(step.operands[0]), "event " + std::to_string(e), "text", step.operands[0]);
}

}  // namespace datakit
