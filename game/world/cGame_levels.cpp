// cGame: level loading and level records.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/world/check/LevelCheck.h"
#include "runtime/Class.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>

namespace {

// Turns a packed level item and the shared geometry item into the live world in GameStatics.
// loadLevel has both items checked, builds the geometry sets the level uses, and then reads
// objects, scripts and events. One forward-moving ItemReader is passed through all the level's
// readers, so each must consume its fields in stored order. Objects are placed as their rows are
// read, which requires the lists made by clearWorld and the draw list to exist beforehand.
// Geometry takes two passes: the first classifies and normalizes faces, the second resolves
// colours and turns some triangles into rectangles.
GameStatics& S() { return gameStatics(); }

// Kind-4 objects keep three run-time values after their parameters.
constexpr int32_t SPAWNER_EXTRA_PARAMS = 3;
constexpr int32_t OBJECT_FLAG_PRESENT = 4;
constexpr int32_t DUPLICATE_TOLERANCE = 9;

// Reads little-endian fields of an item forward. The payload is re-read at every access (the data
// heap may move it at any allocation); past the end a field reads 0, which the level check rules out.
class ItemReader {
 public:
  ItemReader(ByteArray* item, int32_t position) : m_item(item), m_position(position) {}
  int32_t position() const { return m_position; }
  int32_t u8() {
    const int32_t p = m_position++;
    // The unsigned cast keeps a byte such as 0xFF at 255; sign-extended to -1, it would spoil the
    // upper bits when u16 combines two bytes.
    return m_item && p >= 0 && p < m_item->m_length ? static_cast<uint8_t>(m_item->data()[p]) : 0;
  }
  int32_t u16() {
    // The low byte is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated. Bytes 0x34, 0x12 give 0x1234.
    const int32_t lo = u8();
    return lo | (u8() << 8);
  }
  int32_t i16() { return static_cast<int16_t>(u16()); }
  int32_t u32() {
    const int32_t lo = u16();
    return lo | (u16() << 16);
  }

 private:
  ByteArray* m_item;
  int32_t m_position;
};

// Returns false so that a reader can log and fail in a single return statement.
bool outOfMemory(const char* what) {
  g_DebugLog("cGame::loadLevel: no room for %s", what);
  return false;
}

// A new short[] of n elements read from r.
ShortArray* readShorts(ItemReader& r, int32_t n, int32_t extra = 0) {
  // The extra elements come after the n stored ones and consume nothing from the item: 2
  // parameters with 3 extra give a length of 5.
  ShortArray* a = newArray<ShortArray>(n + extra);
  if (!a) return nullptr;
  for (int32_t k = 0; k < n; ++k) a->data()[k] = static_cast<int16_t>(r.i16());
  return a;
}

cActor* newActor(int32_t type, int32_t levelIndex) {
  cActor* actor = newDefault<cActor>(ID_cActor);
  if (!actor) return nullptr;
  actor->init(-1, type, levelIndex, 0);
  return actor;
}

void addNewActor(int32_t type, int32_t levelIndex, bool player) {
  cActor* actor = newActor(type, levelIndex);
  // Running out of memory here leaves the object out and lets the load go on, whereas a failed
  // table allocation ends it.
  if (!actor) return;
  // Set before addActor, so the player pointer is already in place while that call runs.
  if (player) S().cActor_player = actor;
  cGame::addActor(actor);
}

// Bounding box of a triangle record's vertices: {max x, min x, max y, min y, max z, min z}.
void boundsOf(ShortArray* record, int32_t box[6]) {
  // Vertices start at element 3, three shorts each. For x values 10, 40 and 40 the box begins with
  // 40, 10.
  const int16_t* v = record->data() + 3;
  for (int32_t axis = 0; axis < 3; ++axis) {
    int32_t hi = v[axis], lo = v[axis];
    for (int32_t k = 1; k < 3; ++k) {
      hi = std::max<int32_t>(hi, v[3 * k + axis]);
      lo = std::min<int32_t>(lo, v[3 * k + axis]);
    }
    box[2 * axis] = hi;
    box[2 * axis + 1] = lo;
  }
}

void setVertex(ShortArray* record, int32_t vertex, int32_t x, int32_t y, int32_t z) {
  int16_t* v = record->data() + 3 + 3 * vertex;
  v[0] = static_cast<int16_t>(x);
  v[1] = static_cast<int16_t>(y);
  v[2] = static_cast<int16_t>(z);
}

// Flags the record as a duplicate when its box lies within the tolerance of the running box, then
// makes its box the running one.
bool compareAndKeep(ShortArray* record, ShortArray* running, const int32_t box[6]) {
  bool same = true;
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t d = box[k] - running->data()[k];
    // A difference of 9 still matches; 10 on a single side is enough to make the boxes differ.
    if (d > DUPLICATE_TOLERANCE || d < -DUPLICATE_TOLERANCE) same = false;
  }
  if (same) record->data()[12] = static_cast<int16_t>(record->data()[12] | cGame::RECORD_DUPLICATE);
  for (int32_t k = 0; k < 6; ++k) running->data()[k] = static_cast<int16_t>(box[k]);
  return same;
}

