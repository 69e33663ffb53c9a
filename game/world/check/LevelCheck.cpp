#include "game/world/check/LevelCheck.h"

#include <vector>

namespace {

constexpr OperandRole A = OperandRole::Any;
constexpr OperandRole OBJ = OperandRole::LevelObject;
constexpr OperandRole OPT_OBJ = OperandRole::OptionalLevelObject;
constexpr OperandRole SCRIPT = OperandRole::Script;
constexpr OperandRole EVENT = OperandRole::Event;
constexpr OperandRole CAST = OperandRole::Cast;
constexpr OperandRole OPT_CAST = OperandRole::OptionalCast;
constexpr OperandRole MODE = OperandRole::PlayMode;

// Script opcodes and the operands each reads. Opcode 41 runs script a2 at once; 3 and 66 hand a
// script to the actors, which run it later. The others are not listed: they read no operand.
constexpr OpcodeRule OPCODE_RULES[] = {
    {0, 1, {OBJ}, false},                     // disable object
    {1, 1, {OBJ}, false},                     // enable object
    {2, 5, {A, OBJ, A, A, A}, false},         // spawn actor
    {3, 2, {OBJ, SCRIPT}, false},             // start actor script
    {4, 3, {OBJ, A, A}, false},               // health target
    {6, 1, {OBJ}, false},                     // kill in area
    {7, 3, {OBJ, A, A}, false},               // placement on
    {16, 2, {A, OBJ}, false},                 // checkpoint
    {18, 3, {OPT_OBJ, A, A}, false},          // damage
    {19, 1, {A}, false},                      // heal player
    {20, 1, {OBJ}, false},                    // kill actor
    {21, 2, {OBJ, A}, false},                 // blast at object
    {22, 2, {A, A}, false},                   // select weapon
    {23, 2, {A, A}, false},                   // script time
    {27, 3, {A, A, A}, false},                // play sound
    {28, 1, {A}, false},                      // stop sound
    {29, 1, {A}, false},                      // shake camera
    {30, 3, {OBJ, OBJ, OBJ}, false},          // enable if both
    {31, 3, {OBJ, OBJ, OBJ}, false},          // enable if either
    {32, 2, {A, A}, false},                   // message
    {33, 2, {EVENT, A}, false},               // begin event
    {37, 2, {A, A}, false},                   // screen lock
    {41, 3, {A, A, SCRIPT}, true},            // call script
    {42, 1, {A}, false},                      // view mode
    {48, 2, {A, A}, false},                   // speed ramp
    {51, 1, {A}, false},                      // camera preset
    {54, 3, {OPT_OBJ, A, A}, false},          // box-slot bit
    {55, 2, {OBJ, OBJ}, false},               // shift player
    {57, 2, {OBJ, A}, false},                 // spawn budget
    {58, 1, {MODE}, false},                   // play mode
    {62, 1, {OBJ}, false},                    // form reset
    {63, 2, {A, A}, false},                   // prompt sequence
    {64, 1, {OBJ}, false},                    // goal object
    {66, 1, {SCRIPT}, false},                 // distance watch
    {68, 1, {A}, false},                      // form speed
    {69, 4, {A, A, A, A}, false},             // button prompt
    {70, 1, {OBJ}, false},                    // wait at object
    {73, 3, {OPT_OBJ, A, A}, false},          // jump to object
    {74, 3, {A, A, A}, false},                // show page
    {75, 6, {OPT_OBJ, A, A, A, A, A}, false}, // camera to object
    {76, 2, {A, A}, false},                   // scale enemies
};

// Actor-script opcodes and the operands each reads: the same tables hold both kinds of script, but an
// actor runs its own instruction set (43 runs a level script at once). The others read no operand.
constexpr OpcodeRule ACTOR_OPCODE_RULES[] = {
    {0, 1, {OBJ}, false},            // disable object
    {1, 1, {OBJ}, false},            // enable object
    {2, 5, {A, OBJ, A, A, A}, false},// spawn actor
    {9, 1, {A}, false},              // flags 0x400 / 0x800
    {10, 1, {A}, false},             // unhurt
    {11, 2, {A, A}, false},          // sub-mode, wait
    {20, 2, {A, A}, false},          // blast at the actor
    {21, 2, {OBJ, A}, false},        // blast at object
    {29, 1, {A}, false},             // shake camera
    {34, 2, {A, A}, false},          // animation, wait
    {35, 1, {A}, false},             // flag 0x1000
    {38, 2, {A, A}, false},          // speed ramp
    {39, 1, {A}, false},             // stored value
    {43, 1, {SCRIPT}, false},        // run level script
    {44, 2, {A, A}, false},          // flag bit
    {56, 1, {OPT_OBJ}, false},       // target object
    {67, 1, {A}, false},             // damage itself
    {71, 3, {A, A, A}, false},       // animation, size, timer
};

// Event step types and the operands each reads.
constexpr EventStepRule EVENT_STEP_RULES[] = {
    {1, 1, {A}},                          // message
    {2, 5, {OPT_OBJ, OPT_CAST, A, A, A}}, // camera (o0 > 0: a level object)
    {3, 1, {A}},                          // shake
    {4, 4, {OBJ, A, A, A}},               // explosion
    {5, 2, {CAST, OBJ}},                  // place a cast member
    {6, 1, {CAST}},                       // kill or remove a cast member
    {8, 1, {OBJ}},                        // disable object
    {9, 1, {OBJ}},                        // enable object
    {10, 1, {SCRIPT}},                    // run script
    {11, 2, {OBJ, A}},                    // player walk
    {12, 3, {OBJ, A, A}},                 // player walk at a speed
    {13, 4, {A, A, A, A}},                // button prompt
    {14, 1, {OBJ}},                       // wait at object
};

// Player starts and spawned actors take their actor type from parameter 0.
constexpr KindRule KIND_RULES[] = {
    {3, 1},
    {4, 1},
};

constexpr int FLAG_PRESENT = 4;
constexpr int FLAG_CHILD = 0x400;
// The loader gives kind-4 objects three parameters more than the level item holds.
constexpr int KIND_4_EXTRA_PARAMETERS = 3;
constexpr int KIND_ITEM = 7;
constexpr int TYPE_WALKING_HOLDER = 127;
constexpr int TYPE_CLUSTER = 128;

struct ObjectInfo {
  int kind = 0;
  int script = 255;  // the object's byte: its script, 255 none
  int shape = -1;
  int flags = 0;
  std::vector<int32_t> params;
  std::vector<int32_t> links;

