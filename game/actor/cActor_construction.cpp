// cActor: construction. init applies the common defaults, copies the level object the actor is built
// from, then runs the set-up of its type: sprite, health, sensing range, speed, size, flags, box slot
// and first state. Holders build and list their children themselves; the caller lists the actor.
//
// Random draws (placement jitter, timers, the lurking start) go through cGame::s_testRandom when a test
// sets it. Set-ups that look at the player's form (blocks, structures, the walking holder) take a
// missing player as one in no special form: a checkpoint restore builds some actors before the
// snapshot's player.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "game/support/UsageRecorder.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <climits>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t U = 256;  // one unit
// Marks a row value to skip. It cannot be 0, because some rows set a speed of 0 on purpose.
constexpr int32_t KEEP = INT32_MIN;
// Minus 10000 units, the previous height an item starts with.
constexpr int32_t NO_GROUND = -2560000;
// Timer value of a variant 2 hazard whose parameter 2 is 0, in place of a count.
constexpr int32_t TIMER_WAITS_FOR_SCRIPT = -2;
constexpr int32_t BOSS_MUSIC = 8;
constexpr int32_t ITEM_SPRITE = SpriteTables::ITEM_SPRITE;
constexpr int32_t SUMMON_SPACING = 25600;  // 100 units
constexpr int32_t LARGE_ENEMY_SPRITE = 57;
constexpr int32_t LARGE_ENEMY_ATTACK = 16;
constexpr int32_t MINION_MEASURE_SPRITE = 47;
constexpr int32_t ITEM_KIND = 7;
constexpr int32_t PLAYER_MAIN_FORM = 20;
constexpr int32_t PLAYER_SIDE_FORM = 25;

// ObjectFlags the rows carry over, and the ActorFlags each becomes.
constexpr int32_t FROM_OBJECT[][2] = {{ObjectFlags::OPTION_2000, ActorFlags::OPTION_2000},
                                      {ObjectFlags::OPTION_4000, ActorFlags::OPTION_4000},
                                      {ObjectFlags::OPTION_8, ActorFlags::SLOW},
                                      {ObjectFlags::MIRRORED, ActorFlags::MIRRORED},
                                      {ObjectFlags::NO_SLOT_OR_BONUS, ActorFlags::CARRIES_BONUS}};
// Names all five sources of FROM_OBJECT. ENEMY_SOURCES leaves out the two options 2000 and 4000,
// so setting those on an object of such a type changes nothing in m_flags.
constexpr int32_t COMMON_ENEMY_SOURCES = ObjectFlags::OPTION_2000 | ObjectFlags::OPTION_4000 | ObjectFlags::OPTION_8 |
                                         ObjectFlags::MIRRORED | ObjectFlags::NO_SLOT_OR_BONUS;
constexpr int32_t ENEMY_SOURCES = ObjectFlags::OPTION_8 | ObjectFlags::MIRRORED | ObjectFlags::NO_SLOT_OR_BONUS;
constexpr int32_t ENEMY_FLAGS = ActorFlags::ENEMY | ActorFlags::TARGETABLE;

// What a type's row sets before its own set-up: the fields (KEEP: the common value stays), the flags,
// the level object's flags it carries over, and whether it takes a box slot of its own. The type's
// sprite is SpriteTables::actorTypeSprite.
struct TypeRow {
  int16_t type;
  // Range and speed are 24.8 values and size is 8.8: 307200 is 1200 units, 15360 is 60 units, and
  // a size of 512 is twice the normal 256.
  int32_t health, range, speed, size;
  int32_t flags, fromObject;
  bool slot;
};

// One row per type, so the order of the rows does not matter. A type without a row keeps what init
// gave it and relies on its case in initType.
constexpr TypeRow TYPE_ROWS[] = {
    {102, 50, 307200, 15360, KEEP, ActorFlags::TARGETABLE, ObjectFlags::OPTION_8, true},
    {104, KEEP, KEEP, 12800, KEEP, 0, ObjectFlags::OPTION_8, false},
    {105, 2000, 384000, 4608, 512, ActorFlags::TARGETABLE, ObjectFlags::MIRRORED, true},
    {106, 110, 102400, 5120, KEEP, ENEMY_FLAGS, COMMON_ENEMY_SOURCES, true},
    {107, 110, 102400, 5120, KEEP, ENEMY_FLAGS, COMMON_ENEMY_SOURCES, true},
    {108, 2000, 409600, 5120, 384, ENEMY_FLAGS, 0, true},
    {109, KEEP, KEEP, 12800, KEEP, 0, 0, false},
    {110, 110, 102400, 5120, KEEP, ENEMY_FLAGS, COMMON_ENEMY_SOURCES, true},
    {111, KEEP, KEEP, KEEP, KEEP, ActorFlags::LINKED | ActorFlags::TARGETABLE, 0, false},
    {112, 20000, 409600, 15360, 384, ActorFlags::TARGETABLE, ObjectFlags::OPTION_8 | ObjectFlags::MIRRORED, true},
    {113, 300, KEEP, 6400, KEEP, ActorFlags::TARGETABLE, ObjectFlags::OPTION_8, true},
    {116, 900, 512000, 0, 512, ActorFlags::TARGETABLE, ObjectFlags::MIRRORED, true},
    {117, 900, 512000, 0, 512, ActorFlags::TARGETABLE, ObjectFlags::MIRRORED, true},
    {118, 5000, 25600, 2560, 384, ActorFlags::TARGETABLE, ObjectFlags::OPTION_8, true},
    {119, 10000, KEEP, 0, 1024, ActorFlags::TARGETABLE, ObjectFlags::OPTION_8, true},
    {121, 2000, 384000, 2560, 768, ActorFlags::OWNS_CHILDREN | ActorFlags::TARGETABLE, 0, false},
    {122, 111, 307200, 5120, KEEP, ENEMY_FLAGS, COMMON_ENEMY_SOURCES, true},
    {123, 112, 256000, 5120, KEEP, ENEMY_FLAGS, COMMON_ENEMY_SOURCES, true},
    {124, 115, 51200, 7680, KEEP, ENEMY_FLAGS, ENEMY_SOURCES, true},
    {125, 113, 153600, 5120, KEEP, ENEMY_FLAGS, ENEMY_SOURCES, true},
    {126, 114, 179200, 5120, KEEP, ENEMY_FLAGS, ENEMY_SOURCES, true},
    {127, KEEP, 384000, 2560, 768, ActorFlags::OWNS_CHILDREN | ActorFlags::UNHURT | ActorFlags::TARGETABLE, 0,
     true},
    {128, 20, KEEP, 15360, KEEP, ActorFlags::TARGETABLE, 0, false},
    {129, 110, 102400, 5120, KEEP, ENEMY_FLAGS,
     ObjectFlags::OPTION_2000 | ObjectFlags::OPTION_4000 | ObjectFlags::OPTION_8 | ObjectFlags::NO_SLOT_OR_BONUS, true},
    {150, KEEP, KEEP, KEEP, KEEP, 0, ObjectFlags::OPTION_8, false},
    {151, KEEP, KEEP, KEEP, KEEP, 0, ObjectFlags::OPTION_8, false},
    {152, KEEP, KEEP, KEEP, KEEP, 0, ObjectFlags::OPTION_8, false},
    {153, KEEP, KEEP, KEEP, KEEP, 0, ObjectFlags::OPTION_8, false},
    {154, KEEP, KEEP, KEEP, KEEP, 0, ObjectFlags::OPTION_8, false},
    {155, KEEP, KEEP, KEEP, KEEP, 0, ObjectFlags::OPTION_8, false},
    {160, KEEP, KEEP, KEEP, KEEP, 0, ObjectFlags::OPTION_8, false},
    {161, 300, KEEP, KEEP, KEEP, ActorFlags::TARGETABLE, 0, true},
};

