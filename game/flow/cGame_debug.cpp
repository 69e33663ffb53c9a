// cGame: the developer mode. Six game keys released in order (a setting of the build) switch it on
// and off in the main menu or in play; while it is on, the star key held with another key toggles or
// cycles a developer option, and the HUD lists the options that are on. Switching the mode off
// clears every option.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>

#ifndef SKARNFELL_DEBUG_KEY_SEQUENCE
#error "SKARNFELL_DEBUG_KEY_SEQUENCE (six game keys) comes from the build"
#endif

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

// The build setting expands to a comma-separated list of keys, so the array takes its length from
// it and the assertion below rejects a list of the wrong length.
constexpr int32_t DEBUG_SEQUENCE[] = {SKARNFELL_DEBUG_KEY_SEQUENCE};
static_assert(std::size(DEBUG_SEQUENCE) == 6, "the debug key sequence has six game keys");

constexpr int32_t SMALL_FONT = 1;
constexpr int32_t STAR_KEY = 16;
// A cheat fires only this long after the latest key press, so that a press is taken once.
constexpr int64_t CHEAT_DELAY_MS = 73;
// The anchors are sums of the lcdui bits: 20 is TOP 16 plus LEFT 4, 24 is TOP plus RIGHT 8, and 40
// is BOTTOM 32 plus RIGHT.
constexpr int32_t ANCHOR_TOP_LEFT = 20;
constexpr int32_t ANCHOR_TOP_RIGHT = 24;
constexpr int32_t ANCHOR_BOTTOM_RIGHT = 40;
constexpr int32_t CAMERA_TEXT_COLOUR = 0xFF0000;

// The bits of s_debugFlags.
constexpr int32_t FLAG_INVULNERABLE = 1 << 0;
constexpr int32_t FLAG_FREEZE = 1 << 1;
constexpr int32_t FLAG_OVERLAY = 1 << 2;
constexpr int32_t FLAG_CAMERA = 1 << 3;
constexpr int32_t FLAG_CAMERA_PRESET = 1 << 4;
constexpr int32_t FLAG_COLLISION = 1 << 5;
// The position of a bit also picks its HUD row and its label in paintDebugOptions: bit 7 gives y
// 80 and string constant 188. Moving a flag to another bit therefore moves its text too.
constexpr int32_t FLAG_AUTO_FIRE = 1 << 7;

// Actors the kill-all cheat hits: can be hit (flag 0x20).
constexpr int32_t ACTOR_CAN_BE_HIT = 0x20;

// Changes one bit and leaves the others alone: with flags 5, setting bit value 2 gives 7 and
// clearing bit value 4 gives 1. The bits are a summary for the HUD, so a cheat that changes an
// option must also update its bit.
void setFlag(int32_t bit, bool on) {
  GameStatics& s = S();
  s.cGame_debugFlags = on ? (s.cGame_debugFlags | bit) : (s.cGame_debugFlags & ~bit);
}

void clearOptions() {
  GameStatics& s = S();
  s.cGame_debugInvulnerable = 0;
  s.cGame_debugFreeze = 0;
  s.cGame_debugOverlayMode = 0;
  s.cGame_debugCameraMode = 0;
  s.cGame_debugCameraReset = 0;
  s.cGame_debugCameraPreset = 0;
  s.cGame_debugCameraChanged = 0;
  s.cGame_debugCollisionMode = 0;
}

// Walks the live list by index until it runs out, passing over dead, inactive and unhittable
// actors. It can stop early with an exception pending, which the caller has to check.
void killAllActors() {
  for (int32_t i = 0;; ++i) {
    // Re-read: damage may change the list.
    GameStatics& s = S();
    ObjectArray* actors = s.cGame_actorList;
    if (!actors || i >= s.cGame_actorCount || i >= actors->m_length) return;
    cActor* a = static_cast<cActor*>(actors->data()[i]);
    if (!a || a->m_health < 1 || !(a->m_flags & ACTOR_CAN_BE_HIT) || !a->m_active) continue;
    // The damage equals the actor's whole remaining health, and the player is passed as the third
    // argument.
    cActor::takeDamage(a, a->m_health, S().cActor_player);
    if (Application::checkPending(0)) return;
  }
}