  int parameterCount() const { return static_cast<int>(params.size()) + (kind == 4 ? KIND_4_EXTRA_PARAMETERS : 0); }
  int param(size_t k) const { return k < params.size() ? params[k] : 0; }
};

bool isHolder(int type) { return type == 121 || type == TYPE_WALKING_HOLDER || type == TYPE_CLUSTER; }

// The actor type the loader builds from the object, -1 none.
int loadedType(const ObjectInfo& o) {
  switch (o.kind) {
    case 0: case 1: case 7: case 8: case 9: case 11: case 12: case 14: return o.kind;
    case 3: case 4: return o.param(0);
    case 10: case 104: return o.shape != -1 ? o.kind : -1;
    default: return -1;
  }
}

struct Failure {
  LevelRule rule;
  std::string reason;
};

// A forward reader over one item (or one part of it); any read past the end is a failure.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size, const char* what) : m_data(data), m_end(size), m_what(what) {}
  Reader(const uint8_t* data, size_t start, size_t end, const char* what)
      : m_data(data), m_pos(start), m_end(end), m_what(what) {}

  size_t position() const { return m_pos; }
  size_t end() const { return m_end; }
  uint32_t u8() { need(1); return m_data[m_pos++]; }
  uint32_t u16() {
    need(2);
    const uint32_t v = m_data[m_pos] | (m_data[m_pos + 1] << 8);
    m_pos += 2;
    return v;
  }
  int32_t i16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() {
    need(4);
    const uint32_t v = m_data[m_pos] | (m_data[m_pos + 1] << 8) | (m_data[m_pos + 2] << 16) |
                       (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
    m_pos += 4;
    return v;
  }
  void skip(size_t n) { need(n); m_pos += n; }

 private:
  void need(size_t n) {
    if (m_data == nullptr || n > m_end - m_pos)
      throw Failure{LevelRule::ReadOutside, std::string(m_what) + " ends at byte " + std::to_string(m_end) +
                                                ", a field at " + std::to_string(m_pos) + " needs " +
                                                std::to_string(n)};
  }
  const uint8_t* m_data;
  size_t m_pos = 0;
  size_t m_end;
  const char* m_what;
};

[[noreturn]] void fail(LevelRule rule, std::string reason) { throw Failure{rule, std::move(reason)}; }

std::string at(const char* what, int64_t index) { return std::string(what) + " " + std::to_string(index); }

// Face flags of a triangle record as the loader sorts them: a face flagged 1 with three equal heights
// is a floor, one of constant x with three different heights a slanted wall kept as stored, any other
// a wall the loader rewrites top edge first; a face flagged 4 without 1 is a slanted wall as stored.
constexpr uint32_t FACE_WALL = 1, FACE_SLANTED = 4;

struct Corner {
  int32_t x, y, z;
};

// Why the wall painter can draw nothing of this face, or nullptr. The painter hands the first two
// corners to the span painter as the texture's top edge and the third as the bottom of the second's
// column: a slanted wall whose third corner is not below its second has no height on screen while the
// camera looks down on it, and a wall whose first edge stands on one point has no width.
const char* neverDrawn(uint32_t flags, const Corner (&c)[3]) {
  const bool sameX = c[0].x == c[1].x && c[1].x == c[2].x;
  const bool sameZ = c[0].z == c[1].z && c[1].z == c[2].z;
  const bool zDiffer = c[0].z != c[1].z && c[1].z != c[2].z && c[0].z != c[2].z;
  bool slanted = false;
  if (flags & FACE_WALL) {
    if (sameZ) return nullptr;
    slanted = sameX && zDiffer;
    if (!slanted) {
      const bool sameY = c[0].y == c[1].y && c[1].y == c[2].y;
      return sameX && sameY ? "a wall that stands on one point has no width" : nullptr;
    }
  } else if (flags & FACE_SLANTED) {
    slanted = true;
  }
  if (!slanted) return nullptr;
  if (c[0].x == c[1].x && c[0].y == c[1].y)
    return "a slanted wall whose first two corners stand one above the other has no width";
  if (c[2].z >= c[1].z)
    return "a slanted wall whose third corner is not below its second has no height (list its upper edge first)";
  return nullptr;
}

// The geometry item: returns N after checking every set.
int checkGeometry(const uint8_t* geometry, size_t size, std::vector<std::string>& warnings) {
  Reader r(geometry, size, "the geometry item");
  const int n = static_cast<int>(r.u16());
  std::vector<uint32_t> sizes(n);
  for (int k = 0; k < n; ++k) sizes[k] = r.u16();
  size_t start = r.position();
  uint64_t total = start;
  for (uint32_t s : sizes) total += s;
  if (total != size)
    fail(LevelRule::SetSizes, "the geometry sets end at byte " + std::to_string(total) + ", the item at " +
                                  std::to_string(size));
  for (int k = 0; k < n; ++k) {
    const std::string set = at("geometry set", k);
    Reader s(geometry, start, start + sizes[k], "a geometry set");
    const uint32_t records = s.u16();
    struct Face {
      uint32_t record;
      uint32_t colour;
    };
    std::vector<Face> faces;
    for (uint32_t j = 0; j < records; ++j) {
      const uint32_t header = s.u8();
      const uint32_t type = header & 15;
      if (type == 0) {
        faces.push_back({j, s.u8()});
        Corner corners[3];
        for (Corner& c : corners) {
          c.x = s.i16();
          c.y = s.i16();
          c.z = s.i16();
        }
        if (const char* why = neverDrawn(header >> 4, corners))
          warnings.push_back(set + " record " + std::to_string(j) + ": " + why);
      } else if (type == 1) {
        const uint32_t image = s.u16();
        if ((image & 255) >= LevelCheck::SHARED_SPRITE_COUNT)
          fail(LevelRule::ImageId, set + " record " + std::to_string(j) + ": image id " + std::to_string(image));
        s.skip(10);
      } else {
        fail(LevelRule::RecordType, set + " record " + std::to_string(j) + ": type " + std::to_string(type));
      }
    }
    const uint32_t colours = s.u16();
    const size_t table = s.position();
    s.skip(static_cast<size_t>(colours) * 4);
    if (s.position() != s.end())
      fail(LevelRule::SetSizes, set + " holds " + std::to_string(s.end() - s.position()) +
                                    " bytes past its colour table");
    for (const Face& f : faces) {
      if (f.colour >= colours)
        fail(LevelRule::ColourIndex, set + " record " + std::to_string(f.record) + ": colour index " +
                                         std::to_string(f.colour) + " of " + std::to_string(colours));
      Reader c(geometry, table + f.colour * 4, table + f.colour * 4 + 4, "a colour entry");
      const uint32_t image = c.u32() & 0xFFFF;
      if ((image & 255) >= LevelCheck::SHARED_SPRITE_COUNT)
        fail(LevelRule::ImageId, set + " record " + std::to_string(f.record) + ": image id " + std::to_string(image));
    }
    start += sizes[k];
  }
  return n;
}

struct Counts {
  int sets = 0, objects = 0, scripts = 0, events = 0;
  int casts = 0;  // of the event being checked
};

void checkOperand(OperandRole role, int32_t v, const Counts& c, const std::string& where) {
  bool inside = true;
  switch (role) {
    case OperandRole::Any: break;
    case OperandRole::LevelObject: inside = v >= 0 && v < c.objects; break;
    case OperandRole::LevelObjectOrPlayer: inside = v >= -1 && v < c.objects; break;
    case OperandRole::Script: inside = v < c.scripts; break;
    case OperandRole::Event: inside = v < c.events; break;
    case OperandRole::GeometrySet: inside = v >= -1 && v < c.sets; break;
    case OperandRole::OptionalLevelObject: inside = v < c.objects; break;
    case OperandRole::Cast: inside = v >= 0 && v < c.casts; break;
    case OperandRole::OptionalCast: inside = v < c.casts; break;
    case OperandRole::PlayMode: inside = v >= 20 && v <= 25; break;
  }
  if (!inside) fail(LevelRule::OperandRange, where + ": operand " + std::to_string(v) + " names nothing");
}

std::vector<int32_t> readOperandList(Reader& r) {
  const uint32_t k = r.u16();
  std::vector<int32_t> operands(k);
  for (uint32_t i = 0; i < k; ++i) operands[i] = r.i16();
  return operands;
}

void checkOperands(const std::vector<int32_t>& operands, uint8_t minOperands, const OperandRole* roles,
                   const Counts& c, const std::string& where) {
  if (operands.size() < minOperands)
    fail(LevelRule::OperandCount, where + " has " + std::to_string(operands.size()) + " operands, needs " +
                                      std::to_string(minOperands));
  if (roles)
    for (size_t i = 0; i < operands.size() && i < MAX_RULE_OPERANDS; ++i) checkOperand(roles[i], operands[i], c, where);
}

// Reads one operand list (u16 k, k x i16) and checks it against a rule's roles.
std::vector<int32_t> readOperands(Reader& r, uint8_t minOperands, const OperandRole* roles, const Counts& c,
                                  const std::string& where) {
  std::vector<int32_t> operands = readOperandList(r);
  checkOperands(operands, minOperands, roles, c, where);
  return operands;
}

// The object has the parameters the constructor of `type` reads.
void checkTypeParameters(const ObjectInfo& o, int type, const std::string& object) {
  const int count = o.parameterCount();
  const int need = LevelCheck::typeParameters(type, o.param(0), count, o.shape != -1, o.flags);
  if (count < need)
    fail(LevelRule::KindParameters, object + " of kind " + std::to_string(o.kind) + ", built as type " +
                                        std::to_string(type) + ", has " + std::to_string(count) +
                                        " parameters, needs " + std::to_string(need));
}

bool hasChildLink(const std::vector<ObjectInfo>& objects, const ObjectInfo& o) {
  for (int32_t k : o.links)
    if (objects[k].flags & FLAG_CHILD) return true;
  return false;
}

// An object a holder builds as a child (or a segment builds as a member): parameter 0 is its type,
// which reads its own parameters and is no holder itself, so holders never build holders. The one
// exception is a cluster's segment of the cluster's own type: its set-up builds only the linked objects
// flagged as children, and with none flagged it builds nothing, leaving its members to the cluster.
void checkBuiltMember(const std::vector<ObjectInfo>& objects, int k, const std::string& holder, int holderType) {
  const ObjectInfo& o = objects[k];
  const std::string object = at("level object", k);
  if (o.parameterCount() == 0)
    fail(LevelRule::KindParameters, object + ", built by " + holder + ", has no type parameter");
  const int type = o.param(0);
  const bool segment = holderType == TYPE_CLUSTER && type == TYPE_CLUSTER && !hasChildLink(objects, o);
  if (isHolder(type) && !segment)
    fail(LevelRule::NestedHolder, object + ", built by " + holder + ", is a holder of type " + std::to_string(type));
  checkTypeParameters(o, type, object);
}

// What the actors built from the objects read of them: the player before the actors that look at it,
// the parameters of every constructor, and the children of holders.
void checkConstruction(const std::vector<ObjectInfo>& objects) {
  int start = -1;
  for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
    const ObjectInfo& o = objects[i];
    const std::string object = at("level object", i);
    const int type = loadedType(o);
    if (o.kind == 3 && start < 0) start = i;
    if (start < 0 && (o.kind == 8 || o.kind == 12 || (o.kind == 4 && type == TYPE_WALKING_HOLDER)))
      fail(LevelRule::PlayerStart, object + " of kind " + std::to_string(o.kind) + " comes before the player start");
    if (type < 0) continue;
    checkTypeParameters(o, type, object);
    if (!isHolder(type)) continue;
    for (int32_t k : o.links) {
      if (!(objects[k].flags & FLAG_CHILD)) continue;
      checkBuiltMember(objects, k, object, type);
      if (type != TYPE_CLUSTER) continue;
      for (int32_t j : objects[k].links)
        if (objects[j].kind != KIND_ITEM) checkBuiltMember(objects, j, at("segment", k), -1);
    }
  }
}