const TypeRow* rowOf(int32_t type) {
  for (const TypeRow& row : TYPE_ROWS)
    if (row.type == type) return &row;
  return nullptr;
}

// The row's fields, flags and box slot.
void applyRow(cActor* a, const TypeRow& row) {
  // Health and maximum are set together so that the actor starts at full health; set-ups that
  // change health later keep the same pairing.
  if (row.health != KEEP) a->m_health = a->m_maxHealth = row.health;
  if (row.range != KEEP) a->m_senseRange = row.range;
  if (row.speed != KEEP) a->m_speed = row.speed;
  if (row.size != KEEP) a->m_sizeFactor = row.size;
  int32_t flags = a->m_flags | row.flags;
  // A flag is carried over when the row lists it and the level object has it. This reads
  // m_objectFlags, so the level object must have been copied before the row is applied.
  for (const auto& map : FROM_OBJECT)
    if ((row.fromObject & map[0]) && (a->m_objectFlags & map[0])) flags |= map[1];
  a->m_flags = flags;
  if (!row.slot) return;
  // The slot is reserved without a box. A type whose own set-up calls takeSlot must leave slot
  // false in its row, or the second index would replace this one in m_boxSlot.
  const int32_t slot = a->allocBoxSlot();
  a->m_boxSlot = slot;
}

bool holds(JavaArray* table, int32_t i) { return table && i >= 0 && i < table->m_length; }

// The player's form, -1 without a player.
int32_t playerForm() {
  // The -1 equals neither form constant, so without a player blocks keep their plain box and the
  // walking holder gets its larger health.
  cActor* player = S().cActor_player;
  return player ? player->m_type : -1;
}

ASprite* actorSprite(int32_t id) {
  ObjectArray* sprites = S().cActor_sprites;
  return holds(sprites, id) ? static_cast<ASprite*>(sprites->data()[id]) : nullptr;
}

// Row entries of other level objects, read where the row exists (0 / null elsewhere).
int32_t objectFlagsOf(int32_t i) {
  // A missing row reads as no flags, so a link that points nowhere is not taken for a child.
  ShortArray* flags = S().cActor_objectFlags;
  return holds(flags, i) ? flags->data()[i] : 0;
}

int32_t objectKindOf(int32_t i) {
  // Here 0 could be a real kind, so a missing row gives -1, which cannot match ITEM_KIND.
  ShortArray* kinds = S().cActor_objectKinds;
  return holds(kinds, i) ? kinds->data()[i] : -1;
}

// Null stands both for an index outside the table and for a row whose array is not there yet;
// attachClusterLinks uses this to spot objects that were not read.
ShortArray* objectShorts(ObjectArray* table, int32_t i) {
  return holds(table, i) ? static_cast<ShortArray*>(table->data()[i]) : nullptr;
}

// Entries past the end read as 0, so short parameter rows are allowed. Loops over links bound
// themselves by lengthOf, since a 0 there would name level object 0.
int32_t shortAt(ShortArray* a, int32_t k) { return a && k >= 0 && k < a->m_length ? a->data()[k] : 0; }
int32_t lengthOf(ShortArray* a) { return a ? a->m_length : 0; }

// The actor type a child object is built as: its parameter 0.
int32_t childType(int32_t object) { return shortAt(objectShorts(S().cActor_objectParams, object), 0); }
ShortArray* linksOf(int32_t object) { return objectShorts(S().cActor_objectLinks, object); }

int32_t objectCoordinate(IntArray* table, int32_t i, const char* what) {
  if (holds(table, i)) return table->data()[i];
  g_DebugLog("cActor::init: no level object %d for its %s", i, what);
  return 0;
}

cActor* actorIn(ObjectArray* list, int32_t i) {
  if (!holds(list, i)) return nullptr;
  Object* o = list->data()[i];
  // The class id is checked before the cast, so an entry of another class or an empty one is
  // skipped by the caller.
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// A new actor for level object `object`, built as the object's child type; null when none can be made.
cActor* newChild(int32_t object) {
  cActor* child = newDefault<cActor>(ID_cActor);
  if (!child) {
    g_DebugLog("cActor::init: no room for the child of level object %d", object);
    return nullptr;
  }
  // Runs the whole set-up, so a child whose type has children of its own builds them inside this
  // call. Jitter width 0 keeps it at its object. The child is not listed yet: the caller first
  // overrides fields, then adds it.
  child->init(-1, childType(object), object, 0);
  return child;
}

}  // namespace

