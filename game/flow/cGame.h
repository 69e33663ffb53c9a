// cGame (class 130): the game canvas, and the static side of almost the whole game.
//
// One canvas exists: the first PelkVortl::startApp makes it and starts the game thread, whose loop
// paints the current screen, runs one tick and sleeps for the rest of the 66 ms frame. Everything
// else is static and runs on the game thread; the window thread only delivers the canvas callbacks
// (keys, pointer, show, hide) and the application's life-cycle calls. The two threads share the pause
// flag, the run state, the resume flag, the paint guard, the clocks, the pending key array and the
// pointer statics, and nothing else: those are atomics or written under the input lock.
//
// The game's state lives in the statics block (game/GameStatics.def). This header is laid out in
// sections, one per topic, each naming the file that holds its bodies.
//
// Resource packs: a pack is one or more part files of the data archive (or, in mode 3, one part in a
// byte array). The first part file (part 0) starts with the item count T, the part count P and each part's first item
// (u16 each, little-endian); every part then has an offset table of (items + 1) u32 offsets counted
// from the start of that part file. Item k of a part is bytes offsets[k] .. offsets[k + 1]; its first
// byte is the content type, 127 and above meaning the rest is an LZMA item of type h - 127.
//
// The reader keeps one pack and one part stream open, reads forward and reopens a part to go back.
// Against bad data: a pack whose header is bad (T < 0, P < 1, first items not rising from 0, mode 3
// with more than one part), a missing pack or part, an item outside 0..T-1 and offsets outside the
// part all give no item (null); a short read gives null, not zeros, and closes the stream with the
// position kept in step.
#pragma once

#include "classlib/lang/java_lang_Runnable.h"
#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"

#include <cstdint>
#include <vector>

class Object;
class ByteArray;
class ShortArray;
class cActor;
class IntArray;
class String;
class java_io_InputStream;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_midlet_MIDlet;

class cGame : public javax_microedition_lcdui_Canvas, public java_lang_Runnable {
 public:
  // ---- life cycle, frame loop, tick and paint (cGame.cpp) ----
  // When the work of the current frame began (ms).
  int64_t frameStart = 0;
  // Set by the main menu while debug mode is on.
  int8_t unlockAll = 0;

  static constexpr int32_t SCREEN_WIDTH = 800;
  static constexpr int32_t SCREEN_HEIGHT = 480;
  static constexpr int32_t MAX_FRAME_TIME = 1000;
  static constexpr int32_t PROFILE_SLOTS = 20;

  void sizeChanged(int32_t width, int32_t height) override;
  void keyPressed(int32_t keyCode) override;
  void keyReleased(int32_t keyCode) override;
  void pointerPressed(int32_t x, int32_t y) override;
  void pointerReleased(int32_t x, int32_t y) override;
  void pointerDragged(int32_t x, int32_t y) override;
  void showNotify() override;
  void hideNotify() override;
  void paint(javax_microedition_lcdui_Graphics* g) override;
  void* getInterface(int classId) override;
  // The game thread.
  void run() override;

  void initFields();
  // The constructor: key map, state machine at the boot state, painting held off.
  void init(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display);
  // Key arrays, random seed, run state; then the game thread (unless s_threadless).
  void start();
  void resume();
  // One pass of the game thread's loop up to its sleep: the milliseconds to sleep. ranFrame tells
  // whether the pass painted and ticked (the loop then restamps frameStart after the sleep).
  int64_t runPass(bool* ranFrame);
  // After the sleep of a pass that ran a frame.
  void endPass(bool ranFrame);
  // The loop's exit steps: key arrays and the string table dropped, notifyDestroyed.
  void exitSteps();
  static void tick();
  static void paintCanvas(javax_microedition_lcdui_Graphics* g);
  static void paintFrame();
  static void staticInit();
  static void initImagePools();
  static void startProfileTimer(int32_t slot);
  static void stopProfileTimer(int32_t slot);
  // The runtime's millisecond clock.
  static int64_t now();
  // The music of the current screen, started again on the first tick after a resume.
  static void restartMusicAfterResume();
  // Show and hide reach the state on the game thread, at its next pass, in the order they came.
  static void runPendingNotifications();
  // Test seam: start() makes no thread; the test steps the loop itself.
  static inline bool s_threadless = false;