std::vector<ObjectInfo> checkObjects(Reader& r, const Counts& c) {
  int props = 0, actors = 0, zones = 0, boxes = 0, starts = 0;
  std::vector<ObjectInfo> objects(c.objects);
  for (int i = 0; i < c.objects; ++i) {
    const std::string object = at("level object", i);
    ObjectInfo& info = objects[i];
    const uint32_t kind = r.u8();
    const uint32_t byteParam = r.u8();
    const int32_t shape = r.i16();
    r.skip(6);
    const int32_t flags = r.i16();
    r.skip(4);
    const uint32_t n = r.u8();
    std::vector<int32_t> params(n);
    for (uint32_t p = 0; p < n; ++p) params[p] = r.i16();
    const uint32_t m = r.u8();
    for (uint32_t l = 0; l < m; ++l) {
      const int32_t link = r.i16();
      if (link < 0 || link >= c.objects) fail(LevelRule::Link, object + ": link " + std::to_string(link));
      info.links.push_back(link);
    }
    info.kind = static_cast<int>(kind);
    info.script = static_cast<int>(byteParam);
    info.shape = shape;
    info.flags = flags;
    info.params = params;
    if (shape != -1 && static_cast<uint16_t>(shape) >= c.sets)
      fail(LevelRule::Shape, object + ": shape " + std::to_string(shape) + " of " + std::to_string(c.sets) + " sets");
    if (const KindRule* rule = LevelCheck::kindRule(static_cast<int>(kind)); rule && n < rule->minParameters)
      fail(LevelRule::KindParameters, object + " of kind " + std::to_string(kind) + " has " + std::to_string(n) +
                                          " parameters");
    switch (kind) {
      case 0: ++props; break;
      case 1: case 7: case 8: case 9: case 11: case 12: case 14: ++actors; break;
      case 2:
        ++zones;
        if (static_cast<int>(n) < LevelCheck::zoneParameters(flags))
          fail(LevelRule::KindParameters, object + ": trigger zone with flags " + std::to_string(flags) + " has " +
                                              std::to_string(n) + " parameters");
        if (byteParam != 255 && static_cast<int>(byteParam) >= c.scripts)
          fail(LevelRule::OperandRange, object + ": trigger zone script " + std::to_string(byteParam) + " names nothing");
        break;
      case 3:
        ++starts;
        if (params[0] != 20 && params[0] != 24 && params[0] != 25)
          fail(LevelRule::PlayerStart, object + ": player start of type " + std::to_string(params[0]));
        ++actors;
        break;
      case 4: if (flags & FLAG_PRESENT) ++actors; break;
      case 5: ++boxes; break;
      case 10: case 104: if (shape != -1) ++actors; break;
      default: break;
    }
    // Children are built by their holder's constructor, at most once per child object.
    if (flags & FLAG_CHILD) ++actors;
  }
  if (starts != 1) fail(LevelRule::PlayerStart, std::to_string(starts) + " player starts");
  if (props > LevelCheck::MAX_PROPS) fail(LevelRule::PropCapacity, std::to_string(props) + " props");
  if (actors > LevelCheck::MAX_ACTORS) fail(LevelRule::ActorCapacity, std::to_string(actors) + " actors");
  if (props + actors > LevelCheck::MAX_DRAW_ENTRIES)
    fail(LevelRule::DrawCapacity, std::to_string(props + actors) + " draw-list entries");
  if (zones > LevelCheck::MAX_TRIGGER_ZONES) fail(LevelRule::ZoneCapacity, std::to_string(zones) + " trigger zones");
  if (boxes > LevelCheck::MAX_LEVEL_BOXES) fail(LevelRule::BoxCapacity, std::to_string(boxes) + " level boxes");
  checkConstruction(objects);
  return objects;
}