// The order matters: defaults first, then the level object, then the type. Each stage overwrites
// the one before, and the type's set-up reads position, parameters and object flags that the level
// object supplied.
void cActor::init(int32_t spriteId, int32_t type, int32_t levelIndex, int32_t jitterWidth) {
  cActor* self = this;
  self->initFields();
  self->m_savedSpriteId = -1;
  self->m_sizeFactor = 256;
  self->m_summonSlot = -1;
  self->m_flags = 0;
  // Provisional: the type's sprite from SpriteTables or a sprite parameter may replace it in
  // initType.
  self->m_spriteId = static_cast<int16_t>(spriteId);
  self->m_type = type;
  IntArray* rect = newArray<IntArray>(4);
  self->m_localRect = rect;
  IntArray* box = newArray<IntArray>(6);
  self->m_box = box;
  self->m_active = self->m_visible = 1;
  self->m_boxSlot = -1;
  self->m_aimState = -1;
  // All three start at the actor's own object; clusters later point the target elsewhere. An index
  // of -1 means the actor has no level object.
  self->m_levelIndex = self->m_currentObject = self->m_targetObject = levelIndex;
  self->m_carrierObject = -1;
  self->m_parent = nullptr;
  self->m_script = -1;
  self->m_subMode = -1;
  self->m_facing = self->m_side = -1;
  self->m_senseRange = 0;
  // The width arrives in units and is kept as 24.8. It must be stored before the two stages below:
  // one scatters the position by it, and initMinion reads it as the summoning spread.
  self->m_jitterWidth = jitterWidth << 8;
  if (levelIndex >= 0) {
    // initFromLevelObject indexes the object tables without checks of its own, so this test has to
    // come first.
    if (hasLevelObject(levelIndex))
      self->initFromLevelObject(levelIndex);
    else
      g_DebugLog("cActor::init: no level object %d, type %d built without one", levelIndex, type);
  }
  self->initType();
  // Reported last so that the sprite is the one the type settled on, not the one passed in.
  if (UsageRecorder::on()) UsageRecorder::report({UsageRequest::ACTOR_INIT, -1, type, self->m_spriteId});
}

void cActor::initFromLevelObject(int32_t i) {
  cActor* self = this;
  GameStatics& s = S();
  const int32_t script = s.cActor_objectScripts->data()[i];
  // -1 means no script and must survive the mask, which would otherwise turn it into 255. Other
  // values keep their low byte: 0x0103 becomes 3.
  const int32_t scriptNumber = script == -1 ? -1 : (script & 255);
  // The same number has two uses: these two types keep it in m_arrivalScript, the others in
  // m_route.
  if (self->m_type == ActorType::BLOCK || self->m_type == ActorType::SINKING_STRUCTURE)
    self->m_arrivalScript = scriptNumber;
  else
    self->m_route = scriptNumber;
  const int32_t shape = s.cActor_objectShapes->data()[i];
  // The mask makes other negative entries positive, -2 becoming 65534, so that -1 alone reads as
  // no shape and m_shape >= 0 is a valid test.
  self->m_shape = shape == -1 ? -1 : (shape & 0xFFFF);
  const int32_t w = self->m_jitterWidth;
  // A width of 100 units is 25600 here, so the draw spans -12800 to 12800, 50 units to either
  // side. X is drawn before y; swapping them would change the placement a fixed random sequence
  // produces.
  const int32_t jitterX = cGame::drawRandom(-w / 2, w / 2);
  self->m_jitterX = jitterX;
  const int32_t jitterY = cGame::drawRandom(-w / 2, w / 2);
  self->m_jitterY = jitterY;
  self->m_jitterZ = 0;
  GameStatics& t = S();
  self->m_x = t.cActor_objectX->data()[i] + self->m_jitterX;
  self->m_y = t.cActor_objectY->data()[i] + self->m_jitterY;
  self->m_z = t.cActor_objectZ->data()[i];
  const int32_t flags = t.cActor_objectFlags->data()[i];
  self->m_objectFlags = flags;
  // The table holds half sizes in whole units, while the actor works in 24.8.
  self->m_halfWidth = t.cActor_objectHalfX->data()[i] * 256;
  self->m_halfDepth = t.cActor_objectHalfY->data()[i] * 256;
  // The actor points at the table's own arrays, not at copies, so writing through m_params or
  // m_links would change the level object.
  self->m_params = static_cast<ShortArray*>(t.cActor_objectParams->data()[i]);
  self->m_links = static_cast<ShortArray*>(t.cActor_objectLinks->data()[i]);
  self->m_active = (flags & ObjectFlags::INACTIVE) == 0;
  // Written back to the shared table, where later readers of this object see it; the actor's own
  // m_objectFlags keeps the value from before.
  if (self->m_type == ActorType::MARKER)
    t.cActor_objectFlags->data()[i] = static_cast<int16_t>(flags | ObjectFlags::OCCUPIED);
}