  // ---- state machine (cGame_states.cpp) ----
  static constexpr int32_t STATE_COUNT = 27;
  static constexpr int32_t MSG_ENTER = 0;
  static constexpr int32_t MSG_UPDATE = 1;
  static constexpr int32_t MSG_PAINT = 2;
  static constexpr int32_t MSG_LEAVE = 3;
  static constexpr int32_t MSG_SHOW = 4;
  static constexpr int32_t MSG_HIDE = 5;
  static constexpr int32_t LOADING_NONE = 17;
  using StateHandler = void (*)(cGame* game, int32_t message);
  static void setState(int32_t state);
  static void dispatchState(int32_t message);
  static void paintState();
  static void beginLoading();
  static bool finishLoading();
  // The handler of a state (1..27), null for none.
  static StateHandler stateHandler(int32_t state);
  // Test seam: a handler installed here replaces the game's for that state.
  static inline StateHandler s_testHandlers[STATE_COUNT + 1] = {};

  // ---- game keys and pointer events (cGame_keys.cpp) ----
  // The lock of what both threads write (the pending key array, the queued notifications): entered
  // in a safe region, held for a few stores, never across an allocation.
  class InputLock {
   public:
    InputLock();
    ~InputLock();
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;
  };
  static constexpr int32_t GAME_KEYS = 24;
  static constexpr int32_t KEY_HELD_MAX = 126;
  static constexpr int32_t FIRST_UNHELD_KEY = 18;
  static void createKeyMaps();
  static void buildKeyMap();
  static void setKeyMapping(int32_t which, int32_t keyCode, int32_t gameKey);
  static int32_t getGameKey(int32_t keyCode);
  static void pressVirtualKey(int32_t gameKey, int32_t action);
  static void updateKeyStates();
  static bool isKeyDown(int32_t k);
  static bool isKeyPressed(int32_t k);
  static bool isKeyReleased(int32_t k);
  static int32_t getHeldKey();
  static int32_t getPressedKey();
  static int32_t getReleasedKey();
  static void clearKeys();
  static void clearKey(int32_t k);
  // The window thread's half of clearKeys: the pending array only.
  static void clearPendingKeys();
  // The game thread's half: the frame array only.
  static void clearFrameKeys();
  static void updateKeyHoldCount(int32_t k);
  static void updateKeyTapGap(int32_t k);
  static bool isKeyDoubleTapped(int32_t k);
  // Pointer coordinates to -1000, flags to 0, touch indices to -1.
  static void resetPointer();
  static bool isPressedInRect(int32_t x, int32_t y, int32_t w, int32_t h);
  static bool isReleasedInRect(int32_t x, int32_t y, int32_t w, int32_t h);
  static bool isDraggedInRect(int32_t x, int32_t y, int32_t w, int32_t h);

  // ---- menus, dialogs, soft keys and touch zones (cGame_menus.cpp) ----
  static void updateConfirmDialog();
  static void paintSoftKeys();
  static void paintDialog();
  static void paintDialogSoftKeys();
  static void selectTouchZones();
  static void paintTouchZones(javax_microedition_lcdui_Graphics* g);

