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

class Object;
class ObjectArray;
class ByteArray;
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
  // The game thread's first step: the canvas current, painting allowed.
  void enterLoop();
  // One pass of the game thread's loop up to its sleep: the milliseconds to sleep. ranFrame tells
  // whether the pass painted and ticked (the loop then restamps frameStart after the sleep). An
  // exception escaping the pass is logged and stops the loop (run state -1).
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
  // Test seam: called at the end of the frame's content (stage 0) and of the tick (stage 1), so that
  // tests can make either fail outside a screen handler.
  static inline void (*s_testFrameHook)(int32_t stage) = nullptr;

  // ---- state machine (cGame_states.cpp) ----
  static constexpr int32_t STATE_COUNT = 27;
  static constexpr int32_t MSG_ENTER = 0;
  static constexpr int32_t MSG_UPDATE = 1;
  static constexpr int32_t MSG_PAINT = 2;
  static constexpr int32_t MSG_LEAVE = 3;
  static constexpr int32_t MSG_SHOW = 4;
  static constexpr int32_t MSG_HIDE = 5;
  static constexpr int32_t LOADING_NONE = 17;
  // Test seam for the loader: at most this many loader steps per frame instead of its time budget
  // (0: the time budget), so that tests on a still clock load as they choose.
  static inline int32_t s_testLoadingStepBudget = 0;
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

  // ---- menus, dialogs, soft keys and touch zones (cGame_menus.cpp, cGame_dialogs.cpp,
  //      cGame_touch.cpp, cGame_menuPainters.cpp) ----
  // A menu entry: the low 28 bits are its text id (and identity), bit 31 locks it, bits 29 and 30
  // are decorations of the main menu.
  static constexpr int32_t MENU_ID_MASK = 0x0FFFFFFF;
  static constexpr int32_t MENU_LOCKED = INT32_MIN;
  static constexpr int32_t MENU_MAX_ENTRIES = 20;
  static constexpr int32_t MENU_IDS = 9;
  static constexpr int32_t MENU_TRANSITION_MS = 300;
  static constexpr int32_t ACTION_NONE = 0;
  static constexpr int32_t ACTION_LOADING = 1;
  static constexpr int32_t ACTION_OPEN_DIALOG = 2;
  static constexpr int32_t ACTION_CLOSE_DIALOG = 3;
  static constexpr int32_t ACTION_AFTER_LOADING = 4;
  static constexpr int32_t DIALOG_MESSAGE = 0;
  static constexpr int32_t DIALOG_QUESTION = 1;
  static constexpr int32_t ANSWER_NO = 0;
  static constexpr int32_t ANSWER_YES = 1;
  static constexpr int32_t ANSWER_CANCELLED = 2;
  // The menus' record is made on first use (the arrays of 20 entries and 9 remembered cursors).
  static void ensureMenuRecord();
  static void initMenu(int32_t menuId, IntArray* entries, int32_t visibleRows);
  static void setupMenu(int32_t menuId, int32_t visibleRows);
  static void hideMenuItem(int32_t entry, bool remove);
  static void replaceMenuItem(int32_t oldEntry, int32_t newEntry);
  static void updateMenuCursor();
  static bool handleMenuAction(bool playSelectSound);
  static void setSoftKeys(int32_t right, int32_t left);
  static void clearSoftKeys();
  static void resetSoftKeys();
  static void paintSoftKeys();
  static void showConfirmDialog(int32_t id, int32_t defaultAnswer, bool cancellable);
  static void showMessageDialog(String* text);
  static void updateConfirmDialog();
  static void paintDialog();
  static void paintDialogSoftKeys();
  static void selectTouchZones();
  static void mapPointerToSoftKeys();
  static void moveCursorToTouchedZone(IntArray* table, int32_t first, bool dialog);
  static void highlightTouchZone(IntArray* table, int32_t first, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                 int32_t key, bool dialog);
  static void layoutDialogTouchZones();
  static void layoutColumnTouchZones();
  static void layoutTabTouchZones();
  static void setTouchZone(IntArray* table, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t key);
  static void setTouchZoneField(IntArray* table, int32_t index, int32_t field, int32_t value);
  static int32_t getTouchZoneField(IntArray* table, int32_t index, int32_t field);
  static void paintTouchZones(javax_microedition_lcdui_Graphics* g);
  // Pointer events of the promotion screen (state 25): the window thread only records them; the touch
  // pass hands them to the module in arrival order on the game thread.
  static constexpr int32_t PROMO_PRESS = 0;
  static constexpr int32_t PROMO_DRAG = 1;
  static constexpr int32_t PROMO_RELEASE = 2;
  static void recordPromoPointer(int32_t kind, int32_t x, int32_t y);
  static void feedPromoPointer();
  // The list painters: one algorithm over the current menu, nine members.
  static void paintOptionsList(int32_t baseY);
  static void paintBonusLevelList(int32_t baseY);
  static void paintModeChoiceList(int32_t baseY);
  static void paintMenu1List(int32_t baseY);
  static void paintMenu2List(int32_t baseY);
  static void paintLevelSelectList(int32_t baseY);
  static void paintPauseList(int32_t baseY);
  static void paintPauseOptionsList(int32_t baseY);
  static void paintPauseSoundList(int32_t baseY);
  // Test seam: every frame and text these painters draw (sprites of s_sprites as 1000 + index).
  struct PaintCall {
    int32_t kind;  // 0 a sprite frame, 1 a text, 2 a text bar, 3 a palette choice, 4 a rectangle
    int32_t sprite;
    int32_t frame;  // a menu label's text id
    int32_t x;
    int32_t y;
    int32_t extra;  // the anchor of a text, the margin of a bar, the palette chosen, a rectangle's width
    String* text;
  };
  static inline void (*s_testPaintRecorder)(const PaintCall& call) = nullptr;
  // Test seam: every effect these screens play, before it reaches the sound calls.
  static inline void (*s_testEffectRecorder)(int32_t sound) = nullptr;
  // playEffect, seen by the test seam first.
  static void playMenuEffect(int32_t sound);

  // ---- screens (cGame_screens.cpp) ----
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

  // ---- boot and title screens (cGame_boot.cpp; the loader in game/world/cGame_loading.cpp) ----
  // Start-up runs Boot (1) -> Splash (2) -> Loading (5, type 0) -> SoundQuestion (4) -> Title (6) ->
  // main menu (7). The data every later screen needs is loaded on the way; when a piece of it is
  // missing or bad the log names it and the game ends rather than run on without fonts or texts.
  static constexpr int32_t SPLASH_LOAD_MS = 1751;
  static constexpr int32_t SPLASH_END_MS = 10500;
  static constexpr int32_t LOADING_BUDGET_MS = 50;
  static void stateBoot(cGame* game, int32_t message);
  static void stateSplash(cGame* game, int32_t message);
  static void stateLoading(cGame* game, int32_t message);
  static void stateSoundQuestion(cGame* game, int32_t message);
  static void stateTitle(cGame* game, int32_t message);
  // Logs why the start-up data is unusable and ends the game.
  static void failBoot(const char* what);
  // One frame of loading work: steps of the current loading type until the frame's budget is spent,
  // step 0 alone; returns as soon as the loader is done.
  static void stepLoading();
  static void runLoadingStep(int32_t type, int32_t step);
  static void loadStartupSounds();

  // ---- promotion screens (cGame_promo.cpp) ----
  // The module's action for the game key released in this frame (0 for none).
  static int32_t getPromoAction();
  // The module's action under a point of its screen, 0 for none.
  static int32_t getPromoActionAt(int32_t x, int32_t y);
  static void statePromoExit(cGame* game, int32_t message);
  static void statePromo(cGame* game, int32_t message);
  static void statePromoReturn(cGame* game, int32_t message);
  static void statePromoIntro(cGame* game, int32_t message);
  // Show and hide of the module's screens.
  static void showPromo();
  static void hidePromo();

  // ---- waiting for other topics (cGame_stubs.cpp) ----
  // Drawing helpers: a bar of level-sprite frames long enough for the text in font `font`.
  static void paintTextBar(int32_t font, int32_t sprite, String* text, int32_t x, int32_t y, int32_t margin,
                           int32_t leftFrame, int32_t middleFrame, int32_t rightFrame);
  // Sound manager: whether the channel's player is playing.
  static bool isChannelPlaying(int32_t channel);
  // The player actor's state, -1 while no player exists.
  static int32_t getPlayerState();
  // Text package: placeholder substitution (the stand-in answers the text itself).
  static String* formatText(String* text, ObjectArray* args);
  static void loadTextPackageFromPack(String* pack, int32_t item);
  static void loadStringTable(String* fileName);
  // Saved data.
  static void loadProgress();
  static void loadScoreTable();
  static void saveSettings();
  // Sound manager (the static side of BraeLibPlayer): the channels and their players, the volume, a
  // sound's data or prepared player, and whether the sound system is up.
  static void initSound(int32_t sounds);
  static void setSoundVolume(int32_t volume);
  static bool isSoundSystemReady();
  static bool isSoundLoaded(int32_t sound);
  static void loadSound(ByteArray* data, int32_t contentType, int32_t sound, bool prefetch);
  // Queues a stop of the channel's sound when music is on.
  static void stopSoundIfMusicOn(int32_t channel);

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

  // ---- level loading and level records (game/world/cGame_levels.cpp) ----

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