void cActor::initType() {
  cActor* self = this;
  const int32_t type = self->m_type;
  if (type == ActorType::JUNCTION_WALKER || type == ActorType::LARGE_ENEMY || type == ActorType::TWO_PART_BOSS)
    cGame::playMusic(BOSS_MUSIC, true);
  const int32_t sprite = SpriteTables::actorTypeSprite(type);
  // A negative result means the table has no sprite for the type, and the one given to init stays.
  if (sprite >= 0) self->m_spriteId = static_cast<int16_t>(sprite);
  // The row comes before the switch because several cases refine it, such as the holder's health
  // by player form. Moving it below would undo them.
  if (const TypeRow* row = rowOf(type)) applyRow(self, *row);
  switch (type) {
    case ActorType::SCENERY:
      // Scenery undoes the inactive state copied from its object: initSceneryBox reads that flag
      // as a request for a flat box instead.
      self->m_active = 1;
      self->initSceneryBox();
      break;
    case ActorType::SCENERY_TIMED: {
      // The random start puts equal objects out of step with one another.
      const int32_t timer = cGame::drawRandom(0, 6);
      self->m_timer = timer;
      break;
    }
    case ActorType::ITEM: self->initItem(); break;
    case ActorType::BLOCK: self->initBlock(); break;
    case ActorType::HAZARD: self->initHazard(); break;
    case ActorType::NODE_MODEL:
      self->setNodeState(0);
      // The bounds must be worked out before the slot is given m_box.
      self->computeBounds();
      self->takeSlotSharingBox();
      break;
    case ActorType::SINKING_STRUCTURE: self->initSinkingStructure(); break;
    case ActorType::IDLE_WALKER:
      self->m_spriteId = static_cast<int16_t>(self->paramAt(0));
      // Parameter 4 is an 8.8 size; 0 or less falls back to normal size.
      self->m_sizeFactor = self->paramAt(4) >= 1 ? self->paramAt(4) : 256;
      self->m_animation = self->m_savedAnimation = static_cast<int16_t>(self->paramAt(1));
      self->m_palette = static_cast<int8_t>(self->paramAt(2));
      break;
    case ActorType::NEAR_FAR_MODEL:
      self->m_health = self->m_maxHealth = (self->m_objectFlags & ObjectFlags::OPTION_64) ? 1 : 0;
      break;
    case ActorType::PLAYER:
    case ActorType::PLAYER_FLIGHT: self->initPlayer(); break;
    // A level may start the player in the side-flight form: it has the other forms' health.
    case ActorType::PLAYER_SIDE_FLIGHT: self->initPlayerHealth(); break;
    case ActorType::MODEL_VEHICLE: self->initModelVehicle(); break;
    case ActorType::HEAVY_ENEMY: self->m_facing = self->m_side = 3; break;
    case ActorType::ENEMY_106: case ActorType::ENEMY_107: case ActorType::ENEMY_110: case ActorType::ENEMY_122:
    case ActorType::ENEMY_123:
      self->startEnemy(0, true);
      break;
    case ActorType::ENEMY_125: self->startEnemy(61, true); break;
    case ActorType::ENEMY_126: self->startEnemy(32, true); break;
    case ActorType::ENEMY_129:
      self->startEnemy(0, false);
      // This type does not use startEnemy's two lurking poses: it goes to state 20 but stays in
      // animation 0.
      if (self->m_objectFlags & ObjectFlags::OPTION_800) self->m_state = 20;
      break;
    case ActorType::AMBUSHER: self->initAmbusher(); break;
    case ActorType::JUNCTION_WALKER:
      // Replaces the script number that came from the level object.
      self->m_route = 200;
      self->m_timer2 = 8;
      break;
    case ActorType::MINION: self->initMinion(); break;
    case ActorType::TWIN_GUN: self->setAnimation(6); break;
    case ActorType::LARGE_ENEMY: self->initLargeEnemy(); break;
    case ActorType::TWO_PART_BOSS:
      if (S().cActor_player) self->setUpPartGrid();
      break;
    case ActorType::STANDING_HOLDER:
      self->m_timer = -1;
      self->buildChildren(19, 800);
      break;
    case ActorType::WALKING_HOLDER:
      // Overrides the row, and reads the player's form once, at construction; a later change of
      // form does not alter it.
      self->m_health = self->m_maxHealth = playerForm() == PLAYER_SIDE_FORM ? 500 : 1200;
      self->m_timer = -1;
      self->buildChildren(20, 1600);
      break;
    case ActorType::SEGMENT_CLUSTER: self->initCluster(); break;
    case ActorType::SPEED_ONLY:
    case ActorType::NODE_WALKER:
      // 6 units with the option and 20 without, replacing any speed the row set.
      self->m_speed = (self->m_objectFlags & ObjectFlags::OPTION_8) ? 1536 : 5120;
      break;
    // Offsets are whole units from the actor's position: 100 to each side in x, 30 nearer to 70
    // further in y, and from its own z up to 70.
    case ActorType::LIFTABLE_152: self->takeSlotAround(-100, -30, 0, 100, 70, 70); break;
    case ActorType::SLOT_ONLY_153: self->takeSlotAround(-27, -30, 0, 27, 30, 150); break;
    case ActorType::LIFTABLE_154:
    case ActorType::SLOT_ONLY_155:
    case ActorType::LIFTABLE_160: self->takeSlotAround(-50, -30, 0, 50, 70, 70); break;
    default: break;
  }
}

void cActor::takeSlot() {
  const int32_t slot = allocBoxSlot();
  m_boxSlot = slot;
}

// For set-ups that have already filled m_box. A later change to m_box is followed by another
// setBoxSlotBox, as in initBlock.
void cActor::takeSlotSharingBox() {
  cActor* self = this;
  self->takeSlot();
  self->setBoxSlotBox(self->m_box);
}

// Takes offsets in whole units and leaves m_box untouched. With m_x at 2560, an x1 of -50 gives
// 2560 - 12800 = -10240.
void cActor::takeSlotAround(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
  cActor* self = this;
  self->takeSlot();
  self->setBoxSlotExtents(self->m_x + x1 * U, self->m_y + y1 * U, self->m_z + z1 * U, self->m_x + x2 * U,
                          self->m_y + y2 * U, self->m_z + z2 * U);
}

// Scenery without a shape takes its box from the level object; with one, from the shape. Either way
// the actor then stands at the far side of its footprint.
void cActor::initSceneryBox() {
  cActor* self = this;
  if (self->m_shape >= 0) {
    self->computeBounds();
    // Zero half sizes make the shift of m_y at the end of this method add nothing for shaped
    // scenery.
    self->m_halfWidth = self->m_halfDepth = 0;
  } else if (self->m_levelIndex >= 0 && self->m_box) {
    const int32_t x = self->m_x, y = self->m_y, z = self->m_z;
    const int32_t hw = self->m_halfWidth, hd = self->m_halfDepth;
    int32_t* b = self->m_box->data();
    // Uses the object's original y, before the shift below.
    b[1] = y - hd;
    b[4] = y + hd;
    if (self->m_objectFlags & ObjectFlags::INACTIVE) {
      // A flat box: no height limit in the box tests.
      b[0] = x - hw;
      b[3] = x + hw;
      b[2] = b[5] = z;
    } else {
      const int32_t c = self->paramAt(0) * 256;
      const int32_t w = self->paramAt(1) * 256;
      const int32_t r = self->paramAt(2) * 256;
      // Covers the footprint and a copy of it moved by c and widened by w on both sides. With x 0,
      // hw 10, c 5 and w 2 units, the left edge is min(-10, -7) = -10 and the right max(10, 17) =
      // 17.
      b[0] = std::min(x - hw, x - hw + c - w);
      b[3] = std::max(x + hw, x + hw + c + w);
      // Taking min and max keeps the bounds in order when parameter 2 is negative: -40 gives a box
      // from z - 40 units up to z.
      b[2] = std::min(z, z + r);
      b[5] = std::max(z, z + r);
    }
  }
  // Must follow the box, which is centred on the unshifted y. Afterwards m_y equals the box's far
  // edge b[4] for scenery boxed from its object.
  self->m_y += self->m_halfDepth;
}

