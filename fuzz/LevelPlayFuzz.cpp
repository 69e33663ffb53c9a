// libFuzzer target for play: a level pair played as the game plays it. The game is started once on the
// sample device (headless display, virtual clock, no game thread: the target runs the loop's passes
// itself, as the game harness does) up to its main menu. Each input then puts its level pair into the
// archive's level pack, has the loading screen build the level, taps it into play and plays it for a
// bounded number of ticks with the keys and taps the input gives, every pass painted and presented to
// the headless screen; at the end the level is left the game's way, back to the main menu.
//
// Input: byte 0 picks the level number (low 7 bits, modulo 9) and the alternate mode (bit 7); u16 LE
// level-item length L, u16 LE geometry-item length G, the level item, the geometry item; then the play,
// one command per tick (see `command` below). A pair the level check refuses is skipped.
//
// Findings: a fault; a pass of play that takes over one second of the game thread's processor time, or
// a loading pass over ten
// (a script, a behaviour or the loader that loops for ever: the target aborts with the pass's stack);
// an exception that escapes a screen handler, the paint or the loop; the game stopping; a level the
// check accepts that the loader refuses; the way back to the main menu failing. An input costs the
// level's loading and at most MAX_TICKS ticks. Seeds: the "play" folder of `datakit fuzz-seeds` (the
// nine sample levels with a short play). LEVEL_PLAY_FUZZ_LOG=1 prints the game's log to standard error.
// How to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzRuntime.h"

#include "classlib/util/java_util_Random.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/world/check/LevelCheck.h"
#include "platform/Backend.h"
#include "platform/Session.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/app/WindowProc.h"
#include "runtime/host/app/WindowState.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace headless = platform::headless;

constexpr int32_t SPLASH = 2, SOUND_QUESTION = 4, LOADING = 5, TITLE = 6, MAIN_MENU = 7, PLAY = 13, PAGES = 18;
constexpr int32_t LOAD_LEVEL = 1, LEAVE_LEVEL = 2;
constexpr int32_t LEVELS = 9;

// Play ticks per input: at least the first bound (an input without commands still plays its level),
// at most the second.
constexpr int MIN_TICKS = 24;
constexpr int MAX_TICKS = 96;
// Passes the loading and leaving screens may take before the way is taken as stuck.
constexpr int STEP_CAP = 200;
// How long one pass may take before it is taken for an endless loop: a pass of play, and one of the
// other screens (a level's loading builds all its sprites in one pass).
constexpr int64_t PLAY_PASS_LIMIT_MS = 1000;
constexpr int64_t OTHER_PASS_LIMIT_MS = 10000;

// The largest input, and so the largest level pack: its header, eleven item offsets and both items.
constexpr size_t LARGEST_INPUT = 1 << 16;
constexpr size_t PACK_CAPACITY = LARGEST_INPUT + 64;

// The keys a command presses or lets go, by number: directions, fire, both soft keys, the digit keys
// with game keys of their own, star and pound.
constexpr UINT KEYS[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN, VK_F1, VK_F2,
                         '0',     '1',      '3',   '7',     '9',       VK_F8, VK_F9};
constexpr int KEY_COUNT = static_cast<int>(sizeof KEYS / sizeof KEYS[0]);

[[noreturn]] void fail(const char* what) {
  const GameStatics& s = gameStatics();
  std::fprintf(stderr, "level_play_fuzz: %s (state %d, next %d%s)\n", what, s.cGame_state, s.cGame_nextState,
               s.cGame_stateChangePending ? ", pending" : "");
  std::fflush(stderr);
  __builtin_trap();
}

// ---- the pass watchdog ----

// Start of the pass under way (the game thread's processor time, ms, plus one so that it is never 0)
// and its limit; 0 when no pass runs. Processor time, not the wall clock: a pass that waits for the
// disk (a checkpoint's fsync) or for a core on a busy machine is not a loop.
std::atomic<int64_t> g_passStart{0};
std::atomic<int64_t> g_passLimit{0};
pthread_t g_gameThread;
clockid_t g_gameClock;