struct Instruction {
  int32_t opcode;
  std::vector<int32_t> operands;
};
using ScriptText = std::vector<Instruction>;

std::vector<ScriptText> readScripts(Reader& r, const Counts& c) {
  std::vector<ScriptText> scripts(c.scripts);
  for (ScriptText& script : scripts) {
    const uint32_t n = r.u16();
    for (uint32_t i = 0; i < n; ++i) {
      const int32_t opcode = r.i16();
      script.push_back({opcode, readOperandList(r)});
    }
  }
  return scripts;
}

// Who runs each script: the actors (the script bytes of the objects walkers reach, the level script's
// actor-script and threshold instructions), or the level script's interpreter (zones, blocks and
// script spots, events, calls, prompts, watches and countdowns, an actor's instruction 43). A script
// no one names is checked as a level script.
struct ScriptUsers {
  std::vector<uint8_t> actors, level;
  bool runByActors(int s) const { return actors[s]; }
  bool runAsLevelScript(int s) const { return level[s] || !actors[s]; }
};

bool mark(std::vector<uint8_t>& users, int32_t script) {
  if (script < 0 || script >= static_cast<int32_t>(users.size()) || users[script]) return false;
  users[script] = 1;
  return true;
}

int32_t operandAt(const Instruction& in, size_t k) { return k < in.operands.size() ? in.operands[k] : -1; }

