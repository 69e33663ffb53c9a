// cGame: game keys and pointer events. The window thread's callbacks only record pending input; the
// game thread turns it into the frame's key states once per painted frame. Both write the pending
// array, always under the input lock and reading the array reference once.
#include "classlib/lang/java_lang_Integer.h"
#include "classlib/util/java_util_Hashtable.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <mutex>

namespace {

GameStatics& S() { return gameStatics(); }

std::mutex g_inputLock;

constexpr int32_t POINTER_NONE = -1000;

// The 19 bindings of the key map, in the order they are put.
constexpr int32_t KEY_MAP[][2] = {{'0', 6}, {'1', 7},  {'2', 1},  {'3', 9},  {'4', 3},  {'5', 5},  {'6', 4},
                                  {'7', 13}, {'8', 2},  {'9', 15}, {'#', 17}, {'*', 16}, {-6, 18}, {-7, 19},
                                  {-5, 5},  {-1, 1},  {-2, 2},  {-3, 3},  {-4, 4}};

java_lang_Integer* boxed(int32_t v) {
  java_lang_Integer* i = newDefault<java_lang_Integer>(ID_java_lang_Integer);
  if (i) i->init(v);
  return i;
}

java_util_Hashtable* newTable() {
  java_util_Hashtable* t = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
  if (t) t->init();
  return t;
}

// A press of game key k in the pending array: repeats of a held key are ignored, a pending release
// (a tap's included) is dropped, the count stops at the held maximum.
void pressPending(int32_t k) {
  cGame::InputLock lock;
  ByteArray* pending = S().cGame_pendingKeyStates;
  if (!pending || k < 0 || k >= pending->m_length) return;
  int8_t& v = pending->data()[k];
  if (v > 0) return;
  if (v < 0) v = 0;
  if (v != cGame::KEY_HELD_MAX) ++v;
}

// A release of game key k. A press that no frame has seen yet (pending 1) becomes a tap: the next
// frame still reads it pressed, the one after released.
void releasePending(int32_t k) {
  cGame::InputLock lock;
  ByteArray* pending = S().cGame_pendingKeyStates;
  if (!pending || k < 0 || k >= pending->m_length) return;
  int8_t& v = pending->data()[k];
  if (v == 1) v = cGame::KEY_TAPPED;
  else if (v > 1) v = static_cast<int8_t>(-v);
}

// The frame state of key k, 0 without arrays or outside them.
int32_t frameKey(int32_t k) {
  ByteArray* keys = S().cGame_keyStates;
  if (!keys || k < 0 || k >= keys->m_length) return 0;
  return keys->data()[k];
}

int32_t keyCount(ByteArray* keys) { return keys ? std::min(S().cGame_gameKeyCount, keys->m_length) : 0; }

// The highest game key whose frame state passes test, else -1.
template <class Test>
int32_t highestKey(Test test) {
  ByteArray* keys = S().cGame_keyStates;
  for (int32_t k = keyCount(keys) - 1; k >= 0; --k)
    if (test(keys->data()[k])) return k;
  return -1;
}

bool inside(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
  return int64_t{x} < px && px < int64_t{x} + w && int64_t{y} < py && py < int64_t{y} + h;
}

}  // namespace

cGame::InputLock::InputLock() {
  ApplicationImpl* impl = ApplicationImpl::instance();
  if (impl && !impl->inSafeRegion())
    impl->safeRegion([] { g_inputLock.lock(); });
  else
    g_inputLock.lock();
}

cGame::InputLock::~InputLock() { g_inputLock.unlock(); }

// ---- the key map ----

void cGame::createKeyMaps() {
  java_util_Hashtable* alt = newTable();
  S().cGame_altKeyMap = alt;
  java_util_Hashtable* map = newTable();
  S().cGame_keyMap = map;
}

void cGame::buildKeyMap() {
  createKeyMaps();
  for (const auto& [code, key] : KEY_MAP) {
    java_util_Hashtable* map = S().cGame_keyMap;
    if (!map || Application::checkPending(0)) return;
    java_lang_Integer* k = boxed(code);
    java_lang_Integer* v = boxed(key);
    if (!k || !v) return;
    S().cGame_keyMap->put(k, v);
  }
}