bool allEqual(int32_t a, int32_t b, int32_t c) { return a == b && b == c; }
// Not the opposite of allEqual: for 1, 1, 2 both are false, and the face tests below depend on
// that middle case.
bool allDiffer(int32_t a, int32_t b, int32_t c) { return a != b && b != c && a != c; }

// The first pass's record j: a rectangle as stored, or a triangle with its colour index in [1] and
// its kind of face decided.
ShortArray* readGeometryRecord(ItemReader& r, ShortArray* wallBox, ShortArray* floorBox) {
  const int32_t header = r.u8();
  // The low four bits hold the type and the high four the flags, so 0x21 is a rectangle with flags
  // 2.
  const int32_t type = header & 15, flags = header >> 4;
  if (type == 1) {
    // The length of 8, against 13 for a triangle, is how the second pass tells the two apart.
    ShortArray* rect = newArray<ShortArray>(8);
    if (!rect) return nullptr;
    rect->data()[0] = 1;
    for (int32_t k = 1; k <= 6; ++k) rect->data()[k] = static_cast<int16_t>(r.i16());
    rect->data()[7] = static_cast<int16_t>(flags);
    return rect;
  }
  // An unknown type yields a null record, which the second pass skips.
  if (type != 0) return nullptr;
  ShortArray* tri = newArray<ShortArray>(13);
  if (!tri) return nullptr;
  // This raw pointer stays usable because nothing below allocates on the data heap, the normalize
  // methods included. An allocation added here would mean fetching it again.
  int16_t* t = tri->data();
  t[0] = 0;
  t[1] = static_cast<int16_t>(r.u8());
  t[2] = 0;
  for (int32_t k = 3; k <= 11; ++k) t[k] = static_cast<int16_t>(r.i16());
  t[12] = static_cast<int16_t>(flags);
  if (!(flags & cGame::RECORD_WALL)) return tri;
  // Elements 5, 8 and 11 are the three z values, so equality means a level face. With x values 0,
  // 10, 10 it is half of a floor rectangle; with 0, 5, 10 it stays a free triangle.
  if (allEqual(t[5], t[8], t[11])) {
    // Clearing the wall bit also keeps the second pass from turning the face into a wall
    // rectangle.
    int32_t f = flags & ~cGame::RECORD_WALL;
    if (allDiffer(t[3], t[6], t[9])) {
      t[12] = static_cast<int16_t>(f | cGame::RECORD_FLOOR_TRIANGLE);
    } else {
      // The kind must be stored before normalizing, because compareAndKeep adds the duplicate bit
      // to this same element and a later assignment would erase it.
      t[12] = static_cast<int16_t>(f | cGame::RECORD_FLOOR_RECT);
      cGame::normalizeFloorRecord(tri, floorBox);
    }
  } else if (allEqual(t[3], t[6], t[9]) && allDiffer(t[5], t[8], t[11])) {
    // Equal x with three different z values makes a side face. Equal x with two matching z values
    // falls through to the wall case below.
    t[12] = static_cast<int16_t>((flags & ~cGame::RECORD_WALL) | cGame::RECORD_SIDE);
  } else {
    cGame::normalizeWallRecord(tri, wallBox);
  }
  return tri;
}

