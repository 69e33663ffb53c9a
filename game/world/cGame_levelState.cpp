// cGame: the world around a level: emptying it before a load, the span tables, the level counters and
// the checkpoint, and the per-level state set after a load.
#include "classlib/lang/java_lang_System.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/world/check/LevelCheck.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

// Empties and rebuilds the global state in GameStatics that surrounds a level. clearWorld drops
// the old world's references, runs the collector and allocates fixed-size lists, which a level
// load then fills. resetLevelState follows the load, because it picks the camera by the type of
// the player actor. The checkpoint id steers that reset: a negative id means no checkpoint, so
// script values start from zero, and on levels below 6 a first checkpoint is recorded at the end.
GameStatics& S() { return gameStatics(); }

constexpr int32_t LEVEL_SPAN_LIMIT[cGame::LEVEL_COUNT] = {2400, 2400, 2400, 2400, 2400, 2400, 2400, 2400, 2400};
constexpr int32_t FIRST_SCORED_LEVEL = 6;
constexpr int32_t BOX_SLOTS = 800;
constexpr int32_t LOCK_ON_SIZE = 50;

// Three shorts, made on first use.
ShortArray* counters(ShortArray*& field) {
  // The reference parameter puts the new array straight into the statics field, so later calls
  // return the same one. If allocation fails the field stays null, and the callers test for that
  // before looping.
  if (!field) field = newArray<ShortArray>(3);
  return field;
}

IntArray* spanTable() {
  const int32_t level = S().cGame_level;
  if (level < 0 || level >= cGame::LEVEL_COUNT) {
    g_DebugLog("cGame::initLevelTable: no level %d", level);
    return nullptr;
  }
  // A limit of 2400 gives (2400 - 4) / 4 + 1 = 600 entries, holding 2, 4, 6 and so on up to 1200.
  const int32_t n = (LEVEL_SPAN_LIMIT[level] - 4) / 4 + 1;
  IntArray* t = newArray<IntArray>(n);
  if (t)
    for (int32_t k = 0; k < n; ++k) t->data()[k] = 2 * k + 2;
  return t;
}

}  // namespace

void cGame::initLevelTableA() {
  IntArray* t = spanTable();
  S().cGame_quadSpanTableA = t;
}

void cGame::initLevelTableB() {
  IntArray* t = spanTable();
  S().cGame_quadSpanTableB = t;
}