void cGame::setKeyMapping(int32_t which, int32_t keyCode, int32_t gameKey) {
  java_util_Hashtable* map = which == 0 ? S().cGame_keyMap : S().cGame_altKeyMap;
  if (!map) return;
  java_lang_Integer* k = boxed(keyCode);
  if (!k) return;
  map->remove(k);
  if (Application::checkPending(0)) return;
  java_lang_Integer* v = boxed(gameKey);
  if (!v) return;
  map->put(k, v);
}

int32_t cGame::getGameKey(int32_t keyCode) {
  java_util_Hashtable* map = S().cGame_keyMap;
  if (!map) return 0;
  java_lang_Integer* k = boxed(keyCode);
  if (!k) return 0;
  Object* v = map->get(k);
  if (!v) {
    java_util_Hashtable* alt = S().cGame_altKeyMap;
    if (alt) v = alt->get(k);
  }
  if (!v || !Object::isInstanceOf(v, ID_java_lang_Integer)) return 0;
  return static_cast<java_lang_Integer*>(v)->value;
}

// ---- events (window thread, and the touch pass on the game thread) ----

void cGame::keyPressed(int32_t keyCode) {
  const int32_t k = getGameKey(keyCode);
  if (Application::checkPending(0)) return;
  pressPending(k);
}

void cGame::keyReleased(int32_t keyCode) {
  const int32_t k = getGameKey(keyCode);
  if (Application::checkPending(0)) return;
  releasePending(k);
}

void cGame::pressVirtualKey(int32_t gameKey, int32_t action) {
  S().cGame_virtualKey.store(gameKey);
  S().cGame_virtualKeyAction.store(action);
  if (gameKey < 0 || gameKey >= GAME_KEYS) return;
  switch (action) {
    case 0:
      pressPending(gameKey);
      break;
    case 1:
      releasePending(gameKey);
      break;
    case 2: {
      const int32_t held = getHeldKey();
      if (held >= 0 && held != gameKey) clearKey(held);
      pressPending(gameKey);
      break;
    }
    default:
      break;
  }
}

// ---- the frame's key states (game thread) ----

void cGame::updateKeyStates() {
  InputLock lock;
  GameStatics& s = S();
  ByteArray* keys = s.cGame_keyStates;
  ByteArray* pending = s.cGame_pendingKeyStates;
  if (!keys || !pending) return;
  const int32_t n = std::min(keyCount(keys), pending->m_length);
  for (int32_t i = 0; i < n; ++i) {
    int8_t& p = pending->data()[i];
    if (p == KEY_TAPPED) {
      // Read as a press held for this one frame, released in the next.
      keys->data()[i] = 1;
      s.cGame_keyPressTime = s.cGame_paintTime.load();
      p = -2;
      continue;
    }
    keys->data()[i] = p;
    if (p == 0) continue;
    if (p < 0) {
      p = 0;
      continue;
    }
    if (p == KEY_HELD_MAX) continue;
    if (p == 1) s.cGame_keyPressTime = s.cGame_paintTime.load();
    ++p;
    // The soft keys and above are never held: one frame pressed, the next released.
    if (i >= FIRST_UNHELD_KEY) p = static_cast<int8_t>(-p);
  }
}

bool cGame::isKeyDown(int32_t k) { return frameKey(k) > 0; }
bool cGame::isKeyPressed(int32_t k) { return frameKey(k) == 1; }
bool cGame::isKeyReleased(int32_t k) { return frameKey(k) < 0; }
int32_t cGame::getHeldKey() { return highestKey([](int8_t v) { return v >= 1; }); }
int32_t cGame::getPressedKey() { return highestKey([](int8_t v) { return v == 1; }); }
int32_t cGame::getReleasedKey() { return highestKey([](int8_t v) { return v < 0; }); }

void cGame::clearFrameKeys() {
  ByteArray* keys = S().cGame_keyStates;
  if (keys) std::fill(keys->data(), keys->data() + keys->m_length, 0);
}

void cGame::clearPendingKeys() {
  InputLock lock;
  ByteArray* pending = S().cGame_pendingKeyStates;
  if (pending) std::fill(pending->data(), pending->data() + pending->m_length, 0);
}

