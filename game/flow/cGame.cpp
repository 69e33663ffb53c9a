// cGame: the life cycle, the game thread's loop, the tick and the paint of one frame.
#include "game/flow/cGame.h"

#include "classlib/lang/java_lang_Runtime.h"
#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "classlib/util/java_util_Random.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/host/app/ApplicationLifeCycle.h"

#include <algorithm>
#include <atomic>

using Graphics = javax_microedition_lcdui_Graphics;
using Display = javax_microedition_lcdui_Display;

namespace {

GameStatics& S() { return gameStatics(); }

// One entry per image pool. staticInit copies all of them into an array it creates with length 3,
// so the two counts must change together.
constexpr int32_t IMAGE_POOL_SIZES[] = {40, 30, 30};
constexpr const auto& PACK_BASE_NAMES = PackTables::LANGUAGE_PACK_NAMES;
constexpr int32_t ANCHOR_TOP_LEFT = 20;
constexpr int32_t SMALL_FONT = 1;

// The show and hide messages (and the frame-key reset of a resume) wait here for the game thread's
// next pass, so that they never run inside one of its ticks or paints. Written under the input lock.
enum Notification : uint8_t { RESET_KEYS, SHOW, HIDE };
constexpr int MAX_NOTIFICATIONS = 32;
Notification g_notifications[MAX_NOTIFICATIONS];
int g_notificationCount = 0;

// A message that finds the queue full is dropped. The game thread empties the queue at the start
// of each pass, paused or not.
void queueNotification(Notification n) {
  cGame::InputLock lock;
  if (g_notificationCount < MAX_NOTIFICATIONS) g_notifications[g_notificationCount++] = n;
}

// frameStart is written by resume on the window thread and by the loop on the game thread.
int64_t loadFrameStart(cGame* game) { return std::atomic_ref<int64_t>(game->frameStart).load(); }
void storeFrameStart(cGame* game, int64_t t) { std::atomic_ref<int64_t>(game->frameStart).store(t); }

// The small sprite font, or null before the boot screens load it.
ASprite* smallFont() {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || sprites->m_length <= SMALL_FONT) return nullptr;
  return static_cast<ASprite*>(sprites->data()[SMALL_FONT]);
}

void drawOverlayLine(ASprite* font, Graphics* g, String* text, int32_t y) {
  if (text) font->drawString(g, text, nullptr, 1, y, ANCHOR_TOP_LEFT, false);
}

// An exception that stops the loop: logged, cleared, and the loop runs its exit steps.
bool takeLoopFailure(const char* where) {
  // Returns true when an exception was pending. The run state is then -1, so a caller in the
  // middle of a pass just returns and the loop ends at its next test.
  if (!g_TakeUncaughtException(where)) return false;
  S().cGame_runState.store(-1);
  return true;
}

}  // namespace

// ---- construction and the life cycle ----

void cGame::initFields() {
  frameStart = 0;
  unlockAll = 0;
}

void cGame::init(javax_microedition_midlet_MIDlet* midlet, Display* display) {
  cGame* self = this;
  self->javax_microedition_lcdui_Canvas::init();
  self->initFields();
  GameStatics& s = S();
  // The two starting values hold everything back: start goes ahead only while the run state is
  // negative, and a guard of 1 turns paints away until enterLoop clears it.
  s.cGame_runState.store(-1);
  s.cGame_paintGuard.store(1);
  s.cGame_midlet = midlet;
  s.cGame_display = display;
  {
    InputLock lock;
    g_notificationCount = 0;
  }
  if (display) {
    Display::setCurrent(display, self);
    if (Application::checkPending(0)) return;
  }
  buildKeyMap();
  if (Application::checkPending(0)) return;
  // Pairs of character code and game key, so '5' becomes key 11. They are set after buildKeyMap so
  // that these entries are the last ones written.
  static constexpr int32_t REBOUND_DIGITS[][2] = {{'2', 8}, {'4', 10}, {'6', 12}, {'8', 14}, {'5', 11}};
  for (const auto& [code, key] : REBOUND_DIGITS) {
    setKeyMapping(0, code, key);
    if (Application::checkPending(0)) return;
  }
  const int64_t t = now();
  storeFrameStart(self, t);
  S().cGame_lastPaintTime.store(t);
  GameStatics& r = S();
  // State 1 begins as already entered with no change pending, so the first tick sends it MSG_ENTER
  // without a MSG_LEAVE to anyone before it.
  r.cGame_state = 1;
  r.cGame_prevState = -1;
  r.cGame_nextState = -1;
  r.cGame_stateChangePending = 0;
  r.cGame_stateEntered = 1;
  r.cGame_stateFrames = 0;
  r.cGame_stateTime = 0;
}