void cActor::initPlayer() {
  cActor* self = this;
  self->initPlayerHealth();
  GameStatics& s = S();
  // These are shared game values, not fields of the actor, so building a player actor resets them
  // for the whole game.
  s.cActor_inputCooldown = 0;
  if (self->m_type == ActorType::PLAYER) {
    s.cGame_weaponByte = 0;
    self->m_side = 0;
  } else {
    // 40 units. The two forms also reset different weapon values: this one the index, the other
    // the byte.
    self->m_speed = 10240;
    s.cActor_form24Flag = 1;
    s.cGame_weaponIndex = 0;
  }
}

// Full health at the health upgrade the player has bought.
void cActor::initPlayerHealth() {
  cActor* self = this;
  GameStatics& s = S();
  IntArray* levels = s.cGame_upgradeLevels;
  ObjectArray* table = s.IMenus_UPGRADE_LEVEL_VALUES;
  // Entry 0 of the levels is the health upgrade and row 0 of the table its values; without levels
  // the player gets the first value.
  int32_t upgrade = levels && levels->m_length > 0 ? levels->data()[0] : 0;
  auto* values = table && table->m_length > 0 ? static_cast<IntArray*>(table->data()[0]) : nullptr;
  if (!values || values->m_length == 0) {
    g_DebugLog("cActor::init: no health table");
    // Health stays as it was before this call.
    return;
  }
  // An upgrade outside the table takes its nearest level rather than leaving the player dead.
  if (upgrade < 0 || upgrade >= values->m_length) {
    g_DebugLog("cActor::init: no health for upgrade %d", upgrade);
    // With four values, an upgrade of 6 becomes 3 and one of -1 becomes 0.
    upgrade = std::clamp(upgrade, 0, values->m_length - 1);
  }
  self->m_health = self->m_maxHealth = values->data()[upgrade];
}

// A sprite-29 item shows its state by its animation and can be collected from a box around it; other
// items are decoration in state 0.
void cActor::initItem() {
  cActor* self = this;
  self->m_prevZ = NO_GROUND;
  // An item without parameters gets the default sprite and returns early, so it has neither a
  // state chosen here nor a slot.
  if (lengthOf(self->m_params) == 0) {
    self->m_spriteId = ITEM_SPRITE;
    return;
  }
  self->m_spriteId = static_cast<int16_t>(self->paramAt(0));
  self->m_animation = static_cast<int16_t>(self->paramAt(1));
  // 0 keeps the normal size of 256 set by init.
  if (self->paramAt(3) != 0) self->m_sizeFactor = self->paramAt(3);
  if (self->m_spriteId != ITEM_SPRITE) {
    self->m_state = 0;
    return;
  }
  // The states do not follow the animation order: animation 1 gives 5 and animation 2 gives 3.
  // Adding a case needs its own state, not a formula.
  switch (self->m_animation) {
    case 0: self->m_state = 1; break;
    case 1: self->m_state = 5; break;
    case 2: self->m_state = 3; break;
    case 3: self->m_state = 7; break;
    case 4: self->m_state = 9; break;
    default: self->m_state = 0; break;
  }
  // Reached in state 0 as well, so an item of this sprite with an animation outside 0 to 4 still
  // takes a slot.
  self->takeSlotAround(-40, -40, -90, 40, 40, 90);
}

void cActor::initBlock() {
  cActor* self = this;
  const int32_t objectFlags = self->m_objectFlags;
  self->m_spriteId = static_cast<int16_t>(self->paramAt(2));
  self->m_health = self->m_maxHealth = self->paramAt(0);
  self->m_sizeFactor = self->paramAt(1) > 0 ? self->paramAt(1) : 256;
  self->m_moving = 0;
  if (objectFlags & ObjectFlags::CHILD) self->m_flags |= ActorFlags::LINKED;
  if (objectFlags & ObjectFlags::OPTION_800) self->m_flags |= ActorFlags::BLOCK_OPTION;
  // A negative health parameter is the level's way to mark a block that takes no harm.
  if (self->m_maxHealth < 0) self->m_flags |= ActorFlags::UNHURT;
  self->m_facing = self->paramAt(5);
  self->computeBounds();
  int32_t* b = self->m_box ? self->m_box->data() : nullptr;
  if (b && playerForm() == PLAYER_MAIN_FORM) {
    // For the main form the block is made at least 60 units deep: a box from 10 to 30 units in y
    // then ends at 70. The width grows by 15 and the height by 20 units on both sides. This must
    // precede the slot, which gets the enlarged box.
    b[4] = std::max(b[4], b[1] + 60 * U);
    b[0] -= 15 * U;
    b[3] += 15 * U;
    b[2] -= 20 * U;
    b[5] += 20 * U;
  }
  if (!(objectFlags & ObjectFlags::NO_SLOT_OR_BONUS)) self->takeSlotSharingBox();
  if (objectFlags & ObjectFlags::OPTION_16) {
    self->changeSlotFlags(BoxSlotFlags::LEDGE, 0);
    if (self->m_box) self->m_box->data()[4] += 10 * U;
    // The box grew by 10 units at its far side after the slot had been given it, so it is handed
    // over again.
    self->setBoxSlotBox(self->m_box);
  }
  if (objectFlags & ObjectFlags::OPTION_800) self->changeSlotFlags(BoxSlotFlags::PUSHABLE, 0);
  if (objectFlags & ObjectFlags::OPTION_32) self->changeSlotFlags(BoxSlotFlags::LEDGE_OPEN_BEHIND, 0);
  if (objectFlags & ObjectFlags::OPTION_64) self->m_flags |= ActorFlags::TARGETABLE;
  // The same object flag also skipped the slot above. For types whose row carries it over it means
  // a bonus instead, so its meaning depends on the type.
  if (objectFlags & ObjectFlags::NO_SLOT_OR_BONUS) self->m_flags |= ActorFlags::HURT_BY_KIND_13_ONLY;
}