  // ---- screens (cGame_screens.cpp) ----
  static void stateBoot(cGame* game, int32_t message);
  static void stateSplash(cGame* game, int32_t message);
  static void stateSoundQuestion(cGame* game, int32_t message);
  static void stateLoading(cGame* game, int32_t message);
  static void stateTitle(cGame* game, int32_t message);
  static void stateMainMenu(cGame* game, int32_t message);
  static void stateOptionsMenu(cGame* game, int32_t message);
  static void stateSoundMenu(cGame* game, int32_t message);
  static void statePauseMenu(cGame* game, int32_t message);
  static void statePauseOptionsMenu(cGame* game, int32_t message);
  static void statePauseSoundMenu(cGame* game, int32_t message);
  static void statePlay(cGame* game, int32_t message);
  static void stateScrollingText(cGame* game, int32_t message);
  static void stateLevelSelect(cGame* game, int32_t message);
  static void stateMenu1(cGame* game, int32_t message);
  static void stateMenu2(cGame* game, int32_t message);
  static void statePageViewer(cGame* game, int32_t message);
  static void stateLevelEnd(cGame* game, int32_t message);
  static void stateRetryMenu(cGame* game, int32_t message);
  static void stateTextPages(cGame* game, int32_t message);
  static void stateModeChoice(cGame* game, int32_t message);
  static void stateBonusLevelSelect(cGame* game, int32_t message);
  static void statePromoExit(cGame* game, int32_t message);
  static void statePromo(cGame* game, int32_t message);
  static void statePromoReturn(cGame* game, int32_t message);
  static void statePromoIntro(cGame* game, int32_t message);

  // ---- debug mode and overlays (cGame_stubs.cpp until their own file) ----
  static void paintProfileTimes(int32_t top);

  // ---- random numbers and fixed-point math (cGame_math.cpp) ----
  static int32_t randomInt(int32_t min, int32_t max);

  // ---- drawing helpers (cGame_draw.cpp) ----

  // ---- sound calls (cGame_sound.cpp; the sound manager is BraeLibPlayer's static side) ----
  static void playSound(int32_t channel, int32_t sound, bool loop);
  static void playMusic(int32_t sound, bool loop);
  static void playEffect(int32_t sound);
  static void stopMusicAndEffects();
  static int32_t getLevelMusic();

  // ---- pixel utilities (game/world/cGame_pixels.cpp) ----

  // ---- typed tables, string table and text package (game/world/cGame_texts.cpp) ----
  static String* getText(int32_t id);

  // ---- saved settings, scores and progress (game/world/cGame_saves.cpp) ----

  // ---- level loading and level records (game/world/cGame_levels.cpp, cGame_levelState.cpp) ----
  // A level is built from two items of the open level pack: the level item (index = level number)
  // and the geometry item (item 9, the geometry sets of every level); layouts in
  // game/world/check/LevelCheck.h. The pair passes LevelCheck before anything is built, so the build
  // reads inside both items and every index it stores names something that exists.
  //
  // Level records, per geometry set: a triangle is short[13] {0, colour high half, colour low half
  // (low byte: the face's sprite id), three vertices x, y, z, flags}, a rectangle facing the camera
  // short[8] {1, image id, min x, y, top z, max x, bottom z, flags}. Triangle flags: 1 wall, 2
  // axis-aligned floor rectangle, 4 face of constant x, 8 floor triangle, 0x400 the second half of a
  // face the record before it already describes (painters and collision skip it).
  static constexpr int32_t GEOMETRY_ITEM = 9;
  static constexpr int32_t PROP_LIST_SIZE = 400;
  static constexpr int32_t ACTOR_LIST_SIZE = 1300;
  static constexpr int32_t SECONDARY_LIST_SIZE = 150;
  static constexpr int32_t DRAW_LIST_SIZE = 1600;
  static constexpr int32_t RECORD_WALL = 1;
  static constexpr int32_t RECORD_FLOOR_RECT = 2;
  static constexpr int32_t RECORD_SIDE = 4;
  static constexpr int32_t RECORD_FLOOR_TRIANGLE = 8;
  static constexpr int32_t RECORD_DUPLICATE = 0x400;
  static constexpr int32_t LEVEL_COUNT = 9;

  // Builds the level from the open level pack. false, with the reason logged and the world left as
  // clearWorld made it, when an item is missing or the level check refuses the pair. restoring: the
  // level resumes a checkpoint, whose snapshot brings the player and the saved types back.
  static bool loadLevel(int32_t levelItem, bool restoring);
  static void buildLevelRecords(int32_t setId, ByteArray* geometry);
  // Rewrite a wall or floor triangle into the rectangle it belongs to; true when it duplicates the
  // previous face of its kind (box = {max x, min x, max y, min y, max z, min z} of that face).
  static bool normalizeWallRecord(ShortArray* record, ShortArray* wallBox);
  static bool normalizeFloorRecord(ShortArray* record, ShortArray* floorBox);
  static void addLevelObject(cActor* actor);
  static void initLevelTableA();
  static void initLevelTableB();
  static void clearWorld();
  static void clearLevelCounters();
  static void clearCheckpoint();
  static void resetLevelState();