// A camera-facing wall half becomes a rectangle record.
ShortArray* rectangleOf(ShortArray* tri) {
  ShortArray* rect = newArray<ShortArray>(8);
  if (!rect) return nullptr;
  // Fetched after the allocation above, which may have moved the triangle's data.
  const int16_t* t = tri->data();
  int16_t* q = rect->data();
  q[0] = 1;
  // Needs the second pass to have put the colour entry's low half into element 2; before that the
  // element is 0.
  q[1] = static_cast<int16_t>(t[2] & 255);
  q[2] = std::min({t[3], t[6], t[9]});
  q[3] = t[4];
  // The y of one vertex serves for the whole rectangle, since the caller has checked that all
  // three are equal.
  q[4] = std::max({t[5], t[8], t[11]});
  q[5] = std::max({t[3], t[6], t[9]});
  q[6] = std::min({t[5], t[8], t[11]});
  q[7] = t[12];
  return rect;
}

bool readObjects(ItemReader& r, int32_t count, bool restoring);
bool readScripts(ItemReader& r, int32_t count);
bool readEvents(ItemReader& r, int32_t count);

// The eleven object tables, each stored in the world's table and in the actor core's copy.
bool allocateObjectTables(int32_t n) {
  GameStatics& s = S();
  // One assignment gives both names the same array, so what readObjectRow writes through the
  // world's name is visible through the actor core's.
  if (!(s.cGame_levelObjectKind = s.cActor_objectKinds = newArray<ShortArray>(n))) return outOfMemory("kinds");
  if (!(s.cGame_levelObjectByte = s.cActor_objectScripts = newArray<ByteArray>(n))) return outOfMemory("bytes");
  if (!(s.cGame_levelObjectShape = s.cActor_objectShapes = newArray<ShortArray>(n))) return outOfMemory("shapes");
  if (!(s.cGame_levelObjectX = s.cActor_objectX = newArray<IntArray>(n))) return outOfMemory("x");
  if (!(s.cGame_levelObjectY = s.cActor_objectY = newArray<IntArray>(n))) return outOfMemory("y");
  if (!(s.cGame_levelObjectZ = s.cActor_objectZ = newArray<IntArray>(n))) return outOfMemory("z");
  if (!(s.cGame_levelObjectFlags = s.cActor_objectFlags = newArray<ShortArray>(n))) return outOfMemory("flags");
  if (!(s.cGame_levelObjectHalfSizeX = s.cActor_objectHalfX = newArray<ShortArray>(n))) return outOfMemory("half x");
  if (!(s.cGame_levelObjectHalfSizeY = s.cActor_objectHalfY = newArray<ShortArray>(n))) return outOfMemory("half y");
  if (!(s.cGame_levelObjectParams = s.cActor_objectParams = newObjectArray(n))) return outOfMemory("parameters");
  if (!(s.cGame_levelObjectLinks = s.cActor_objectLinks = newObjectArray(n))) return outOfMemory("links");
  // Set once all the tables exist. It counts the full n although no row has been read yet, so
  // during placement the rows after the current one are not filled.
  s.cGame_levelObjectCount = s.cActor_objectCount = n;
  return true;
}