void cActor::initHazard() {
  cActor* self = this;
  self->m_sizeFactor = 256;
  const int32_t variant = self->paramAt(0), p1 = self->paramAt(1), p2 = self->paramAt(2);
  const int32_t x = self->m_x, y = self->m_y, z = self->m_z;
  const int32_t hx = self->m_halfWidth, hy = self->m_halfDepth;
  switch (variant) {
    // The one slotted variant that keeps the sprite it already has; its box is fixed at 100 by 100
    // by 40 units.
    case 0:
      self->takeSlotAround(-50, -50, -20, 50, 50, 20);
      self->changeSlotFlags(BoxSlotFlags::TRAP, 0);
      break;
    // The four share sprite choice, slot and arming; variants 3 and 4 alone also set extents here.
    case 1: case 3: case 4: case 5: {
      self->m_spriteId = static_cast<int16_t>(SpriteTables::hazardSprite(variant));
      self->takeSlot();
      if (variant == 3) {
        // Variant 3 reaches from the object towards smaller x and variant 4 towards larger x, by
        // parameter 1 in units: 120 gives x - 30720 to x here. The far end is also kept in m_boxX1
        // or m_boxX2.
        self->setBoxSlotExtents(x - p1 * U, y - 10 * U, z - 60 * U, x, y + 10 * U, z + 60 * U);
        self->m_boxX1 = x - p1 * U;
      } else if (variant == 4) {
        self->setBoxSlotExtents(x, y - 10 * U, z - 60 * U, x + p1 * U, y + 10 * U, z + 60 * U);
        self->m_boxX2 = x + p1 * U;
      }
      self->startHazardArming(3);
      break;
    }
    case 2:
      self->m_spriteId = static_cast<int16_t>(SpriteTables::hazardSprite(variant));
      // For this variant the mirrored flag means a hazard without a box slot; its timer and state
      // are still set.
      if (!(self->m_objectFlags & ObjectFlags::MIRRORED)) {
        self->takeSlot();
        self->setBoxSlotExtents(x - hx, y - hy, z - 20 * U, x + hx, y + hy, z + 20 * U);
        self->changeSlotFlags(BoxSlotFlags::HAZARD_B | BoxSlotFlags::ARMED, 0);
      }
      // Parameter 2 decides whether parameter 1 is used as the timer at all; when it is 0 the
      // marker -2 is stored.
      self->m_timer = p2 != 0 ? p1 : TIMER_WAITS_FOR_SCRIPT;
      self->setObjectState(10);
      break;
    case 8:
      self->m_spriteId = static_cast<int16_t>(SpriteTables::hazardSprite(variant));
      self->takeSlot();
      // Reaches 500 units above and below the object over its footprint.
      self->setBoxSlotExtents(x - hx, y - hy, z - 500 * U, x + hx, y + hy, z + 500 * U);
      self->changeSlotFlags(BoxSlotFlags::ARMED, 0);
      self->setObjectState(18);
      break;
    case 9: self->initBeamHazard(); break;
    default: break;
  }
}

// A beam standing up from its shape: taller shapes get a taller and wider box.
void cActor::initBeamHazard() {
  cActor* self = this;
  self->m_health = self->m_maxHealth = 1;
  self->computeBounds();
  self->takeSlot();
  // Looks at the box's upper z alone, not at the difference between its two z bounds, so where the
  // shape stands counts too.
  const bool tall = self->m_box && self->m_box->data()[5] >= 220 * U;
  const int32_t h = (tall ? 220 : 150) * U;
  const int32_t extra = tall ? 20 * U : 0;
  const int32_t x = self->m_x, y = self->m_y, z = self->m_z;
  // A tall beam at z 0 reaches from -220 to 220 units and is 20 units wider on both sides; a low
  // one spans 150 up and down. In y the slot begins 60 units beyond the actor and is half a
  // footprint deep.
  self->setBoxSlotExtents(x - self->m_halfWidth - extra, y + 60 * U, z - h, x + self->m_halfWidth + extra,
                          y + 60 * U + self->m_halfDepth, z + h);
  self->changeSlotFlags(BoxSlotFlags::ARMED, 0);
  self->setObjectState(20);
}

void cActor::initSinkingStructure() {
  cActor* self = this;
  self->m_spriteId = static_cast<int16_t>(self->paramAt(1));
  self->m_health = self->m_maxHealth = self->paramAt(0);
  self->m_speed = self->paramAt(4) * 256;
  // Five times the normal size, whatever the parameters say.
  self->m_sizeFactor = 1280;
  if (self->m_maxHealth < 0) self->m_flags |= ActorFlags::UNHURT;
  self->computeBounds();
  if (self->m_box && playerForm() == PLAYER_MAIN_FORM) {
    int32_t* b = self->m_box->data();
    // Deepened like a block for the main form, but width and height stay as they are.
    b[4] = std::max(b[4], b[1] + 60 * U);
  }
  self->takeSlotSharingBox();
  // The option bits mean something else than on a block: there 64 makes it targetable, while here
  // 16 does and 64 limits what hurts it.
  if (self->m_objectFlags & ObjectFlags::OPTION_64) self->m_flags |= ActorFlags::HURT_BY_KIND_13_ONLY;
  if (self->m_objectFlags & ObjectFlags::OPTION_16) self->m_flags |= ActorFlags::TARGETABLE;
  self->m_jitterZ = 0;
  // Starts the previous height at the current one, so the first comparison of the two finds no
  // movement.
  self->m_prevZ = self->m_z;
  self->m_vz = self->paramAt(3) * 256;
}