void cGame::start() {
  cGame* self = this;
  // A run state of 0 or more means the game was started already; a second call must not replace
  // the key arrays or create another thread.
  if (S().cGame_runState.load() >= 0) return;
  S().cGame_screenWidth = SCREEN_WIDTH;
  S().cGame_screenHeight = SCREEN_HEIGHT;
  ByteArray* keys = newArray<ByteArray>(S().cGame_gameKeyCount);
  ByteArray* pending = newArray<ByteArray>(S().cGame_gameKeyCount);
  if (Application::checkPending(0)) return;
  {
    // Both arrays are allocated beforehand and published together, so code holding the input lock
    // never finds one without the other.
    InputLock lock;
    S().cGame_keyStates = keys;
    S().cGame_pendingKeyStates = pending;
  }
  java_util_Random* random = S().cGame_random;
  if (!random) {
    random = newDefault<java_util_Random>(ID_java_util_Random);
    if (!random) return;
    random->init();
    if (Application::checkPending(0)) return;
    S().cGame_random = random;
  }
  {
    SynchronizedGuard guard(random);
    // Applies the same scrambling as setSeed of java.util.Random, with the clock as seed. A
    // generator that existed before is reseeded too.
    random->seed = (now() ^ java_util_Random::MULTIPLIER) & java_util_Random::MASK;
  }
  // Must come before the thread starts: run tests the state ahead of its first pass and would go
  // straight to the exit steps on -1.
  S().cGame_runState.store(0);
  if (s_threadless) return;
  java_lang_Thread* thread = newDefault<java_lang_Thread>(ID_java_lang_Thread);
  if (!thread) return;
  thread->initWithTarget(self);
  if (Application::checkPending(0)) return;
  thread->start();
}

void cGame::resume() {
  cGame* self = this;
  GameStatics& s = S();
  // Does nothing unless the game is paused, so startApp can call it every time, even right after
  // start.
  if (!s.cGame_paused.load()) return;
  // All three clocks restart at the present, so the pause does not count as frame time. Otherwise
  // the first paint after a long pause would report MAX_FRAME_TIME.
  const int64_t t = now();
  s.cGame_paintTime.store(t);
  s.cGame_lastPaintTime.store(t);
  storeFrameStart(self, t);
  // The flag first: the game thread's first frame after the pause must see it.
  s.cGame_resumed.store(1);
  s.cGame_paused.store(0);
  if (Display* display = s.cGame_display) {
    Display::setCurrent(display, self);
    if (Application::checkPending(0)) return;
  }
  // No paint here: it could overlap a tick; the game thread paints at its next pass.
  clearPendingKeys();
  // The frame keys belong to the game thread's pass, so clearing them is queued, while the pending
  // keys are cleared at once.
  queueNotification(RESET_KEYS);
}

void cGame::showNotify() {
  cGame* self = this;
  clearPendingKeys();
  resetPointer();
  // resume queues its key reset before SHOW is queued below, so after a pause the keys are cleared
  // before the state hears that it is visible.
  self->resume();
  if (Application::checkPending(0)) return;
  queueNotification(SHOW);
}