ScriptUsers findUsers(const std::vector<ObjectInfo>& objects, const std::vector<ScriptText>& scripts,
                      const std::vector<int32_t>& eventScripts) {
  ScriptUsers u{std::vector<uint8_t>(scripts.size(), 0), std::vector<uint8_t>(scripts.size(), 0)};
  for (const ObjectInfo& o : objects) {
    if (o.script == 255) continue;
    const bool level = o.kind == 2 || o.kind == 5 || o.kind == 8 || o.kind == 12;
    mark(level ? u.level : u.actors, o.script);
  }
  for (int32_t s : eventScripts) mark(u.level, s);
  // What a script names depends on how it runs, and that may be learnt from another script: repeat
  // until nothing new is learnt (every round marks at least one script, so this ends).
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t s = 0; s < scripts.size(); ++s) {
      for (const Instruction& in : scripts[s]) {
        if (u.runAsLevelScript(static_cast<int>(s))) {
          switch (in.opcode) {
            case 3: case 4: changed |= mark(u.actors, operandAt(in, 1)); break;
            case 41: changed |= mark(u.level, operandAt(in, 2)); break;
            case 66: changed |= mark(u.level, operandAt(in, 0)); break;
            case 72: changed |= mark(u.level, operandAt(in, 1)); break;
            case 63: case 69:
              // 1 stands for none.
              for (size_t k = 0; k < 2; ++k)
                if (operandAt(in, k) != 1) changed |= mark(u.level, operandAt(in, k));
              break;
            default: break;
          }
        }
        if (u.runByActors(static_cast<int>(s)) && in.opcode == 43) changed |= mark(u.level, operandAt(in, 0));
      }
    }
  }
  return u;
}