void cActor::initModelVehicle() {
  cActor* self = this;
  self->computeBounds();
  if (self->m_box) {
    int32_t* b = self->m_box->data();
    b[2] -= 20 * U;
    b[5] += 20 * U;
    // Stretches the box 400 units towards smaller y, besides 20 units up and down. It is done
    // before the slot is given the box.
    b[1] -= 400 * U;
  }
  self->takeSlotSharingBox();
}

// State 0 with its first animation; a lurker built with ObjectFlags 0x800 starts hidden (state 20)
// in one of two poses.
void cActor::startEnemy(int32_t animation, bool lurks) {
  cActor* self = this;
  self->m_state = 0;
  self->setAnimation(animation);
  if (!lurks || !(self->m_objectFlags & ObjectFlags::OPTION_800)) return;
  // A draw above 50 takes the first pose: 51 gives 157, 50 gives 159.
  const int32_t pose = cGame::drawRandom(0, 100) > 50 ? 157 : 159;
  self->m_state = 20;
  // Replaces the animation set above and starts the pose at its first frame.
  self->setAnimation(pose);
}

// Works as startEnemy does with lurking allowed, but has its own first animation and pair of
// poses.
void cActor::initAmbusher() {
  cActor* self = this;
  self->m_state = 0;
  self->setAnimation(91);
  if (!(self->m_objectFlags & ObjectFlags::OPTION_800)) return;
  const int32_t pose = cGame::drawRandom(0, 100) > 50 ? 161 : 164;
  self->m_state = 20;
  self->setAnimation(pose);
}

// A minion's range is the spread it was summoned with; its size scales sprite 47's frame to that spread.
void cActor::initMinion() {
  cActor* self = this;
  const int32_t spread = self->m_jitterWidth;
  self->m_senseRange = spread;
  ASprite* measure = actorSprite(MINION_MEASURE_SPRITE);
  const int32_t width = measure ? measure->getFrameWidth(0) : 0;
  if (width > 0) {
    // Dividing a 24.8 spread by a width in pixels gives an 8.8 size directly: 40 units are 10240,
    // and a frame 20 wide gives 512, twice the normal size.
    self->m_sizeFactor = java::idiv(spread, width);
  } else {
    g_DebugLog("cActor::init: no frame of sprite %d to size a minion by, size 1:1", MINION_MEASURE_SPRITE);
    self->m_sizeFactor = 256;
  }
  // Cleared last, since the range and the size above were both taken from it.
  self->m_jitterWidth = 0;
}

void cActor::initLargeEnemy() {
  cActor* self = this;
  GameStatics& s = S();
  // The fight's state lives in shared statics, so a second large enemy would reset that of the
  // first.
  s.cActor_bossActive = 1;
  s.cActor_summonLive = 0;
  s.cActor_bossPhase1 = s.cActor_bossPhase2 = s.cActor_bossPhase3 = 0;
  // The summon slots stand 100 units apart, centred on the floor; without a floor, one at the boss.
  cActor* floor = self->findFloor();
  // A half width of 400 units is 102400, which gives 4 + 1 = 5 slots.
  int32_t slots = floor ? java::idiv(floor->m_halfWidth, SUMMON_SPACING) + 1 : 1;
  int32_t centre = floor ? floor->m_x : self->m_x;
  // This can happen with a floor of negative half width only, so floor is not null in the message.
  if (slots < 1) {
    g_DebugLog("cActor::init: floor of width %d holds no summon slot, one at the boss", floor->m_halfWidth);
    slots = 1;
    centre = self->m_x;
  }
  s.cActor_summonSlotCount = slots;
  ObjectArray* actors = newObjectArray(slots);
  S().cActor_summonActors = actors;
  BoolArray* used = newArray<BoolArray>(slots);
  S().cActor_summonUsed = used;
  IntArray* xs = newArray<IntArray>(slots);
  S().cActor_summonX = xs;
  if (!actors || !used || !xs) g_DebugLog("cActor::init: no room for %d summon slots", slots);
  // The loop also tests xs, as a failed allocation is logged but does not stop the set-up. For 5
  // slots the first stands at centre - 51200 and the last at centre + 51200, 25600 apart; 2 slots
  // stand 50 units to either side.
  for (int32_t k = 0; xs && k < slots; ++k)
    xs->data()[k] = centre + (SUMMON_SPACING - slots * SUMMON_SPACING) / 2 + k * SUMMON_SPACING;
  self->measureLargeEnemy();
  // Read from the level object and not from m_y, which may contain jitter. A boss without an
  // object gets 0 and a log line.
  self->m_homeY = objectCoordinate(S().cActor_objectY, self->m_levelIndex, "home depth");
}

// Three quarters of its frame's width, its height and the length of its attack, from sprite 57; 0
// without the sprite or a frame of width 0.
void cActor::measureLargeEnemy() {
  GameStatics& s = S();
  // Zeroed first, so the early return cannot leave values of an earlier boss behind.
  s.cActor_bossHalfWidth = s.cActor_bossHeight = s.cActor_bossAttackTime = 0;
  ASprite* sprite = actorSprite(LARGE_ENEMY_SPRITE);
  const int32_t width = sprite ? sprite->getFrameWidth(0) : 0;
  if (width == 0) {
    g_DebugLog("cActor::init: no frame of sprite %d to measure the large enemy by", LARGE_ENEMY_SPRITE);
    return;
  }
  // Multiplied before dividing to lose less to truncation: 101 gives 303 / 4 = 75.
  s.cActor_bossHalfWidth = width * 3 / 4;
  s.cActor_bossHeight = sprite->getFrameHeight(0);
  int32_t time = 0;
  // Adds up the frame durations: frames of 4, 4 and 6 steps make an attack of 14.
  for (int32_t k = 0; k < sprite->getAnimLength(LARGE_ENEMY_ATTACK); ++k)
    time += sprite->getAnimFrameTime(LARGE_ENEMY_ATTACK, k);
  s.cActor_bossAttackTime = time;
}