void runCheat(int32_t key) {
  GameStatics& s = S();
  switch (key) {
    case 7:
      s.cGame_debugInvulnerable = !s.cGame_debugInvulnerable;
      setFlag(FLAG_INVULNERABLE, s.cGame_debugInvulnerable);
      break;
    case 8:
      s.cGame_debugFreeze = !s.cGame_debugFreeze;
      setFlag(FLAG_FREEZE, s.cGame_debugFreeze);
      break;
    case 9:
      // Steps through 0 to 5 and back to 0, which is off, so the sixth press clears the HUD bit.
      s.cGame_debugOverlayMode = (s.cGame_debugOverlayMode + 1) % 6;
      setFlag(FLAG_OVERLAY, s.cGame_debugOverlayMode >= 1);
      break;
    case 10:
      // The reset is requested on every step of the cycle 0, 1, 2, 0, including the step that
      // returns to mode 0.
      s.cGame_debugCameraReset = 1;
      s.cGame_debugCameraMode = (s.cGame_debugCameraMode + 1) % 3;
      setFlag(FLAG_CAMERA, s.cGame_debugCameraMode >= 1);
      break;
    case 11:
      s.cGame_levelComplete = 1;
      s.cGame_levelCompleteFrames = 0;
      setFlag(FLAG_CAMERA_PRESET, s.cGame_debugCameraPreset >= 1);
      break;
    case 12:
      s.cGame_debugCollisionMode = (s.cGame_debugCollisionMode + 1) % 3;
      setFlag(FLAG_COLLISION, s.cGame_debugCollisionMode >= 1);
      break;
    case 13:
      // Health is written directly, without takeDamage, and nothing happens when there is no
      // player.
      if (cActor* player = s.cActor_player) player->m_health = 0;
      break;
    case 14:
      killAllActors();
      break;
    case 6:
      // No HUD bit is set here, because debugCheatKeys copies this option into its bit after the
      // key loop.
      s.cActor_autoFire = !s.cActor_autoFire;
      break;
    default:
      break;
  }
}

ASprite* smallFont() {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || sprites->m_length <= SMALL_FONT) return nullptr;
  return static_cast<ASprite*>(sprites->data()[SMALL_FONT]);
}

// String constant `id` followed by the decimal of value.
String* labelled(int32_t id, int64_t value) {
  // Returns null when the number cannot be built, and the bare number when the constant is
  // missing. Callers must check for a pending exception before drawing the result.
  String* number = String::valueOfLong(value);
  if (Application::checkPending(0) || !number) return nullptr;
  String* label = StaticClass::getConstantString(id);
  return label ? label->concat(number) : number;
}

// id: the string constant the line starts with (recorded as the frame of a text).
void drawSmall(ASprite* font, int32_t id, String* text, int32_t x, int32_t y, int32_t anchor) {
  // The paint is recorded before the font is checked, so the record is the same whether or not the
  // font is loaded. The font is recorded as 1001, that is 1000 plus its index.
  cGame::recordPaint({1, 1000 + SMALL_FONT, id, x, y, anchor, text});
  if (font && text) font->drawString(S().cGame_graphics, text, nullptr, x, y, anchor, false);
}

void drawWithGraphicsFont(int32_t id, String* text, int32_t y) {
  cGame::recordPaint({1, -1, id, cGame::SCREEN_WIDTH - 1, y, ANCHOR_BOTTOM_RIGHT, text});
  if (Graphics* g = S().cGame_graphics)
    if (text) Graphics::drawString(g, text, cGame::SCREEN_WIDTH - 1, y, ANCHOR_BOTTOM_RIGHT);
}

int32_t overlayLabel(int32_t mode) {
  switch (mode) {
    case 3: return 181;
    case 4: return 182;
    case 5: return 183;
    default: return 180;
  }
}

}  // namespace

// Builds the array on first use and keeps it in the statics. If the allocation fails, null is
// stored and returned, and the next call tries again.
IntArray* cGame::debugSequence() {
  if (!S().cGame_debugSequence) {
    IntArray* keys = newArray<IntArray>(static_cast<int64_t>(std::size(DEBUG_SEQUENCE)));
    if (keys) std::copy(std::begin(DEBUG_SEQUENCE), std::end(DEBUG_SEQUENCE), keys->data());
    S().cGame_debugSequence = keys;
  }
  return S().cGame_debugSequence;
}

// Returns true only on the call that completes the sequence, whether that turns the mode on or
// off. A released key of -1 leaves the progress as it is, so the keys may be many ticks apart.
bool cGame::checkDebugSequence() {
  const int32_t key = getReleasedKey();
  IntArray* sequence = debugSequence();
  if (!sequence || sequence->m_length == 0) return false;
  GameStatics& s = S();
  // The stored position is clamped before it is used as an index, so an out-of-range value cannot
  // read outside the array.
  const int32_t pos = std::clamp(s.cGame_debugSequencePos, 0, sequence->m_length - 1);
  if (key == sequence->data()[pos]) {
    s.cGame_debugSequencePos = pos + 1;
    // After the sixth correct key the position is 6, equal to the length, so it returns to 0 and
    // the mode flips. After the fifth it is 5 and the method only waits.
    if (s.cGame_debugSequencePos < sequence->m_length) return false;
    s.cGame_debugSequencePos = 0;
    s.cGame_debugMode = !s.cGame_debugMode;
    s.cGame_debugFlags = 0;
    if (!s.cGame_debugMode) clearOptions();
    return true;
  }
  // Another key came up: the sequence starts again, and this key does not count as its first.
  if (key != -1) s.cGame_debugSequencePos = 0;
  return false;
}