// Works in two halves, dropping references and then allocating. The geometry sets, object tables,
// scripts, events and draw list stay null until loadLevel builds them. The checkpoint and the
// level counters are left alone; clearCheckpoint resets those.
void cGame::clearWorld() {
  GameStatics& s = S();
  s.cGame_messageTextId = -1;
  s.cGame_messageTime = 0;
  s.cGame_damageFlash = 0;
  s.cGame_effectFlags = 0;
  s.cActor_playerHitTimer = 0;
  s.cActor_probeResult = 0;
  // The large enemy leaves with the world it stood in, dead or not: the player's up key rises only
  // while one is alive.
  s.cActor_bossActive = 0;
  s.cActor_player = nullptr;
  s.cGame_propList = nullptr;
  s.cGame_propCount = 0;
  s.cGame_levelSetRecordCount = nullptr;
  s.cGame_levelSetRecords = nullptr;
  s.cGame_actorList = nullptr;
  s.cGame_actorCount = 0;
  s.cGame_secondaryActorList = nullptr;
  s.cGame_secondaryActorCount = 0;
  s.cGame_drawList = nullptr;
  s.cGame_drawListCount = 0;
  // The world's name and the actor core's name refer to one shared array, so both must be cleared
  // before the old table can become unreachable.
  s.cGame_levelObjectKind = s.cActor_objectKinds = nullptr;
  s.cGame_levelObjectByte = s.cActor_objectScripts = nullptr;
  s.cGame_levelObjectShape = s.cActor_objectShapes = nullptr;
  s.cGame_levelObjectX = s.cActor_objectX = nullptr;
  s.cGame_levelObjectY = s.cActor_objectY = nullptr;
  s.cGame_levelObjectZ = s.cActor_objectZ = nullptr;
  s.cGame_levelObjectFlags = s.cActor_objectFlags = nullptr;
  s.cGame_levelObjectHalfSizeX = s.cActor_objectHalfX = nullptr;
  s.cGame_levelObjectHalfSizeY = s.cActor_objectHalfY = nullptr;
  s.cGame_levelObjectParams = s.cActor_objectParams = nullptr;
  s.cGame_levelObjectLinks = s.cActor_objectLinks = nullptr;
  s.cGame_levelObjectCount = s.cActor_objectCount = 0;
  s.cGame_scriptOpcodes = s.cGame_scriptOperands = nullptr;
  s.cGame_eventCastA = s.cGame_eventCastB = s.cGame_eventCastObject = nullptr;
  s.cGame_eventStepA = s.cGame_eventStepB = s.cGame_eventStepC = s.cGame_eventStepD = nullptr;
  s.cGame_eventStepOperands = s.cGame_eventStepFlags = nullptr;
  s.cGame_eventConditionCount = nullptr;
  s.cActor_triggerZones = nullptr;
  s.cActor_triggerZoneCount = 0;
  s.cActor_activeBoxes = nullptr;
  s.cActor_activeBoxCount = 0;
  s.cActor_slotBoxes = nullptr;
  s.cActor_slotFlags = nullptr;
  s.cActor_slotOwners = nullptr;
  s.cActor_slotCount = 0;

  // Placed after the old references are gone and before the new arrays are requested, so the old
  // world's memory can be reclaimed first.
  java_lang_System::gc();

  GameStatics& t = S();
  t.cGame_propList = newObjectArray(PROP_LIST_SIZE);
  t.cGame_actorList = newObjectArray(ACTOR_LIST_SIZE);
  t.cGame_secondaryActorList = newObjectArray(SECONDARY_LIST_SIZE);
  t.cActor_triggerZones = newArray<ShortArray>(LevelCheck::MAX_TRIGGER_ZONES);
  t.cActor_activeBoxes = newArray<ShortArray>(LevelCheck::MAX_LEVEL_BOXES);
  t.cActor_slotBoxes = newObjectArray(BOX_SLOTS);
  t.cActor_slotFlags = newArray<ShortArray>(BOX_SLOTS);
  t.cActor_slotOwners = newObjectArray(BOX_SLOTS);
  // Holds until resetLevelState calls resetTargetCursor, which writes -1 when there is no cursor
  // actor.
  t.cActor_lockOnChoice = 0;
  t.cActor_lockOnCount = 0;
  t.cActor_lockOnList = newArray<ShortArray>(LOCK_ON_SIZE);
  t.cActor_lockOnScratch = newArray<ShortArray>(LOCK_ON_SIZE);
  t.cActor_lockOnDistances = newArray<IntArray>(LOCK_ON_SIZE);
}

void cGame::clearLevelCounters() {
  GameStatics& s = S();
  for (ShortArray** field : {&s.cGame_levelCounters, &s.cGame_levelCountersSaved}) {
    ShortArray* a = counters(*field);
    if (a)
      for (int32_t k = 0; k < a->m_length; ++k) a->data()[k] = 0;
  }
}

// The id of -1 is what resetLevelState tests for. The checkpoint's level and snapshot keep their
// old contents, so the id has to be checked before they are used.
void cGame::clearCheckpoint() {
  GameStatics& s = S();
  s.cGame_checkpointId = -1;
  s.cGame_checkpointViewMode = 0;
  s.cGame_checkpointValueA = 0;
  s.cGame_checkpointValueB = 0;
  clearLevelCounters();
}