// Each script against the rules of the interpreters that run it; then the level scripts' calls.
void checkScripts(const std::vector<ScriptText>& scripts, const ScriptUsers& users, const Counts& c) {
  std::vector<std::vector<int>> calls(c.scripts);
  for (int s = 0; s < c.scripts; ++s) {
    for (size_t i = 0; i < scripts[s].size(); ++i) {
      const Instruction& in = scripts[s][i];
      const std::string where = at("script", s) + " instruction " + std::to_string(i);
      if (users.runByActors(s)) {
        const OpcodeRule* rule = LevelCheck::actorOpcodeRule(in.opcode);
        checkOperands(in.operands, rule ? rule->minOperands : 0, rule ? rule->roles : nullptr, c,
                      where + " (actor script)");
      }
      if (!users.runAsLevelScript(s)) continue;
      const OpcodeRule* rule = LevelCheck::opcodeRule(in.opcode);
      checkOperands(in.operands, rule ? rule->minOperands : 0, rule ? rule->roles : nullptr, c, where);
      if (!rule || !rule->callsScript) continue;
      for (int k = 0; k < MAX_RULE_OPERANDS && k < static_cast<int>(in.operands.size()); ++k)
        if (rule->roles[k] == OperandRole::Script && in.operands[k] >= 0) calls[s].push_back(in.operands[k]);
    }
  }
  // A call cycle would recurse without end: depth-first search with colours.
  std::vector<uint8_t> colour(c.scripts, 0);
  for (int root = 0; root < c.scripts; ++root) {
    if (colour[root]) continue;
    std::vector<std::pair<int, size_t>> stack{{root, 0}};
    colour[root] = 1;
    while (!stack.empty()) {
      auto& [s, next] = stack.back();
      if (next == calls[s].size()) {
        colour[s] = 2;
        stack.pop_back();
        continue;
      }
      const int callee = calls[s][next++];
      if (colour[callee] == 1)
        fail(LevelRule::ScriptCycle, at("script", s) + " calls script " + std::to_string(callee) + ", which leads back");
      if (colour[callee] == 0) {
        colour[callee] = 1;
        stack.push_back({callee, 0});
      }
    }
  }
}