// Picks the nearest scenery actor within 1000 units in x, searching the draw list from the actor's
// own depth onwards. Null when there is none, so callers need a fallback.
cActor* cActor::findFloor() {
  cActor* self = this;
  constexpr int64_t ACROSS = 1000 * U, BEYOND = 8000 * U;
  cActor* best = nullptr;
  int32_t bestDistance = INT32_MAX;
  for (int32_t i = findDrawListIndexByDepth(self->m_y);; ++i) {
    GameStatics& s = S();
    ObjectArray* list = s.cGame_drawList;
    if (!list || i >= std::min(s.cGame_drawListCount, list->m_length)) break;
    cActor* a = actorIn(list, i);
    if (!a) continue;
    // Gives up 8000 units beyond the actor, but only once something was found; until then the
    // search runs to the end of the list. Stopping early relies on the list being in ascending y.
    if (best && int64_t{a->m_y} - self->m_y > BEYOND) break;
    if (a->m_type != ActorType::SCENERY || abs64(int64_t{a->m_x} - self->m_x) >= ACROSS) continue;
    const int32_t d = self->distanceTo(a);
    // The strict comparison keeps the earlier entry when two are equally near.
    if (d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

void cActor::setUpPartGrid() {
  cActor* self = this;
  cActor* player = S().cActor_player;
  if (!player) return;
  cActor* floor = self->findFloor();
  const int32_t w = floor ? floor->m_halfWidth : 0;
  GameStatics& s = S();
  // The floor's half width is split into five cells centred on the boss. A half width of 128000
  // gives cells of 25600 and an origin 64000 left of m_x; without a floor the cells have width 0.
  s.cActor_partCellWidth = java::idiv(w, 5);
  // The depth between boss and player is split into three: 600 units apart gives cells of 200,
  // counted from the player's y. Both positions are those at construction.
  s.cActor_partCellDepth = java::idiv(self->m_y - player->m_y, 3);
  s.cActor_partOriginX = self->m_x - java::idiv(w, 2);
  s.cActor_partOriginY = player->m_y;
}

// Holders carry a child for each linked object marked as one, at the holder's place; the holder itself
// is listed by its caller.
void cActor::buildChildren(int32_t sprite, int32_t health) {
  cActor* self = this;
  for (int32_t j = 0; j < lengthOf(self->m_links); ++j) {
    const int32_t k = shortAt(self->m_links, j);
    if (!(objectFlagsOf(k) & ObjectFlags::CHILD)) continue;
    cActor* child = newChild(k);
    if (!child) continue;
    // Written after the child's own init, so these replace the sprite, health and size its type
    // chose.
    child->m_spriteId = static_cast<int16_t>(sprite);
    child->m_health = child->m_maxHealth = health;
    child->m_sizeFactor = 768;
    child->m_x = self->m_x;
    child->m_y = self->m_y;
    child->m_z = self->m_z;
    child->m_carrierObject = self->m_levelIndex;
    child->m_parent = self;
    // The holder's range is ready here because initType applies its row before the case that
    // builds the children.
    child->m_senseRange = self->m_senseRange;
    // Listed last, when the fields that tie the child to its holder are complete.
    cGame::addActor(child);
  }
}

// A cluster: a segment for each linked object marked as a child, at that object; each segment's own
// links are items it carries (already built) or further segments it builds.
void cActor::initCluster() {
  cActor* self = this;
  self->m_timer = -1;
  self->m_carrierObject = self->m_targetObject = self->m_levelIndex;
  // Counts every link, marked as a child or not: 5 links give 4, and a cluster without links gets
  // -1.
  self->m_maxHealth = lengthOf(self->m_links) - 1;
  for (int32_t j = 0; j < lengthOf(self->m_links); ++j) {
    const int32_t k = shortAt(self->m_links, j);
    const int32_t flags = objectFlagsOf(k);
    if (!(flags & ObjectFlags::CHILD)) continue;
    cActor* child = newChild(k);
    if (!child) continue;
    GameStatics& s = S();
    // Sets the object's own coordinates again, replacing whatever the child's set-up made of its
    // position.
    child->m_x = objectCoordinate(s.cActor_objectX, k, "x");
    child->m_y = objectCoordinate(s.cActor_objectY, k, "y");
    child->m_z = objectCoordinate(s.cActor_objectZ, k, "z");
    child->m_carrierObject = self->m_levelIndex;
    child->m_parent = self;
    // init pointed the target at the segment's own object. With the option it stays there;
    // otherwise it becomes the cluster's object.
    if (!(flags & ObjectFlags::OPTION_8)) child->m_targetObject = self->m_levelIndex;
    // A segment with links of its own shares the cluster's maximum; one without starts at health
    // 0.
    if (lengthOf(linksOf(k)) > 0)
      child->m_maxHealth = self->m_maxHealth;
    else
      child->m_health = 0;
    child->m_state = 1;
    cGame::addActor(child);
    // Runs on the segment, which thereby becomes the parent of its members. It comes after
    // addActor, so the segment is added before the members it builds.
    child->attachClusterLinks(k);
  }
  self->m_state = 3;
}

// Called on the segment actor, with object being that segment's level index; the two must belong
// together.
void cActor::attachClusterLinks(int32_t object) {
  cActor* self = this;
  for (int32_t j = 0; j < lengthOf(linksOf(object)); ++j) {
    const int32_t link = shortAt(linksOf(object), j);
    // The loader reads and builds the objects in file order: a row after the cluster's is still empty.
    if (!linksOf(link) || !objectShorts(S().cActor_objectParams, link)) {
      g_Tally(DebugTally::LeftOut);
      g_DebugLog("cActor::init: level object %d of cluster segment %d not read yet, left out", link, object);
      continue;
    }
    if (objectKindOf(link) == ITEM_KIND) {
      // An item without an actor (collected, or never built) stays out.
      cActor* item = findActorByLevelIndex(link);
      if (!item) {
        g_Tally(DebugTally::LeftOut);
        g_DebugLog("cActor::init: item %d of cluster segment %d has no actor, left out", link, object);
        continue;
      }
      // The item exists already, so it is only tied to the segment; adding it again would list it
      // twice.
      item->m_carrierObject = object;
      item->m_parent = self;
      continue;
    }
    // A further segment goes through the full set-up of its type, but this method is not repeated
    // for its links.
    cActor* member = newChild(link);
    if (!member) continue;
    member->m_carrierObject = object;
    member->m_parent = self;
    cGame::addActor(member);
  }
}