void cGame::hideNotify() {
  clearPendingKeys();
  resetPointer();
  stopMusicAndEffects();
  if (Application::checkPending(0)) return;
  // Shares the flag with pauseApp: whichever call turns 0 into 1 stops the channels. HIDE is
  // queued in either case, and it still reaches the state because runPass delivers messages before
  // it tests the pause.
  if (S().cGame_paused.exchange(1) == 0) {
    BraeLibPlayer::stopAllChannels();
    if (Application::checkPending(0)) return;
  }
  queueNotification(HIDE);
}

void cGame::sizeChanged(int32_t width, int32_t height) {
  S().cGame_screenWidth = width;
  S().cGame_screenHeight = height;
}

void cGame::runPendingNotifications() {
  Notification taken[MAX_NOTIFICATIONS];
  int count = 0;
  {
    // The queue is copied and emptied under the lock, but the messages are dispatched after it is
    // released. The window thread can therefore queue more while a state handler runs; those wait
    // for the next pass.
    InputLock lock;
    count = g_notificationCount;
    std::copy(g_notifications, g_notifications + count, taken);
    g_notificationCount = 0;
  }
  for (int i = 0; i < count; ++i) {
    // Done for every message, whatever its kind; RESET_KEYS needs nothing beyond this.
    clearFrameKeys();
    if (taken[i] == SHOW) dispatchState(MSG_SHOW);
    if (taken[i] == HIDE) dispatchState(MSG_HIDE);
  }
}