// Returns the scripts the events run (step 10) and hand to their button prompts (step 13).
std::vector<int32_t> checkEvents(Reader& r, Counts c) {
  std::vector<int32_t> scripts;
  for (int e = 0; e < c.events; ++e) {
    const uint32_t casts = r.u16();
    c.casts = static_cast<int>(casts);
    const uint32_t steps = r.u16() + r.u16();
    for (uint32_t k = 0; k < casts; ++k) {
      r.skip(4);
      const int32_t object = r.i16();
      if (object < -1 || object >= c.objects)
        fail(LevelRule::CastObject, at("event", e) + " cast " + std::to_string(k) + ": object " + std::to_string(object));
    }
    for (uint32_t k = 0; k < steps; ++k) {
      const int32_t first = r.i16();
      r.skip(6);
      const EventStepRule* rule = LevelCheck::eventStepRule(first);
      const std::vector<int32_t> operands = readOperands(r, rule ? rule->minOperands : 0, rule ? rule->roles : nullptr,
                                                         c, at("event", e) + " step " + std::to_string(k));
      if (first == 10 && !operands.empty()) scripts.push_back(operands[0]);
      if (first == 13)
        for (size_t j = 0; j < 2 && j < operands.size(); ++j)
          if (operands[j] != 1) scripts.push_back(operands[j]);
    }
  }
  return scripts;
}

}  // namespace