void cGame::debugCheatKeys() {
  if (!S().cGame_debugMode) return;
  // The order decides which cheat wins when several keys are held with the star: the first match
  // clears all keys, the star included.
  static constexpr int32_t CHEAT_KEYS[] = {7, 8, 9, 10, 11, 12, 13, 14, 6};
  for (int32_t key : CHEAT_KEYS) {
    if (!isKeyDown(STAR_KEY) || !isKeyDown(key)) continue;
    // With a press at 1000 ms the cheat is held back at 1072 and runs at 1073. A further key press
    // restarts the wait.
    if (now() - S().cGame_keyPressTime < CHEAT_DELAY_MS) continue;
    // Every key up again: the press fires once.
    clearKeys();
    runCheat(key);
    if (Application::checkPending(0)) return;
  }
  // Copied on every call that gets this far, not only after key 6, so the bit comes back after
  // checkDebugSequence has zeroed the flags while auto-fire is still on.
  setFlag(FLAG_AUTO_FIRE, S().cActor_autoFire);
}

void cGame::paintProfileTimes(int32_t top) {
  // Slot 3 is part of slot 0's time; the paint (8) and tick (6) slots come last.
  static constexpr int32_t LINE_SLOTS[] = {0, 1, 2, 3, 4, 5, 7, 8, 6};
  ASprite* font = smallFont();
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(LINE_SLOTS)); ++i) {
    // The array is fetched again for each line, so no pointer to it is kept across the string
    // building. A missing array or slot counts as 0.
    Long64Array* totals = S().cGame_profileTotal;
    auto total = [totals](int32_t slot) -> int64_t {
      return totals && slot < totals->m_length ? totals->data()[slot] : 0;
    };
    const int32_t slot = LINE_SLOTS[i];
    // With 50 in slot 0 and 20 in slot 3, the first line shows 30 and slot 3 shows its 20 on a
    // line of its own, so the time is not counted twice.
    const int64_t value = slot == 0 ? total(0) - total(3) : total(slot);
    String* line = labelled(197 + i, value);
    if (Application::checkPending(0)) return;
    drawSmall(font, 197 + i, line, 1, top + 20 * i, ANCHOR_TOP_LEFT);
    if (Application::checkPending(0)) return;
  }
}

void cGame::paintDebugOptions() {
  GameStatics& s = S();
  if (!s.cGame_debugMode) return;
  ASprite* font = smallFont();
  if (font) font->setPalette(0);
  drawSmall(font, 177, StaticClass::getConstantString(177), 1, 1, ANCHOR_TOP_LEFT);
  if (Application::checkPending(0)) return;
  if (font) font->setPalette(1);
  for (int32_t bit = 0; bit < 8; ++bit) {
    if (!(S().cGame_debugFlags >> bit & 1)) continue;
    // Bits 0 and 1 use constants 178 and 179, bit 2 uses 180 to 183 depending on the overlay mode,
    // and later bits continue at 184 for bit 3. Each option keeps its own row, so options that are
    // off leave gaps.
    const int32_t id = bit < 2 ? 178 + bit : bit == 2 ? overlayLabel(S().cGame_debugOverlayMode) : 181 + bit;
    drawSmall(font, id, StaticClass::getConstantString(id), SCREEN_WIDTH - 1, 10 * (bit + 1), ANCHOR_TOP_RIGHT);
    if (Application::checkPending(0)) return;
  }
  const int32_t cameraMode = S().cGame_debugCameraMode;
  Graphics* g = S().cGame_graphics;
  if (cameraMode == 1 || S().cGame_debugCameraPreset > 0) {
    if (g) Graphics::setColor(g, CAMERA_TEXT_COLOUR);
    drawWithGraphicsFont(189, StaticClass::getConstantString(189), 420);
    // The camera offsets carry eight fractional bits, which the shift drops: 640 is shown as 2. A
    // negative offset rounds down, so -1 is shown as -1.
    const int32_t values[] = {S().cGame_baseHorizon, S().cGame_focalLength, S().cGame_cameraOffsetX >> 8,
                              S().cGame_cameraOffsetY >> 8, S().cGame_cameraOffsetZ >> 8};
    for (int32_t i = 0; i < 5; ++i) {
      String* line = labelled(190 + i, values[i]);
      if (Application::checkPending(0)) return;
      drawWithGraphicsFont(190 + i, line, 430 + 10 * i);
      if (Application::checkPending(0)) return;
    }
  }
  if (cameraMode == 2) {
    if (g) Graphics::setColor(g, CAMERA_TEXT_COLOUR);
    drawWithGraphicsFont(195, StaticClass::getConstantString(195), 460);
    if (Application::checkPending(0)) return;
    String* lean = labelled(196, S().cGame_cameraLeanTarget >> 8);
    if (Application::checkPending(0)) return;
    drawWithGraphicsFont(196, lean, 470);
  }
}