void cGame::clearKeys() {
  if (!S().cGame_keyStates || !S().cGame_pendingKeyStates) return;
  clearFrameKeys();
  clearPendingKeys();
}

void cGame::clearKey(int32_t k) {
  ByteArray* keys = S().cGame_keyStates;
  if (keys && k >= 0 && k < keys->m_length) keys->data()[k] = 0;
  InputLock lock;
  ByteArray* pending = S().cGame_pendingKeyStates;
  if (pending && k >= 0 && k < pending->m_length) pending->data()[k] = 0;
}

// ---- tick counters ----

void cGame::updateKeyHoldCount(int32_t k) {
  IntArray* holds = S().cGame_keyHoldFrames;
  if (!holds || k < 0 || k >= holds->m_length) return;
  int32_t& n = holds->data()[k];
  n = isKeyDown(k) && !isKeyPressed(k) ? n + 1 : 0;
}

void cGame::updateKeyTapGap(int32_t k) {
  IntArray* gaps = S().cGame_keyTapGap;
  if (!gaps || k < 0 || k >= gaps->m_length) return;
  int32_t& n = gaps->data()[k];
  ++n;
  if (isKeyPressed(k)) n = 0;
}

bool cGame::isKeyDoubleTapped(int32_t k) {
  IntArray* gaps = S().cGame_keyTapGap;
  if (!gaps || k < 0 || k >= gaps->m_length || !isKeyPressed(k)) return false;
  const int32_t gap = gaps->data()[k];
  return gap >= 1 && gap <= 3;
}

// ---- pointer events: the point first, then its flag; each is also queued for the promotion screen ----

void cGame::pointerPressed(int32_t x, int32_t y) {
  GameStatics& s = S();
  s.cGame_pressX.store(x);
  s.cGame_pressY.store(y);
  s.cGame_pointerDragged.store(0);
  s.cGame_pointerReleased.store(0);
  s.cGame_pointerPressed.store(1);
  recordPromoPointer(PROMO_PRESS, x, y);
}

void cGame::pointerDragged(int32_t x, int32_t y) {
  GameStatics& s = S();
  s.cGame_dragX.store(x);
  s.cGame_dragY.store(y);
  s.cGame_pointerPressed.store(0);
  s.cGame_pointerReleased.store(0);
  s.cGame_pointerDragged.store(1);
  recordPromoPointer(PROMO_DRAG, x, y);
}

void cGame::pointerReleased(int32_t x, int32_t y) {
  GameStatics& s = S();
  s.cGame_releaseX.store(x);
  s.cGame_releaseY.store(y);
  s.cGame_pointerPressed.store(0);
  s.cGame_pointerDragged.store(0);
  s.cGame_pointerReleased.store(1);
  recordPromoPointer(PROMO_RELEASE, x, y);
}

void cGame::resetPointer() {
  GameStatics& s = S();
  s.cGame_pointerPressed.store(0);
  s.cGame_pointerDragged.store(0);
  s.cGame_pointerReleased.store(0);
  for (std::atomic<int32_t>* c : {&s.cGame_pressX, &s.cGame_pressY, &s.cGame_dragX, &s.cGame_dragY, &s.cGame_releaseX,
                                  &s.cGame_releaseY})
    c->store(POINTER_NONE);
  s.cGame_touchedZone.store(-1);
  s.cGame_touchedKey.store(-1);
  s.cGame_virtualKey.store(-1);
  s.cGame_virtualKeyAction.store(-1);
}

bool cGame::isPressedInRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  GameStatics& s = S();
  if (!s.cGame_pointerPressed.load() || !inside(s.cGame_pressX.load(), s.cGame_pressY.load(), x, y, w, h)) return false;
  s.cGame_pointerPressed.store(0);
  return true;
}

bool cGame::isReleasedInRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  GameStatics& s = S();
  if (!s.cGame_pointerReleased.load() || !inside(s.cGame_releaseX.load(), s.cGame_releaseY.load(), x, y, w, h))
    return false;
  s.cGame_pointerReleased.store(0);
  return true;
}

bool cGame::isDraggedInRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  GameStatics& s = S();
  return s.cGame_pointerDragged.load() && inside(s.cGame_dragX.load(), s.cGame_dragY.load(), x, y, w, h);
}