LevelCheckResult LevelCheck::check(const uint8_t* level, size_t levelSize, const uint8_t* geometry,
                                   size_t geometrySize) {
  std::vector<std::string> warnings;
  try {
    Counts c;
    c.sets = checkGeometry(geometry, geometrySize, warnings);
    Reader r(level, levelSize, "the level item");
    const uint32_t used = r.u16();
    for (uint32_t k = 0; k < used; ++k) {
      const uint32_t id = r.u16();
      if (static_cast<int>(id) >= c.sets)
        fail(LevelRule::SetId, "set id " + std::to_string(id) + " of " + std::to_string(c.sets) + " sets");
    }
    c.objects = r.i16();
    c.scripts = r.i16();
    c.events = r.i16();
    if (c.objects < 0 || c.scripts < 0 || c.events < 0)
      fail(LevelRule::NegativeCount, "counts " + std::to_string(c.objects) + ", " + std::to_string(c.scripts) +
                                         ", " + std::to_string(c.events));
    const std::vector<ObjectInfo> objects = checkObjects(r, c);
    const std::vector<ScriptText> scripts = readScripts(r, c);
    const std::vector<int32_t> eventScripts = checkEvents(r, c);
    checkScripts(scripts, findUsers(objects, scripts, eventScripts), c);
    return {LevelRule::Accepted, {}, std::move(warnings)};
  } catch (const Failure& f) {
    return {f.rule, f.reason, std::move(warnings)};
  }
}

const char* LevelCheck::ruleName(LevelRule rule) {
  switch (rule) {
    case LevelRule::Accepted: return "accepted";
    case LevelRule::ReadOutside: return "read outside the item";
    case LevelRule::NegativeCount: return "negative count";
    case LevelRule::SetSizes: return "set sizes";
    case LevelRule::RecordType: return "record type";
    case LevelRule::ColourIndex: return "colour index";
    case LevelRule::ImageId: return "image id";
    case LevelRule::SetId: return "set id";
    case LevelRule::Shape: return "shape";
    case LevelRule::Link: return "link";
    case LevelRule::KindParameters: return "kind parameters";
    case LevelRule::PlayerStart: return "player start";
    case LevelRule::PropCapacity: return "prop capacity";
    case LevelRule::ActorCapacity: return "actor capacity";
    case LevelRule::DrawCapacity: return "draw-list capacity";
    case LevelRule::ZoneCapacity: return "trigger-zone capacity";
    case LevelRule::BoxCapacity: return "level-box capacity";
    case LevelRule::CastObject: return "cast object";
    case LevelRule::OperandCount: return "operand count";
    case LevelRule::OperandRange: return "operand range";
    case LevelRule::ScriptCycle: return "script cycle";
    case LevelRule::NestedHolder: return "nested holder";
  }
  return "?";
}

const OpcodeRule* LevelCheck::opcodeRule(int opcode) {
  for (const OpcodeRule& r : OPCODE_RULES)
    if (r.opcode == opcode) return &r;
  return nullptr;
}

const OpcodeRule* LevelCheck::actorOpcodeRule(int opcode) {
  for (const OpcodeRule& r : ACTOR_OPCODE_RULES)
    if (r.opcode == opcode) return &r;
  return nullptr;
}

const EventStepRule* LevelCheck::eventStepRule(int step) {
  for (const EventStepRule& r : EVENT_STEP_RULES)
    if (r.step == step && r.step >= 0) return &r;
  return nullptr;
}

int LevelCheck::zoneParameters(int flags) {
  // The variant is the first of these bits the zone has, as the game tests them.
  if (flags & 2) {
    if (flags & 8) return 0;
    if (flags & (4 | 0x40)) return 2;
    return 3;
  }
  if (flags & 0x10) return 0;
  if (flags & 0x20) return 2;
  return 0;
}

int LevelCheck::typeParameters(int type, int firstParameter, int count, bool shaped, int flags) {
  switch (type) {
    case 0: return shaped || (flags & 1) ? 0 : 3;  // a shapeless, raised prop: ledge, width, ramp
    case 7: return count == 0 ? 0 : 4;             // sprite, animation, -, size
    case 8: return 8;    // health, size, sprite, wreck animation and shape, facing, effect sprite and animation
    case 9:                                        // by variant
      switch (firstParameter) {
        case 1: case 2: case 3: case 4: case 5: return 4;  // reach or delay, burn or arm switch, off time
        default: return 1;
      }
    case 10: return 2;   // the node's wait and speed
    case 12: return 6;   // health, sprite, sink animation, sink speed, depth, ruin shape
    case 13: return 5;   // sprite, animation, palette, -, size
    default: return 0;
  }
}

const KindRule* LevelCheck::kindRule(int kind) {
  for (const KindRule& r : KIND_RULES)
    if (r.kind == kind) return &r;
  return nullptr;
}