// Row i of the tables; the object's kind.
bool readObjectRow(ItemReader& r, int32_t i) {
  const int32_t kind = r.u8();
  const int32_t byteParam = r.u8();
  const int32_t shape = r.i16();
  // Initializers within one declaration run from left to right, which keeps these reads in stored
  // order; the arguments of a function call would give no such guarantee.
  const int32_t x = r.i16(), y = r.i16(), z = r.i16();
  const int32_t flags = r.i16();
  const int32_t halfX = r.i16(), halfY = r.i16();
  GameStatics& s = S();
  s.cGame_levelObjectKind->data()[i] = static_cast<int16_t>(kind);
  s.cGame_levelObjectByte->data()[i] = static_cast<int8_t>(byteParam);
  s.cGame_levelObjectShape->data()[i] = static_cast<int16_t>(shape);
  // Positions gain 8 fraction bits: a stored 100 becomes 25600. The half sizes below are kept
  // unscaled.
  s.cGame_levelObjectX->data()[i] = x << 8;
  s.cGame_levelObjectY->data()[i] = y << 8;
  s.cGame_levelObjectZ->data()[i] = z << 8;
  s.cGame_levelObjectFlags->data()[i] = static_cast<int16_t>(flags);
  s.cGame_levelObjectHalfSizeX->data()[i] = static_cast<int16_t>(halfX);
  s.cGame_levelObjectHalfSizeY->data()[i] = static_cast<int16_t>(halfY);
  ShortArray* params = readShorts(r, r.u8(), kind == 4 ? SPAWNER_EXTRA_PARAMS : 0);
  if (!params) return outOfMemory("parameters");
  // The allocation is finished before the table's data pointer is fetched, so the pointer cannot
  // be stale.
  S().cGame_levelObjectParams->data()[i] = params;
  ShortArray* links = readShorts(r, r.u8());
  if (!links) return outOfMemory("links");
  S().cGame_levelObjectLinks->data()[i] = links;
  return true;
}

int32_t param0(int32_t i) {
  auto* params = static_cast<ShortArray*>(S().cGame_levelObjectParams->data()[i]);
  // The -1 stands for a missing parameter; placeObject uses the result as the actor type for kinds
  // 3 and 4.
  return params && params->m_length > 0 ? params->data()[0] : -1;
}

// What object i becomes: an actor, a prop, a trigger zone, a level box, or nothing.
void placeObject(int32_t i, bool restoring) {
  GameStatics& s = S();
  const int32_t kind = s.cGame_levelObjectKind->data()[i];
  const int32_t shape = s.cGame_levelObjectShape->data()[i];
  switch (kind) {
    case 0: {
      cActor* prop = newActor(0, i);
      if (prop) cGame::addLevelObject(prop);
      break;
    }
    case 1: case 7: case 9: case 11: case 14:
      addNewActor(kind, i, false);
      break;
    case 2:
      cActor::addTriggerZone(i);
      break;
    case 3:
      // The actor type comes from the first parameter, not from the kind. A restore creates no
      // player here and leaves cActor_player untouched.
      if (!restoring) addNewActor(param0(i), i, true);
      break;
    case 4: {
      const int32_t type = param0(i);
      const bool present = (s.cGame_levelObjectFlags->data()[i] & OBJECT_FLAG_PRESENT) != 0;
      // An object without the flag gets a table row but no actor. On a restore, the types that
      // isSavedType accepts are held back and the others are still created.
      if (present && !(restoring && cActor::isSavedType(type))) addNewActor(type, i, false);
      break;
    }
    case 5:
      cActor::addActiveLevelBox(i);
      break;
    case 8: case 12:
      if (!restoring) addNewActor(kind, i, false);
      break;
    case 10:
      if (shape != -1) addNewActor(kind, i, false);
      break;
    // Type 104 is saved with a checkpoint: its snapshot record rebuilds it.
    case 104:
      if (shape != -1 && !restoring) addNewActor(kind, i, false);
      break;
    default:
      break;
  }
}