int64_t nowMs() {
  timespec t{};
  clock_gettime(g_gameClock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000 + 1;
}

// A pass over its limit aborts the game's thread, so that libFuzzer reports the pass's stack and keeps
// the input.
void watch() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The start read again after the clock: a pass that began at it is still under way, not one of
    // the many that may have run while this thread waited for a core.
    const int64_t start = g_passStart.load();
    const int64_t now = nowMs();
    if (start && g_passStart.load() == start && now - start > g_passLimit.load()) {
      std::fprintf(stderr, "level_play_fuzz: a pass has run %lld ms of processor time without ending (state %d)\n",
                   static_cast<long long>(g_passLimit.load()), gameStatics().cGame_state);
      std::fflush(stderr);
      pthread_kill(g_gameThread, SIGABRT);
      return;
    }
  }
}

// ---- the game, started once ----

ApplicationImpl* impl() { return ApplicationImpl::instance(); }
GameStatics& S() { return gameStatics(); }
cGame* game() { return impl()->m_application ? S().cGame_game : nullptr; }

// Set by a log line that reports an exception that escaped its handler.
bool g_uncaught = false;

void pass() {
  if (S().cGame_runState.load() < 0) fail("the game stopped");
  g_passLimit.store(S().cGame_state == PLAY ? PLAY_PASS_LIMIT_MS : OTHER_PASS_LIMIT_MS);
  g_passStart.store(nowMs());
  bool ranFrame = false;
  const int64_t sleepMs = game()->runPass(&ranFrame);
  headless::advanceClock(static_cast<uint64_t>(sleepMs));
  game()->endPass(ranFrame);
  g_passStart.store(0);
  if (g_uncaught) fail("an exception escaped (see the log line above)");
}

void pump() { g_PumpMessages(); }

bool settled(int32_t state) { return S().cGame_state == state && !S().cGame_stateChangePending; }

bool passUntil(int32_t state, int cap) {
  for (int i = 0; i < cap && !settled(state); ++i) pass();
  return settled(state);
}

void key(UINT vk, bool down) {
  headless::key(vk, down);
  pump();
}

void pointer(platform::PointerAction action, int x, int y) {
  headless::pointer(action, x, y);
  pump();
}

void tap(int x, int y) {
  pointer(platform::PointerAction::Down, x, y);
  pointer(platform::PointerAction::Up, x, y);
}

// The archive's level pack moved to the end of the file with room for the largest pack an input
// makes; answers where the pack starts, -1 without one. The index (big-endian: i16 count, then per
// entry a u16-length name, an i32 offset and an i32 size) is patched in place.
long placeLevelPack(std::vector<uint8_t>& archive) {
  auto u16 = [&](size_t at) { return at + 2 <= archive.size() ? archive[at] << 8 | archive[at + 1] : -1; };
  const int count = u16(0);
  size_t at = 2;
  for (int i = 0; i < count; ++i) {
    const int length = u16(at);
    if (length < 0 || at + 2 + length + 8 > archive.size()) return -1;
    const auto name = archive.begin() + static_cast<long>(at) + 2;
    at += 2 + length;
    if (std::string(name, name + length) == "levels") {
      const uint32_t offset = static_cast<uint32_t>(archive.size());
      for (int b = 0; b < 4; ++b) {
        archive[at + b] = static_cast<uint8_t>(offset >> (24 - 8 * b));
        archive[at + 4 + b] = static_cast<uint8_t>(PACK_CAPACITY >> (24 - 8 * b));
      }
      archive.resize(archive.size() + PACK_CAPACITY);
      return static_cast<long>(offset);
    }
    at += 8;
  }
  return -1;
}

struct Game {
  int archiveFd = -1;
  long packOffset = -1;
  bool started = false;

  Game() {
    const fs::path root = fuzzruntime::deviceRoot();
    // The fuzz tree writes the sample device beside its targets.
    const fs::path built = fs::read_symlink("/proc/self/exe").parent_path() / "device";
    const fs::path install = fs::path("program files") / "corvanet" / "skarnfell";
    std::ifstream in(built / install / "data.bar", std::ios::binary);
    std::vector<uint8_t> archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    packOffset = placeLevelPack(archive);
    if (packOffset < 0) {
      std::fprintf(stderr, "level_play_fuzz: no level pack in %s\n", (built / install / "data.bar").c_str());
      return;
    }
    fuzzruntime::writeArchive(archive.data(), archive.size());
    archiveFd = open((root / install / "data.bar").c_str(), O_WRONLY | O_CLOEXEC);
    // Windows publish themselves in the session folder: a private one keeps parallel runs apart.
    const fs::path session = root.string() + "-session";
    fs::create_directories(session);
    chmod(session.c_str(), 0700);
    platform::setSessionDir(session.string());
    // LEVEL_PLAY_FUZZ_LOG=1 shows the game's whole log, for looking into a finding.
    static const bool wholeLog = std::getenv("LEVEL_PLAY_FUZZ_LOG") != nullptr;
    g_SetDebugLogSink([](const char* line) {
      const bool uncaught = std::strstr(line, ": uncaught ") != nullptr;
      if (uncaught || wholeLog) std::fprintf(stderr, "%s\n", line);
      g_uncaught |= uncaught;
    });
    g_gameThread = pthread_self();
    if (pthread_getcpuclockid(g_gameThread, &g_gameClock) != 0) {
      std::fprintf(stderr, "level_play_fuzz: no processor clock for the game thread\n");
      return;
    }
    std::thread(watch).detach();
    started = archiveFd >= 0 && startUp();
    if (!started) std::fprintf(stderr, "level_play_fuzz: the game did not start\n");
  }