namespace {

void setCameraFor(int32_t x, int32_t y, int32_t z) {
  GameStatics& s = S();
  s.cGame_cameraOffsetX = x;
  s.cGame_cameraOffsetY = y;
  s.cGame_cameraOffsetZ = z;
  s.cGame_cameraSideShift = 0;
  cGame::setCameraTarget(s.cActor_player, 5);
}

// Form 20 and form 25: the weapon chosen afresh, the horizon and focal length of the level start.
void resetMainFormView() {
  GameStatics& s = S();
  s.cGame_weaponIndex = 0;
  s.cGame_weaponByte = 0;
  s.cGame_baseHorizon = s.cGame_horizonY = s.cGame_horizonTarget = 180;
  s.cGame_focalLength = s.cGame_focalTarget = 450;
}

void resetCameraForPlayer() {
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  // Without a player the type is -1, which matches no case: the offsets stay as they were and
  // resetCamera still runs.
  const int32_t type = player ? player->m_type : -1;
  switch (type) {
    case 20:
      if (s.cActor_viewMode)
        setCameraFor(13312, -68864, 25600);
      else
        setCameraFor(0, -61440, 39680);
      resetMainFormView();
      break;
    case 24:
      setCameraFor(0, -61440, 29440);
      S().cGame_focalLength = S().cGame_focalTarget = 450;
      // Takes the base horizon as it stands, where forms 20 and 25 first set it to 180.
      S().cGame_horizonY = S().cGame_horizonTarget = S().cGame_baseHorizon;
      break;
    case 25:
      setCameraFor(0, -61440, 39680);
      resetMainFormView();
      break;
    default:
      break;
  }
  cGame::resetCamera();
}

// Setting the id to 0 makes the next resetLevelState treat the level as having a checkpoint. The
// values are stored before snapshotActors and saveProgress run, and the live counters are copied
// to the saved ones after them.
void recordFirstCheckpoint() {
  GameStatics& s = S();
  s.cGame_checkpointId = 0;
  s.cGame_checkpointLevel = s.cGame_level;
  s.cGame_checkpointViewMode = s.cActor_viewMode;
  s.cGame_checkpointValueA = s.cGame_scriptValueA;
  s.cGame_checkpointValueB = s.cGame_scriptValueB;
  ByteArray* snapshot = cGame::snapshotActors();
  S().cGame_checkpointSnapshot = snapshot;
  cGame::saveProgress();
  ShortArray* from = counters(S().cGame_levelCounters);
  ShortArray* to = counters(S().cGame_levelCountersSaved);
  if (from && to)
    for (int32_t k = 0; k < from->m_length && k < to->m_length; ++k) to->data()[k] = from->data()[k];
}

}  // namespace

void cGame::resetLevelState() {
  GameStatics& s = S();
  const bool noCheckpoint = s.cGame_checkpointId < 0;
  // With id 2 and no continue request, script values and speed caps survive. With id 2 and a
  // continue request they are reset, but the alternate sky and ground are kept, since those depend
  // on noCheckpoint alone.
  const bool freshValues = noCheckpoint || s.cGame_continueFromCheckpoint;
  s.cGame_debugMode = 0;
  s.cGame_levelFailed = 0;
  s.cGame_scriptedEventRunning = 0;
  s.cGame_skippingCutscene = 0;
  s.cGame_eventId = -1;
  s.cActor_holdValue = 0;
  if (freshValues) s.cGame_scriptValueA = s.cGame_scriptValueB = 0;

  s.cGame_enemyHealthScale = 256;
  s.cActor_enemyDamageScale = 256;
  s.cGame_form24AltMode = 0;
  s.cActor_inputCooldown = 0;

  resetCameraForPlayer();

  cGame::resetTargetCursor();
  S().cGame_playerGauge = 0;

  resetButtonPrompt();
  initRays();
  initParticles();
  cActor::linkCarrierChildren();

  GameStatics& t = S();
  t.cGame_distanceWatchScript = -1;
  t.cGame_distanceWatchOn = 0;
  t.cGame_form25DriftX = 0;
  if (freshValues) {
    t.cGame_form24SpeedCap = 15360;
    t.cGame_form24AltSpeedCap = 0;
  }
  if (noCheckpoint) t.cGame_alternateSky = t.cGame_groundAlternate = 0;
  // The player's four contacts: what it may lift or grab, what it holds, and who holds it.
  t.cActor_liftCandidate = t.cActor_grabCandidate = t.cActor_grabbedEnemy = t.cActor_holder = nullptr;

  // Must stay last: the checkpoint copies the script values zeroed above, and the snapshot is
  // taken after the carrier links and the player's contacts are set. Levels 0 to 5 qualify.
  if (t.cGame_level < FIRST_SCORED_LEVEL && t.cGame_checkpointId < 0) recordFirstCheckpoint();
}

void cGame::resetTargetCursor() {
  // A cursor actor handles its own reset through state 0; the lock-on fields are written directly
  // when none exists.
  cActor* cursor = S().cGame_targetCursor;
  if (cursor) {
    cursor->setTargetCursorState(0);
    return;
  }
  S().cActor_lockOnChoice = -1;
  S().cActor_cursorIdle = 1;
}