bool readObjects(ItemReader& r, int32_t count, bool restoring) {
  for (int32_t i = 0; i < count; ++i) {
    if (!readObjectRow(r, i)) return false;
    // Runs straight after its row is read, since the new actor is given the row's index and the
    // switch reads the row's kind, shape and parameters.
    placeObject(i, restoring);
  }
  return true;
}

bool readScripts(ItemReader& r, int32_t count) {
  GameStatics& s = S();
  if (!(s.cGame_scriptOpcodes = newObjectArray(count))) return outOfMemory("scripts");
  if (!(s.cGame_scriptOperands = newObjectArray(count))) return outOfMemory("scripts");
  for (int32_t script = 0; script < count; ++script) {
    const int32_t n = r.u16();
    ShortArray* opcodes = newArray<ShortArray>(n);
    if (!opcodes) return outOfMemory("a script");
    S().cGame_scriptOpcodes->data()[script] = opcodes;
    ObjectArray* operands = newObjectArray(n);
    if (!operands) return outOfMemory("a script");
    S().cGame_scriptOperands->data()[script] = operands;
    // Each instruction is an opcode, an operand count and the operands: one with 2 operands takes
    // 2 + 2 + 4 = 8 bytes.
    for (int32_t k = 0; k < n; ++k) {
      opcodes->data()[k] = static_cast<int16_t>(r.i16());
      ShortArray* list = readShorts(r, r.u16());
      if (!list) return outOfMemory("operands");
      operands->data()[k] = list;
    }
  }
  return true;
}

bool readEvent(ItemReader& r, int32_t e) {
  GameStatics& s = S();
  const int32_t casts = r.u16();
  const int32_t conditions = r.u16();
  // Conditions and steps share the same tables, so 2 conditions and 3 further steps make 5 rows;
  // the stored condition count lets the two be told apart.
  const int32_t steps = conditions + r.u16();
  s.cGame_eventConditionCount->data()[e] = static_cast<int16_t>(conditions);
  ObjectArray* castTables[3] = {s.cGame_eventCastA, s.cGame_eventCastB, s.cGame_eventCastObject};
  ShortArray* cast[3];
  for (int32_t t = 0; t < 3; ++t) {
    if (!(cast[t] = newArray<ShortArray>(casts))) return outOfMemory("a cast");
    castTables[t]->data()[e] = cast[t];
  }
  // Stored cast by cast as A, B, object, and spread here over three parallel arrays.
  for (int32_t k = 0; k < casts; ++k)
    for (int32_t t = 0; t < 3; ++t) cast[t]->data()[k] = static_cast<int16_t>(r.i16());
  // The order matters: the first four tables match the four values read per step. The flags come
  // fifth because their array is allocated here but not read from the item.
  ObjectArray* stepTables[6] = {s.cGame_eventStepA, s.cGame_eventStepB, s.cGame_eventStepC,
                                s.cGame_eventStepD, s.cGame_eventStepFlags, s.cGame_eventStepOperands};
  ShortArray* values[5];
  for (int32_t t = 0; t < 5; ++t) {
    if (!(values[t] = newArray<ShortArray>(steps))) return outOfMemory("event steps");
    stepTables[t]->data()[e] = values[t];
  }
  ObjectArray* operands = newObjectArray(steps);
  if (!operands) return outOfMemory("event steps");
  stepTables[5]->data()[e] = operands;
  for (int32_t k = 0; k < steps; ++k) {
    for (int32_t t = 0; t < 4; ++t) values[t]->data()[k] = static_cast<int16_t>(r.i16());
    ShortArray* list = readShorts(r, r.u16());
    if (!list) return outOfMemory("event operands");
    operands->data()[k] = list;
  }
  return true;
}