  // As the program starts, then the splash, the sound question (no), the title and the main menu.
  bool startUp() {
    StaticClass::clearTestConstants();
    if (!platform::openBackend(platform::BackendKind::Headless)) return false;
    headless::useVirtualClock(0);
    headless::setFrameCapacity(0);  // frames are counted, not copied
    g_WindowState().reset();
    g_Running.store(1);
    g_StartRefused.store(0);
    registerGameClasses();
    cGame::s_threadless = true;
    g_RegisterWindowClass(nullptr);
    if (g_CreateMainWindow(nullptr, SW_SHOW) != 1 || impl()->openDisplay(u"GDI") != 1 || impl()->startVM() != 1)
      return false;
    g_WindowState().application = impl()->m_application;
    if (!game()) return false;
    game()->enterLoop();
    if (!passUntil(SPLASH, 10)) return false;
    S().cGame_stateTime = cGame::SPLASH_LOAD_MS;
    pass();
    S().cGame_stateTime = cGame::SPLASH_END_MS + 1;
    if (!passUntil(SOUND_QUESTION, 200)) return false;
    pass();
    key(VK_RETURN, true);
    key(VK_RETURN, false);
    if (!passUntil(TITLE, 40)) return false;
    key('5', true);
    pass();
    key('5', false);
    return passUntil(MAIN_MENU, 20);
  }