void* cGame::getInterface(int classId) {
  // The cast moves the pointer to the Runnable base before it becomes a void*. The caller gets an
  // untyped address, so the adjustment has to happen here.
  if (classId == ID_java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
  return javax_microedition_lcdui_Canvas::getInterface(classId);
}

// ---- the game thread ----

void cGame::enterLoop() {
  cGame* self = this;
  if (Display* display = S().cGame_display) {
    Display::setCurrent(display, self);
    // A failure leaves the run state at -1, so run skips its loop and goes on to the exit steps.
    takeLoopFailure("cGame.run");
  }
  // Painting is allowed from now on.
  S().cGame_paintGuard.store(0);
}

void cGame::run() {
  cGame* self = this;
  self->enterLoop();
  // The run state is tested after each whole pass, so a frame under way when the game is stopped
  // completes.
  while (S().cGame_runState.load() >= 0) {
    bool ranFrame = false;
    // The pass works out its own sleep, and endPass stamps the new frame start after that sleep,
    // so the time slept is not charged to the next frame.
    const int64_t sleepMs = self->runPass(&ranFrame);
    java_lang_Thread::sleep(sleepMs);
    if (takeLoopFailure("cGame.run")) break;
    self->endPass(ranFrame);
  }
  self->exitSteps();
}

int64_t cGame::runPass(bool* ranFrame) {
  cGame* self = this;
  *ranFrame = false;
  runPendingNotifications();
  if (takeLoopFailure("cGame.run")) return 1;
  if (S().cGame_paused.load()) {
    // Even while paused, a frame start that lies in the future, as after the clock is set back, is
    // pulled back to now.
    storeFrameStart(self, std::min(loadFrameStart(self), now()));
    return 1;
  }
  // serviceRepaints returns once the requested paint is done, so paint and tick do not overlap.
  // The paint has to come first: it refreshes the key states and the frame time that the tick then
  // works with, and it shows the result of the previous tick.
  javax_microedition_lcdui_Canvas::repaint(self);
  if (takeLoopFailure("cGame.run")) return 1;
  javax_microedition_lcdui_Canvas::serviceRepaints(self);
  tick();
  if (takeLoopFailure("cGame.tick")) return 1;
  // Cleared after the tick, which reads the flag to decide whether to restart the music.
  S().cGame_resumed.store(0);
  const int64_t t = now();
  // Keeps t - start from going negative. With the clock set back 10 seconds and a period of 66,
  // the sleep would otherwise come to 10066 ms.
  const int64_t start = std::min(loadFrameStart(self), t);
  storeFrameStart(self, start);
  *ranFrame = true;
  // With a period of 66, a pass that took 20 ms sleeps 46, and one that took 80 sleeps the minimum
  // of 1.
  return std::max<int64_t>(1, S().cGame_framePeriod - (t - start));
}

void cGame::endPass(bool ranFrame) {
  if (ranFrame) storeFrameStart(this, now());
}

void cGame::exitSteps() {
  {
    InputLock lock;
    S().cGame_keyStates = nullptr;
    S().cGame_pendingKeyStates = nullptr;
  }
  S().cGame_stringTable = nullptr;
  // Comes last, because it tells the application manager that the MIDlet is finished and may be
  // discarded.
  javax_microedition_midlet_MIDlet::notifyDestroyed(S().cGame_midlet);
}

// ---- one tick ----

void cGame::restartMusicAfterResume() {
  // Pausing stopped all channels, so the music has to be chosen again from the current state. A
  // state not named here stays silent until something else plays.
  GameStatics& s = S();
  const int32_t state = s.cGame_state;
  // State 21 counts here unless it was entered from state 10, so the previous state matters as
  // well as the current one.
  const bool menuMusic = state == 6 || state == 7 || state == 8 || state == 9 || state == 14 || state == 15 ||
                         state == 22 || state == 23 || state == 19 || (state == 21 && s.cGame_prevState != 10);
  if (menuMusic) {
    if (s.cGame_musicOn && !s.cGame_skippingCutscene) playSound(0, 0, true);
  } else if (state == 13) {
    if (s.cGame_scriptedEventRunning) playMusic(getLevelMusic(), true);
  } else if (state == 18) {
    playMusic(s.cGame_prevState == 19 ? 0 : getLevelMusic(), true);
  }
}

void cGame::tick() {
  if (s_testFrameHook) s_testFrameHook(2);
  if (S().cGame_resumed.load()) {
    restartMusicAfterResume();
    if (Application::checkPending(0)) return;
  }
  startProfileTimer(6);
  GameStatics& s = S();
  ++s.cGame_tickCount;
  // A requested change waits for the next tick. MSG_LEAVE goes out while cGame_state still names
  // the old state; then, going from 5 to 7, prevState becomes 5, state 7 and nextState -1.
  // MSG_ENTER and the first MSG_UPDATE follow in the same tick.
  if (s.cGame_stateChangePending) {
    dispatchState(MSG_LEAVE);
    GameStatics& r = S();
    r.cGame_prevState = r.cGame_state;
    r.cGame_state = r.cGame_nextState;
    r.cGame_nextState = -1;
    r.cGame_stateChangePending = 0;
    r.cGame_stateEntered = 1;
  }
  if (S().cGame_stateEntered) {
    GameStatics& r = S();
    // Flag and counters are reset before MSG_ENTER, so whatever the handler writes to them is
    // kept.
    r.cGame_stateEntered = 0;
    r.cGame_stateFrames = 0;
    r.cGame_stateTime = 0;
    dispatchState(MSG_ENTER);
  }
  if (S().cGame_dialogOpen) {
    updateConfirmDialog();
    if (Application::checkPending(0)) return;
    // An open dialog holds back the state's update. In the tick that closes it the state is
    // updated at once, so no tick is lost.
    if (!S().cGame_dialogOpen) dispatchState(MSG_UPDATE);
  } else {
    dispatchState(MSG_UPDATE);
  }
  GameStatics& r = S();
  // Counted after the update, so a state sees 0 frames during its first one. The time added is the
  // interval measured by the latest paint.
  ++r.cGame_stateFrames;
  r.cGame_stateTime += r.cGame_frameTime;
  BraeLibPlayer::updateSound();
  if (Application::checkPending(0)) return;
  stopProfileTimer(6);
  if (s_testFrameHook) s_testFrameHook(1);
}

// ---- the paint of one frame ----

void cGame::paint(Graphics* g) { paintCanvas(g); }

void cGame::paintCanvas(Graphics* g) {
  GameStatics& s = S();
  if (s.cGame_paused.load()) return;
  // Test-and-set: a paint that finds another one running (or the loop not yet started) does nothing.
  if (s.cGame_paintGuard.exchange(1)) return;
  // Runs after the guard, so key states advance once per paint that really takes place, not for
  // one that was turned away.
  updateKeyStates();
  const int64_t t = now();
  GameStatics& r = S();
  // Subtracts the low 32 bits unsigned, so a wrap does no harm: from 0xFFFFFFF0 to 0x100000010
  // gives 32. The clamp below turns a clock set back into 0 and limits a long gap to
  // MAX_FRAME_TIME.
  int32_t frameTime = static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(r.cGame_lastPaintTime.load()));
  r.cGame_frameTime = std::clamp(frameTime, 0, MAX_FRAME_TIME);
  r.cGame_paintTime.store(t);
  r.cGame_lastPaintTime.store(t);
  r.cGame_graphics = g;
  r.cGame_screenGraphics = g;
  paintFrame();
  // A failed paint stops the game at the end of this frame; it is not left to the host.
  if (g_TakeUncaughtException("cGame.paint")) S().cGame_runState.store(-1);
  // Reached after a failed paint too; a guard left at 1 would turn away every later paint.
  S().cGame_paintGuard.store(0);
}

