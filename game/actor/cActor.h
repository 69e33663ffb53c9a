// cActor (class 128): every entity of the world.
//
// Until the actor core lands this holds what the level loader, the level reset and the playing tick
// need: the fields construction sets from its arguments, the saved-type test and reload of the
// checkpoint snapshot, and recording stand-ins of construction, the box slots and the player's updates
// (cGame::stubCalls() lists their calls in order).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;
class IntArray;
class ShortArray;
class javax_microedition_lcdui_Graphics;

class cActor : public Object {
 public:
  // ---- fields the camera, the depth order and the effects read (stand-ins until the actor core) ----
  int32_t m_type = 0;
  // Position (24.8): x across, y depth, z height.
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_z = 0;
  // Forward speed per tick (24.8).
  int32_t m_vy = 0;
  int32_t m_state = 0;
  int32_t m_subMode = 0;
  // What the level loader sets up (cActor::init).
  int16_t m_spriteId = 0;
  int32_t m_jitterWidth = 0;
  int32_t m_sizeFactor = 0;

  // ---- checkpoint snapshot (game/actor/cActor_snapshot.cpp) ----
  // The fields the snapshot driver reads besides type and state; the rest of the record comes with
  // the actor core.
  int32_t m_levelIndex = 0;

  static constexpr int32_t SNAPSHOT_RECORD_MIN = 55;
  // Header, body, the target object's flags, a damage table and the player's values.
  static constexpr int32_t SNAPSHOT_RECORD_MAX = 55 + 2 + 12 + 12;
  // The types a checkpoint snapshot stores (the player is stored first, whatever its form).
  static bool isSavedType(int32_t type);
  static bool isPlayerType(int32_t type);
  // Writes this actor's record at offset (the buffer must hold SNAPSHOT_RECORD_MAX bytes from there);
  // its length. Until the actor core lands only type, level index and state carry data.
  int32_t saveState(ByteArray* buffer, int32_t offset);

  // ---- what the actor lists and the playing tick use (stand-ins until the actor core) ----
  // The level object the actor stands at (-1 none), its box slot (-1 none), health, its maximum and
  // side.
  int32_t m_currentObject = 0;
  int32_t m_boxSlot = 0;
  int32_t m_health = 0;
  int32_t m_maxHealth = 0;
  int32_t m_side = 0;
  // Reads the record body after type and level index as saveState wrote it; the bytes read, or -1
  // when the body does not fit in data. A player-type record makes the actor the player.
  static int32_t loadState(cActor* actor, ByteArray* data, int32_t offset);
  static void releaseBoxSlot(int32_t slot);
  static void updatePlayer(cActor* player);
  static void updatePlayerForm24(cActor* player);
  static void updatePlayerForm25(cActor* player);
  static void updateTargetCursor(cActor* cursor);
  static void setPlayerState(cActor* player, int32_t state);

  void initFields();
  // Construction for a type, tied to level object levelIndex (-1 none); jitterWidth in whole units.
  void init(int32_t spriteId, int32_t type, int32_t levelIndex, int32_t jitterWidth);
  static void staticInit();

  // Appends a level object to the trigger-zone list / the active level boxes: the position in it,
  // or -1 when the list is full or missing.
  static int32_t addTriggerZone(int32_t levelIndex);
  static int32_t addActiveLevelBox(int32_t levelIndex);
  static void linkCarrierChildren();

  // ---- fields the world painter reads (pending: actorrec) ----
  // The world box {x1, y1, z1, x2, y2, z2}, the shape (part list; -1 none), the half sizes and flags
  // of the level object, its parameters, whether the actor takes part, and what it stands on.
  IntArray* m_box = nullptr;
  int32_t m_shape = 0;
  int32_t m_halfWidth = 0;
  int32_t m_halfDepth = 0;
  int32_t m_objectFlags = 0;
  ShortArray* m_params = nullptr;
  int8_t m_active = 0;
  cActor* m_support = nullptr;
  // The actor's own timer (the sky change band reads the player's).
  int32_t m_timer = 0;

  // ---- painters (game/actor/cActor_painters.cpp; the strip in game/world/cGame_strips.cpp) ----
  // The world painter picks one by actor type; each paints the actor when it is in view. Until the
  // actor core's painters land they draw nothing and only tell the test seam they were called.
  using Graphics = javax_microedition_lcdui_Graphics;
  static void paintItem(cActor* a, Graphics* g);
  static void paintType8(cActor* a, Graphics* g);
  static void paintType9(cActor* a, Graphics* g);
  static void paintType11(cActor* a, Graphics* g);
  static void paintType12(cActor* a, Graphics* g);
  static void paintType13(cActor* a, Graphics* g);
  static void paintType14(cActor* a, Graphics* g);
  static void paintPlayerScaled(cActor* a, Graphics* g);
  static void paintPlayerForm24(cActor* a, Graphics* g);
  static void paintProjectile(cActor* a, Graphics* g);
  static void paintEffect(cActor* a, Graphics* g);
  static void paintFrame(cActor* a, Graphics* g);
  static void paintProjectedQuads(cActor* a, Graphics* g);
  static void paintProjectedLines(cActor* a, Graphics* g);
  static void paintPolyline(cActor* a, Graphics* g);
  static void paintStreaks(cActor* a, Graphics* g);
  static void paintType102(cActor* a, Graphics* g);
  static void paintType105(cActor* a, Graphics* g);
  static void paintType106Group(cActor* a, Graphics* g);
  static void paintType108(cActor* a, Graphics* g);
  static void paintType109(cActor* a, Graphics* g);
  static void paintType111(cActor* a, Graphics* g);
  static void paintType112(cActor* a, Graphics* g);
  static void paintType113(cActor* a, Graphics* g);
  static void paintType116(cActor* a, Graphics* g);
  static void paintType117(cActor* a, Graphics* g);
  static void paintType118(cActor* a, Graphics* g);
  static void paintType119(cActor* a, Graphics* g);
  static void paintType124(cActor* a, Graphics* g);
  static void paintType127(cActor* a, Graphics* g);
  static void paintType128(cActor* a, Graphics* g);
  static void paintType151(cActor* a, Graphics* g);
  static void paintLiftable(cActor* a, Graphics* g);
  static void paintType161(cActor* a, Graphics* g);
  // An actor built from the parts of part list partList (a geometry set of the level).
  static void paintProjectedModel(cActor* a, Graphics* g, int32_t partList, int32_t flag);
  // The aiming cursor and the lock-on markers.
  static void paintTargetCursor(cActor* a, Graphics* g);
  // A prop's tiled ground strip; only mode 1 draws. Paints on the frame Graphics.
  void paintProjectedStrip(int32_t mode);
  // True when the actor stands on nothing, or on an object whose level-object flags lack 0x80.
  bool hasOpenSupport();
  static constexpr int32_t SUPPORT_COVERED = 0x80;
  // Test seam: every painter call, in order, with the part list and flag of a model (else 0, 0).
  static inline void (*s_testPainterRecorder)(const char* painter, cActor* a, int32_t partList,
                                              int32_t flag) = nullptr;
};