  // ---- play tick stubs (game/world/cGame_tickStubs.cpp) ----
  // Recording stand-ins of the list, camera, prompt and effect operations the level load and reset
  // call, until their topics land; stubCalls() lists the calls in order, up to a bound (tests clear
  // it).
  struct StubCall {
    const char* name;
    int32_t args[4];
  };
  static void recordStubCall(const char* name, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0);
  static std::vector<StubCall>& stubCalls();
  // The first free slot of the main list (the count grows when none is free below it); the actor
  // also goes to the draw list.
  static int32_t addActor(cActor* actor);
  // Appends to the draw list: the position, or -1 when the list is full or missing.
  static int32_t addToDrawList(Object* o);
  static void setCameraTarget(cActor* actor, int32_t mode);
  static void resetCamera();
  static void resetButtonPrompt();
  static void initRays();
  static void initParticles();
  static ByteArray* snapshotActors();
  static void saveProgress();

  // ---- byte utilities of the record code (game/world/cGame_tickStubs.cpp) ----
  // Little-endian. An offset whose bytes are not all inside the array is logged; nothing is written
  // and the read gives 0.
  static void writeIntLE(ByteArray* data, int32_t offset, int32_t value);
  static int32_t readIntLE(ByteArray* data, int32_t offset);
  static void writeShortLE(ByteArray* data, int32_t offset, int32_t value);
  static int16_t readShortLE(ByteArray* data, int32_t offset);
  static void setFontPalette(int32_t font, int32_t palette);

  // ---- resource packs, LZMA items, typed values (game/world/cGame_packs.cpp, cGame_lzma.cpp,
  //      cGame_streams.cpp) ----
  static constexpr int32_t PACK_MODE_ARCHIVE = 1;
  static constexpr int32_t PACK_MODE_MEMORY = 3;
  static constexpr int32_t PART_SEPARATOR_TEXT = 171;
  // Deepest nesting of typed values read.
  static constexpr int32_t MAX_TYPED_DEPTH = 16;

  static void openPack(String* name, ByteArray* data, int32_t dataOffset);
  static java_io_InputStream* openPackStream(String* fileName);
  static int32_t selectPackItem(int32_t item);
  static ByteArray* readPackItem(int32_t item);
  static Object* readPackData(int32_t item);
  static void seekPack(int32_t position);
  static void skipPackBytes(int32_t n);
  static int32_t readPackByte();
  static int32_t readPackBytes(ByteArray* buf, int32_t off, int32_t len);
  static void readPackPartOffsets();
  static void closePackStream();
  static void resetPackStream();
  static String* getPackBaseName(int32_t language);
  static String* getPackFileName(int32_t language);
  static void loadPackDataPair(String* pack, int32_t itemA, int32_t itemB);
  // The file name of a part: the pack name, or for p >= 1 the name, constant 171 and p.
  static String* packPartName(String* name, int32_t part);

  // ---- LZMA items ----
  // Reads length bytes of an LZMA item from in and decodes them into s_lzmaOutput; false (output
  // null) when the item is bad.
  static bool lzmaDecode(java_io_InputStream* in, int32_t length);
  // The decoder over an item already in memory: the output, or null for a bad item.
  static ByteArray* lzmaDecodeBytes(ByteArray* item, int32_t offset, int32_t length);

  // ---- typed values and stream readers ----
  static int32_t readStreamByte(java_io_InputStream* in);
  static int32_t readStreamShortLE(java_io_InputStream* in);
  static int32_t readStreamIntLE(java_io_InputStream* in);
  static int32_t readFully(java_io_InputStream* in, ByteArray* buf, int32_t off, int32_t len);
  static Object* readTypedArray(java_io_InputStream* in);
};