void cGame::paintFrame() {
  selectTouchZones();
  if (Application::checkPending(0)) return;
  paintState();
  if (Application::checkPending(0)) return;
  // Read again after paintState, so the touch zones and the overlay go to whatever target
  // cGame_graphics names by then.
  Graphics* g = S().cGame_graphics;
  paintTouchZones(g);
  if (Application::checkPending(0)) return;
  if (s_testFrameHook) s_testFrameHook(0);
  if (Application::checkPending(0)) return;
  // Below 1 there is no overlay. From 1 up, frame rate, frame time and profile times are drawn; 2
  // adds a memory line above them. The profile timers themselves measure in mode 1 alone.
  const int32_t mode = S().cGame_debugOverlayMode;
  if (mode == 2) {
    if (ASprite* font = smallFont()) {
      // Opens the clip to the whole screen, since the painting before may have left a smaller one.
      Graphics::setClip(g, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
      font->setPalette(1);
      java_lang_Runtime* runtime = java_lang_Runtime::getRuntime();
      const int64_t total = runtime ? runtime->totalMemory() : 0;
      const int64_t used = runtime ? total - runtime->freeMemory() : 0;
      StringBuffer* b = StringBuffer::create(64);
      if (!b) return;
      b->appendString(StaticClass::getConstantString(215))->appendLong(used);
      b->appendString(StaticClass::getConstantString(216))->appendLong(total);
      b->appendString(StaticClass::getConstantString(217));
      drawOverlayLine(font, g, b->toString(), 1);
    }
  }
  if (mode < 1) return;
  GameStatics& s = S();
  ++s.cGame_fpsFrames;
  const int64_t t = now();
  const int64_t elapsed = t - s.cGame_fpsWindowStart;
  if (elapsed > 1000) {
    // Frames per second in tenths: 15 frames in 1005 ms give 150000 / 1005 = 149, shown as 14 and
    // 9. Until the next window of over a second closes, the old value stays on display.
    s.cGame_fpsTenths = static_cast<int32_t>(java::ldiv(int64_t{s.cGame_fpsFrames} * 10000, elapsed));
    s.cGame_fpsFrames = 0;
    s.cGame_fpsWindowStart = t;
  }
  ASprite* font = smallFont();
  if (!font) return;
  // In mode 2 the lines move down 20 pixels to leave room for the memory line at the top.
  const int32_t y = mode == 2 ? 20 : 0;
  const int32_t tenths = S().cGame_fpsTenths;
  StringBuffer* rate = StringBuffer::create(32);
  if (!rate) return;
  rate->appendString(StaticClass::getConstantString(218))->appendInt(tenths / 10);
  rate->appendString(StaticClass::getConstantString(171))->appendInt(tenths % 10);
  drawOverlayLine(font, g, rate->toString(), y + 1);
  StringBuffer* frame = StringBuffer::create(32);
  if (!frame) return;
  frame->appendString(StaticClass::getConstantString(219))->appendInt(S().cGame_frameTime);
  drawOverlayLine(font, g, frame->toString(), y + 11);
  paintProfileTimes(y + 20);
}

// ---- statics, pools, clocks ----

void cGame::staticInit() {
  GameStatics& s = S();
  s.cGame_screenWidth = SCREEN_WIDTH;
  s.cGame_screenHeight = SCREEN_HEIGHT;
  // Milliseconds per pass, about 15 frames a second.
  s.cGame_framePeriod = 66;
  s.cGame_gameKeyCount = GAME_KEYS;
  // A full turn is 256 units, so 64 is a right angle.
  s.cGame_angleQuarter = 64;
  s.cGame_angleHalf = 128;
  s.cGame_angleThreeQuarters = 192;
  s.cGame_angleFull = 256;
  s.cGame_softKeyLeft = -1;
  s.cGame_softKeyRight = -1;
  s.cGame_runState.store(-1);
  IntArray* pools = newArray<IntArray>(3);
  if (pools) std::copy(std::begin(IMAGE_POOL_SIZES), std::end(IMAGE_POOL_SIZES), pools->data());
  S().cGame_imagePoolSizes = pools;
  constexpr int32_t names = static_cast<int32_t>(std::size(PACK_BASE_NAMES));
  ObjectArray* packs = newObjectArray(names, ID_String);
  S().cGame_packBaseNames = packs;
  // The loop is skipped when the array could not be allocated.
  for (int32_t i = 0; packs && i < names; ++i) {
    String* name = StaticClass::getConstantString(PACK_BASE_NAMES[i]);
    S().cGame_packBaseNames->data()[i] = name;
  }
  IntArray* holds = newArray<IntArray>(GAME_KEYS + 1);
  S().cGame_keyHoldFrames = holds;
  IntArray* gaps = newArray<IntArray>(GAME_KEYS + 1);
  S().cGame_keyTapGap = gaps;
  Long64Array* starts = newArray<Long64Array>(PROFILE_SLOTS);
  S().cGame_profileStart = starts;
  Long64Array* totals = newArray<Long64Array>(PROFILE_SLOTS);
  S().cGame_profileTotal = totals;
  staticInitTexts();
  staticInitSaves();
  staticInitBackdrop();
}

void cGame::initImagePools() {
  IntArray* sizes = S().cGame_imagePoolSizes;
  if (!sizes) return;
  // The pool tables themselves first: without them no pool could be made.
  if (!S().ASprite_poolSize) {
    // The number of pools is the length of the size list. When the tables exist already, just the
    // per-pool setup below is repeated.
    ASprite::initImagePools(sizes->m_length);
    if (Application::checkPending(0)) return;
  }
  for (int32_t pool = 0; sizes && pool < sizes->m_length; ++pool) {
    ASprite::initImagePool(pool, S().cGame_imagePoolSizes->data()[pool]);
    if (Application::checkPending(0)) return;
  }
}

void cGame::startProfileTimer(int32_t slot) {
  GameStatics& s = S();
  Long64Array* starts = s.cGame_profileStart;
  // A slot out of range or a missing array is ignored, so callers need no check of their own.
  if (s.cGame_debugOverlayMode != 1 || !starts || slot < 0 || slot >= starts->m_length) return;
  starts->data()[slot] = now();
}

void cGame::stopProfileTimer(int32_t slot) {
  GameStatics& s = S();
  Long64Array* starts = s.cGame_profileStart;
  Long64Array* totals = s.cGame_profileTotal;
  if (s.cGame_debugOverlayMode != 1 || !starts || !totals) return;
  if (slot < 0 || slot >= starts->m_length || slot >= totals->m_length) return;
  // Adds to a running total: a start at 1000 and a stop at 1012 add 12 ms to what the slot already
  // holds.
  totals->data()[slot] += now() - starts->data()[slot];
}

// Wall-clock time, which can jump backwards when the system clock is changed; hence the min and
// clamp calls around the differences taken from it in the loop and the paint.
int64_t cGame::now() { return java_lang_System::currentTimeMillis(); }