bool readEvents(ItemReader& r, int32_t count) {
  GameStatics& s = S();
  ObjectArray** tables[9] = {&s.cGame_eventCastA, &s.cGame_eventCastB, &s.cGame_eventCastObject,
                             &s.cGame_eventStepA, &s.cGame_eventStepB, &s.cGame_eventStepC,
                             &s.cGame_eventStepD, &s.cGame_eventStepOperands, &s.cGame_eventStepFlags};
  // All nine tables must exist before the first readEvent, which copies these pointers into its
  // own lists.
  for (ObjectArray** t : tables)
    if (!(*t = newObjectArray(count))) return outOfMemory("events");
  if (!(s.cGame_eventConditionCount = newArray<ShortArray>(count))) return outOfMemory("events");
  for (int32_t e = 0; e < count; ++e)
    if (!readEvent(r, e)) return false;
  return true;
}

// Points into the array's payload, so use it at once; an allocation on the data heap may move the
// data.
const uint8_t* bytesOf(ByteArray* a) { return reinterpret_cast<const uint8_t*>(a->data()); }

}  // namespace

// Both items are checked before this method writes to GameStatics. After that, a false return
// leaves the tables built so far in place, so the caller must not treat the world as loaded.
bool cGame::loadLevel(int32_t levelItem, bool restoring) {
  ByteArray* level = readPackItem(levelItem);
  ByteArray* geometry = readPackItem(GEOMETRY_ITEM);
  if (!level || !geometry) {
    g_DebugLog("cGame::loadLevel: item %d missing", level ? GEOMETRY_ITEM : levelItem);
    return false;
  }
  const LevelCheckResult check = LevelCheck::check(bytesOf(level), level->m_length, bytesOf(geometry), geometry->m_length);
  if (!check.ok()) {
    g_DebugLog("cGame::loadLevel: level item %d refused (%s): %s", levelItem, LevelCheck::ruleName(check.rule),
               check.reason.c_str());
    return false;
  }
  for (const std::string& warning : check.warnings)
    g_DebugLog("cGame::loadLevel: level item %d: %s", levelItem, warning.c_str());
  GameStatics& s = S();
  const int32_t sets = ItemReader(geometry, 0).u16();
  // Sized for all sets in the geometry item, so a set id is a direct index; the sets this level
  // does not name get no records.
  if (!(s.cGame_levelSetRecordCount = newArray<ShortArray>(sets))) return outOfMemory("geometry sets");
  if (!(s.cGame_levelSetRecords = newObjectArray(sets))) return outOfMemory("geometry sets");
  ItemReader r(level, 0);
  const int32_t used = r.u16();
  for (int32_t k = 0; k < used; ++k) buildLevelRecords(r.u16(), geometry);

  const int32_t objects = r.i16(), scripts = r.i16(), events = r.i16();
  if (!allocateObjectTables(objects)) return false;
  // Has to precede readObjects, because placing a kind-0 object goes through addLevelObject to
  // addToDrawList.
  if (!(S().cGame_drawList = newObjectArray(DRAW_LIST_SIZE))) return outOfMemory("the draw list");
  S().cGame_drawListCount = 0;
  // The short-circuit keeps a later reader from starting after a failed one, when the shared read
  // position would no longer be at its data.
  return readObjects(r, objects, restoring) && readScripts(r, scripts) && readEvents(r, events);
}