  // The pair as items `level` and 9 of a one-part, ten-item pack (the other items empty), written over
  // the level pack's place in the archive.
  bool writePack(int32_t level, const uint8_t* levelItem, size_t levelSize, const uint8_t* geometry,
                 size_t geometrySize) {
    std::vector<uint8_t> pack;
    auto put16 = [&](uint32_t v) {
      pack.push_back(static_cast<uint8_t>(v));
      pack.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16(10);
    put16(1);
    put16(0);
    uint32_t offset = 6 + 11 * 4;
    for (int32_t item = 0; item <= 10; ++item) {
      put16(offset & 0xFFFF);
      put16(offset >> 16);
      if (item == level) offset += 1 + static_cast<uint32_t>(levelSize);
      if (item == 9) offset += 1 + static_cast<uint32_t>(geometrySize);
    }
    for (int32_t item = 0; item <= 9; ++item) {
      if (item == level) {
        pack.push_back(0);
        pack.insert(pack.end(), levelItem, levelItem + levelSize);
      }
      if (item == 9) {
        pack.push_back(0);
        pack.insert(pack.end(), geometry, geometry + geometrySize);
      }
    }
    return pack.size() <= PACK_CAPACITY &&
           pwrite(archiveFd, pack.data(), pack.size(), packOffset) == static_cast<ssize_t>(pack.size());
  }
};

Game& theGame() {
  static Game* g = new Game();
  return *g;
}

// ---- one input ----

// What one level's play may not inherit from the one before: the level, its checkpoint and end, the
// developer mode, the sound settings and the random numbers.
void freshLevel(int32_t level, bool alternate) {
  GameStatics& s = S();
  s.cGame_level = level;
  s.cGame_alternateMode = alternate ? 1 : 0;
  s.cGame_checkpointId = -1;
  s.cGame_levelComplete = 0;
  s.cGame_levelFailed = 0;
  s.cGame_restartRequested = 0;
  s.cGame_continueFromCheckpoint = 0;
  s.cGame_debugMode = 0;
  s.cGame_debugSequencePos = 0;
  s.cGame_musicOn = 0;
  s.cGame_effectsOn = 0;
  if (java_util_Random* random = s.cGame_random) random->setSeed(56);
}

// The loading screen builds the level and a tap starts it; false when the loader refused the level.
bool enterLevel() {
  cGame::loadThen(LOAD_LEVEL, PLAY);
  for (int i = 0; i < STEP_CAP && !(settled(LOADING) && S().cGame_loadingDone); ++i) pass();
  if (!(settled(LOADING) && S().cGame_loadingDone)) fail("the level's loading did not end");
  if (S().cGame_stateAfterLoading == MAIN_MENU) return false;
  tap(400, 240);
  for (int i = 0; i < STEP_CAP && S().cGame_state == LOADING; ++i) pass();
  if (S().cGame_state == LOADING) fail("the loaded level did not start");
  return true;
}

// Where the input plays: in the level, or in the pages a script shows; the pause menu, the level's
// end and the way out take no input.
bool playing() { return settled(PLAY) || settled(PAGES); }

struct Play {
  const uint8_t* at;
  const uint8_t* end;
  bool held[KEY_COUNT] = {};
  bool pointerDown = false;
};

// One command, given before a tick; answers the ticks it lasts.
//   0x00-0x0F  key k (modulo the key count) down      0x10-0x1F  key k up
//   0x20-0x2F  key k down and up (a tap of the key)   0x30-0x7F  no input for c - 0x2F ticks
//   0x80-0xFF  the stylus; bytes x, y follow (at x * 25 / 8, y * 15 / 8 on the 800 x 480 screen) and
//              bits 5-6 pick down, move, up, or down and up
int command(Play& p) {
  const uint8_t c = *p.at++;
  if (c < 0x30) {
    const int k = (c & 0x0F) % KEY_COUNT;
    const int action = c >> 4;
    if (action != 1 && !p.held[k]) key(KEYS[k], true);
    if (action != 0) key(KEYS[k], false);
    p.held[k] = action == 0;
    return 1;
  }
  if (c < 0x80) return c - 0x2F;
  if (p.end - p.at < 2) {
    p.at = p.end;
    return 1;
  }
  const int x = p.at[0] * 25 / 8, y = p.at[1] * 15 / 8;
  p.at += 2;
  switch ((c >> 5) & 3) {
    case 0:
      pointer(platform::PointerAction::Down, x, y);
      p.pointerDown = true;
      break;
    case 1: pointer(platform::PointerAction::Move, x, y); break;
    case 2:
      pointer(platform::PointerAction::Up, x, y);
      p.pointerDown = false;
      break;
    default:
      tap(x, y);
      p.pointerDown = false;
      break;
  }
  return 1;
}

void play(Play& p) {
  int ticks = 0;
  while (ticks < MAX_TICKS && (p.at < p.end || ticks < MIN_TICKS) && playing()) {
    const int lasts = p.at < p.end ? command(p) : 1;
    for (int t = 0; t < lasts && ticks < MAX_TICKS && playing(); ++t, ++ticks) pass();
  }
  for (int k = 0; k < KEY_COUNT; ++k)
    if (p.held[k]) key(KEYS[k], false);
  if (p.pointerDown) pointer(platform::PointerAction::Up, 0, 0);
}

// Back to the main menu the way a quit level goes, from whatever screen play has reached.
void leaveLevel() {
  if (settled(MAIN_MENU)) return;
  cGame::loadThen(LEAVE_LEVEL, MAIN_MENU);
  if (!passUntil(MAIN_MENU, STEP_CAP)) fail("the way back to the main menu did not end");
}

uint32_t u16(const uint8_t* p) { return p[0] | p[1] << 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& g = theGame();
  if (!g.started || size < 5 || size > LARGEST_INPUT) return 0;
  const int32_t level = (data[0] & 0x7F) % LEVELS;
  const bool alternate = data[0] & 0x80;
  const size_t levelSize = u16(data + 1), geometrySize = u16(data + 3);
  if (levelSize + geometrySize > size - 5) return 0;
  const uint8_t* levelItem = data + 5;
  const uint8_t* geometry = levelItem + levelSize;
  if (!LevelCheck::check(levelItem, levelSize, geometry, geometrySize).ok()) return 0;
  if (!g.writePack(level, levelItem, levelSize, geometry, geometrySize)) fail("the level pack was not written");
  freshLevel(level, alternate);
  if (!enterLevel()) fail("a level the check accepts was refused by the loader");
  Play p{geometry + geometrySize, data + size};
  play(p);
  leaveLevel();
  if (Application::getPendingException()) fail("an exception is left pending");
  return 0;
}