void cGame::buildLevelRecords(int32_t setId, ByteArray* geometry) {
  ItemReader g(geometry, 0);
  const int32_t sets = g.u16();
  if (setId < 0 || setId >= sets) {
    g_DebugLog("cGame::buildLevelRecords: no set %d", setId);
    return;
  }
  // The item starts with the set count and a 2-byte size per set, and the sets follow back to
  // back. With 3 sets sized 100, 80 and 60, set 2 starts at 8 + 100 + 80 = 188.
  int32_t offset = 2 * sets + 2;
  for (int32_t k = 0; k < setId; ++k) offset += g.u16();
  ItemReader r(geometry, offset);
  const int32_t count = r.u16();
  ObjectArray* records = newObjectArray(count);
  // Walls and floors keep separate running boxes, so a floor record between two wall halves does
  // not hide their match.
  ShortArray* wallBox = newArray<ShortArray>(6);
  ShortArray* floorBox = newArray<ShortArray>(6);
  if (!records || !wallBox || !floorBox) {
    g_DebugLog("cGame::buildLevelRecords: no room for set %d", setId);
    return;
  }
  ObjectArray::set(S().cGame_levelSetRecords, setId, records);
  ShortArray::set(S().cGame_levelSetRecordCount, setId, count);
  for (int32_t j = 0; j < count; ++j) {
    ShortArray* record = readGeometryRecord(r, wallBox, floorBox);
    records->data()[j] = record;
  }
  // The colour table follows the records, whose sizes vary, so its position is known once the
  // first pass has read them all. Until then element 1 holds a colour index.
  const int32_t colours = r.u16();
  const int32_t table = r.position();
  for (int32_t j = 0; j < count; ++j) {
    auto* tri = static_cast<ShortArray*>(records->data()[j]);
    if (!tri || tri->m_length != 13) continue;
    int16_t* t = tri->data();
    const int32_t index = t[1];
    const int32_t entry = index >= 0 && index < colours ? ItemReader(geometry, table + 4 * index).u32() : 0;
    // An entry of 0x00120034 puts 0x12 in element 1 and 0x34 in element 2. An index beyond the
    // table gives 0 for both.
    t[1] = static_cast<int16_t>(entry >> 16);
    t[2] = static_cast<int16_t>(entry & 0xFFFF);
    // Equal y values mark a camera-facing wall. A duplicate is not converted, because the
    // preceding half's rectangle already spans the shared bounding box within the tolerance.
    if (allEqual(t[4], t[7], t[10]) && !(t[12] & RECORD_DUPLICATE) && (t[12] & RECORD_WALL)) {
      ShortArray* rect = rectangleOf(tri);
      // If no rectangle could be allocated, the triangle stays in its slot.
      if (rect) records->data()[j] = rect;
    }
  }
}

// Rewrites a wall half to three fixed corners of its bounding box, so both halves of one wall end
// up alike. Returns whether the record matched the previous wall.
bool cGame::normalizeWallRecord(ShortArray* record, ShortArray* wallBox) {
  int32_t box[6];
  boundsOf(record, box);
  const int32_t maxX = box[0], minX = box[1], maxY = box[2], minY = box[3], maxZ = box[4], minZ = box[5];
  bool fromMinX = false;
  for (int32_t k = 0; k < 3; ++k)
    if (record->data()[3 + 3 * k] == minX && record->data()[4 + 3 * k] == maxY) fromMinX = true;
  const int32_t x0 = fromMinX ? minX : maxX, x1 = fromMinX ? maxX : minX;
  setVertex(record, 0, x0, maxY, maxZ);
  setVertex(record, 1, x1, minY, maxZ);
  setVertex(record, 2, x1, minY, minZ);
  // The bounds taken earlier still hold, since the new corners reach the same extremes on all
  // three axes.
  return compareAndKeep(record, wallBox, box);
}

bool cGame::normalizeFloorRecord(ShortArray* record, ShortArray* floorBox) {
  int32_t box[6];
  boundsOf(record, box);
  // One z is enough: the caller has established that all three vertices share it.
  const int32_t maxX = box[0], minX = box[1], maxY = box[2], minY = box[3], z = box[4];
  setVertex(record, 0, minX, maxY, z);
  setVertex(record, 1, maxX, maxY, z);
  setVertex(record, 2, maxX, minY, z);
  return compareAndKeep(record, floorBox, box);
}

void cGame::addLevelObject(cActor* actor) {
  ObjectArray* props = S().cGame_propList;
  const int32_t n = S().cGame_propCount;
  if (!props || n >= props->m_length) {
    // A prop that does not fit is left out of the draw list as well, so the two lists stay in
    // step.
    g_DebugLog("cGame::addLevelObject: the prop list is full");
    return;
  }
  props->data()[n] = actor;
  S().cGame_propCount = n + 1;
  addToDrawList(actor);
}
