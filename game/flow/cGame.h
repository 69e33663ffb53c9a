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
#include "game/world/check/PackTables.h"
#include "game/world/check/SpriteTables.h"

#include <cstdint>
#include <vector>

class Object;
class ASprite;
class ASpriteEx;
class ObjectArray;
class ByteArray;
class ShortArray;
class cActor;
class IntArray;
class String;
class java_io_InputStream;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class ObjectArray;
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
  // tests can make either fail outside a screen handler, and as the tick begins (stage 2), so that a
  // benchmark can tell the paint's time from the tick's.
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
  // Pending only, never a frame value: pressed and released before a frame saw the press.
  static constexpr int8_t KEY_TAPPED = -128;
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
  // After the menu's closing transition, `state`.
  static void menuGoTo(int32_t state);
  // Whether a released game key selects in a list (18, 5 or 11).
  static bool isSelectKey(int32_t key);
  // The entry under the cursor (its text id), 0 with none.
  static int32_t menuEntryAtCursor();
  // The menu's opening transition from its start.
  static void restartMenuTransition();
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
  // Pointer events of the promotion screen (state 25): the window thread records every press, drag and
  // release; the touch pass hands them to the module's pointer bodies in arrival order on the game
  // thread, and drops them outside state 25.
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
  // Hands the call to the test seam, when one is installed.
  static void recordPaint(const PaintCall& call) {
    if (s_testPaintRecorder) s_testPaintRecorder(call);
  }
  // Entry `id` of the sprite table, or null (no table, or id outside it).
  static ASprite* spriteTableEntry(int32_t id);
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
  // Says (log and standard error) why the start-up data is unusable and ends the game; the program
  // then ends -1.
  static void failBoot(const char* what);
  // One frame of loading work: steps of the current loading type until the frame's budget is spent,
  // step 0 alone; returns as soon as the loader is done.
  static void stepLoading();
  static void runLoadingStep(int32_t type, int32_t step);
  static void loadStartupSounds();

  // ---- promotion screens (cGame_promo.cpp) ----
  // The module's action for the game key released in this frame (0 for none).
  static int32_t getPromoAction();
  static void statePromoExit(cGame* game, int32_t message);
  static void statePromo(cGame* game, int32_t message);
  static void statePromoReturn(cGame* game, int32_t message);
  static void statePromoIntro(cGame* game, int32_t message);

  // ---- main menu, options and sound menus, scrolling text (cGame_mainMenu.cpp, cGame_options.cpp,
  //      cGame_scroll.cpp) ----
  // Main-menu entries and their decorations (bit 29 a "new" badge, bit 30 a promotion entry).
  static constexpr int32_t MENU_BADGE = 1 << 29;
  static constexpr int32_t MENU_PROMO = 1 << 30;
  static constexpr int32_t MAIN_MENU_ROWS = 7;
  // The main menu's list while its rows slide in, and once they have settled.
  static void paintMainMenuIntro(int32_t baseY);
  static void paintMainMenuList(int32_t baseY);
  // The entry chosen by the blink, carried out.
  static void runMainMenuEntry(int32_t entry);
  // The initial lists, made on first use.
  static IntArray* mainMenuItems();
  static IntArray* optionsItems();
  static IntArray* onOffItems();
  // Sprite `id` of the sprite table from the interface pack, unless it is there already.
  static void loadMenuSprite(int32_t id, int32_t pool);
  // The body of the scrolling text and its height in the small font.
  static String* scrollingBody();
  static int32_t scrollingBodyHeight(String* body);

  // ---- in-game HUD (cGame_hud.cpp) ----
  // Palette `palette` of font `font` of s_sprites, then the text with that font; a null text draws
  // nothing.
  static void drawFontText(int32_t font, int32_t palette, String* text, int32_t x, int32_t y, int32_t anchor);

  // ---- upgrade screen, page viewer, help pages, message ticker (cGame_upgrade.cpp, cGame_pages.cpp) ----
  // The level-end screen (19) sells the six upgrades of menu 7, sorted into three tabs; a level can be
  // sold back only down to what was owned when the screen was laid out. The page viewer (18) shows a
  // queue of at most PAGE_QUEUE_SIZE pages {text id, picture} over the frozen game, or over black for
  // the upgrade screen's explanation pages, and returns to 19 while s_upgradeScreenOpen is set.
  static constexpr int32_t UPGRADE_MENU_ID = 7;
  static constexpr int32_t UPGRADE_COUNT = 6;
  static constexpr int32_t UPGRADE_CATEGORIES = 3;
  static constexpr int32_t PAGE_QUEUE_SIZE = 20;
  static constexpr int32_t PAGE_IMAGES = 9;
  static constexpr int32_t TICKER_START_X = 575;
  static void layoutUpgradeScreen(cGame* game);
  // measure: the values that size the info box instead of the bought ones.
  static void buildUpgradeTexts(cGame* game, bool measure);
  static void paintUpgradeScreen(cGame* game);
  static void paintUpgradeList(cGame* game);
  static void paintTabPanel(cGame* game, javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                            int32_t h);
  static int32_t getTotalUpgradePoints();
  static void resetUpgradeLayout();
  // Appends a page to the queue (a new queue when it is empty); the caller requests state 18. False,
  // logged, when the queue is full or the picture is not one of the PAGE_IMAGES.
  static bool queuePage(int32_t textId, int32_t image);
  // The queue emptied: no queue, count and index 0.
  static void dropPageQueue();
  static void paintPage(javax_microedition_lcdui_Graphics* g, int32_t textId, int32_t image);
  static void paintTextList(IntArray* textIds, int32_t centreY, int32_t gap);
  static void showMessageBox(int32_t textId, int32_t minimumTicks);
  // A body text with its placeholder %s0 filled by the application property of constant 173; null for
  // an empty text.
  static String* formatBodyText(int32_t textId);
  // Entry `id` of the sprite table from the sprite pack, unless it is there already; pool >= 0 makes
  // the sprite cache its images there.
  static void loadScreenSprite(int32_t id, bool buildImages, bool freeData, int32_t pool);

  // ---- play state, HUD and button prompts (cGame_play.cpp, cGame_hud.cpp, cGame_prompts.cpp) ----
  // Items that earn the next upgrade point, by the player's total upgrade points (100 past the end).
  static constexpr int32_t PROGRESS_TABLE_SIZE = 19;
  static constexpr int32_t PROGRESS_VALUES[PROGRESS_TABLE_SIZE] = {
      50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 100, 100, 100, 100, 100, 100, 100, 100, 100};
  // A prompt's gain per press (or advance per tick) in percent, by difficulty 0..2.
  static constexpr int32_t PROMPT_DIFFICULTY_PERCENT[3] = {100, 90, 70};
  static constexpr int32_t PROMPT_WIDTH = 100;
  static constexpr int32_t PROMPT_X = 350;
  static int32_t getProgressTableValue();
  // Everything over the world during play, in drawing order; counts down the flash and moves the
  // letterbox and the ticker.
  static void paintHud(javax_microedition_lcdui_Graphics* g);
  // The level message in the window x 225..575: centred when it fits, else scrolling leftwards.
  static void paintTicker(javax_microedition_lcdui_Graphics* g, int32_t textId);
  // A prompt: kind 1 a timed press, 5 a mash gauge, 7 one capped by the zone count, 8 one with a time
  // limit; other kinds stay active and do nothing. While one runs a start is logged and changes
  // nothing.
  static void startButtonPrompt(int32_t kind, int32_t duration, int32_t key, int32_t limit, int32_t y);
  static void paintButtonPrompt(javax_microedition_lcdui_Graphics* g);
  // Whether a prompt kind is set; the player code then waits for the result.
  static bool isButtonPromptActive();
  // Every prompt value back to its reset value (class start and level reset).
  static void resetButtonPrompt();

  // ---- the player's state (game/behaviour/cActor_playerStates.cpp) ----
  // The player actor's state, -1 while no player exists.
  static int32_t getPlayerState();

  // ---- secondary menus, pause menus, debug mode and overlays (cGame_secondaryMenus.cpp,
  //      cGame_pauseMenus.cpp, cGame_debug.cpp) ----
  // Levels 0-5 are the story, 6-8 the bonus levels.
  static constexpr int32_t FIRST_BONUS_LEVEL = 6;
  // The initial item lists, made on first use.
  static IntArray* levelMenuItems();
  static IntArray* modeChoiceItems();
  static IntArray* menu1Items();
  static IntArray* menu2Items();
  static IntArray* pauseMenuItems();
  // Clears the paged-text state shared by the level-end and progress screens.
  static void resetTextPageState();
  // The six game keys of the debug sequence as the build sets them.
  static IntArray* debugSequence();
  // Debug mode: the released key matched against the key sequence; true when the mode flipped.
  static bool checkDebugSequence();
  // Star + a cheat key, at most once per press: toggles and cycles the debug options.
  static void debugCheatKeys();
  // The profile slots, one line each, from y = top down.
  static void paintProfileTimes(int32_t top);
  // The active debug options, listed down the right edge; the debug camera's values.
  static void paintDebugOptions();

  // ---- random numbers and fixed-point math (cGame_math.cpp) ----
  // The tangent where the cosine is 0.
  static constexpr int32_t TAN_INFINITE = 0x7fffffff;
  // min + |r| mod (max - min) for one step r of s_random (max itself when min == max): [min, max).
  static int32_t randomInt(int32_t min, int32_t max);
  // Floor of the square root for 0..2^32 - 1, 65535 above, 0 for negative values.
  static int32_t sqrt(int64_t v);
  // 8.8 results from the quarter-wave table s_cosTable (index 0..64), which boot loads.
  static int32_t cos(int32_t angle);
  static int32_t tan(int32_t angle);
  // The angle a in [from, to) with tan(a) <= t < tan(a + 1); 64, 192 or 0 when none qualifies.
  static int32_t findAngleByTan(int32_t from, int32_t to, int32_t t);
  static int32_t atan2Search(int32_t x, int32_t y);
  // The angle of (x, y), x first, 0..256 (just below +x gives 256). Components stay below 2^23: the
  // ratios are 32-bit products.
  static int32_t atan2(int32_t x, int32_t y);

  // ---- drawing helpers (cGame_draw.cpp) ----
  // The helpers without a Graphics argument draw on s_graphics. Only the screen Graphics
  // (s_screenGraphics) is cut by hand; every other Graphics relies on its clip.
  static void fillRect(int32_t x, int32_t y, int32_t w, int32_t h, javax_microedition_lcdui_Graphics* g);
  static void fillRectangle(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  static void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  static void drawLineOnGame(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  static void drawRGB(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w, int32_t h,
                      bool processAlpha, javax_microedition_lcdui_Graphics* g);
  static void getRGB(javax_microedition_lcdui_Image* image, IntArray* rgb, int32_t offset, int32_t scanLength,
                     int32_t x, int32_t y, int32_t w, int32_t h);
  // The clip cut to the fixed 800 x 480 screen; the empty rectangle when nothing is left.
  static void setClipOnScreen(int32_t x, int32_t y, int32_t w, int32_t h, javax_microedition_lcdui_Graphics* g);
  // One to three fills: the parts right of x = 800 and left of x = 0 are cut away first.
  static void fillTriangleClipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                  javax_microedition_lcdui_Graphics* g);
  // A w x h ARGB block, flipped (1 across, 2 up and down) or rotated (4, w and h swap) through a
  // sprite scratch buffer first; the unused argument is not looked at.
  static void drawRegion(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t offset, int32_t scanLength,
                         int32_t x, int32_t y, int32_t w, int32_t h, bool processAlpha, int32_t unused,
                         int32_t transform);
  // The transformed copy of a whole block (w x h after the transform), or null (logged) when the
  // block is not whole or does not fit the scratch buffer.
  static IntArray* transformBlock(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t w, int32_t h,
                                  int32_t transform);
  // The rectangle, cut to the clip, tiled with s_tintTile (its colour from setTintTileColor); the
  // clip is restored. Nothing without a tile.
  static void fillTranslucentRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  static void paintHighlightPanel(int32_t x, int32_t y, int32_t w, int32_t h);
  // A bar of frames of sprite table entry `sprite` wide enough for the text measured in font
  // `font` of s_sprites: left frame, middle frames, right frame. The text itself is the caller's.
  static void paintTextBar(int32_t font, int32_t sprite, String* text, int32_t x, int32_t y, int32_t margin,
                           int32_t leftFrame, int32_t middleFrame, int32_t rightFrame);
  // The sprite painters' pixel-effect hook: null when the caller draws nothing more, else the block
  // to draw (its size and alpha in s_effectResult*).
  static IntArray* drawRGBWithEffect(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t x, int32_t y,
                                     int32_t w, int32_t h, int32_t transform, bool processAlpha, bool alphaFlag);
  static void drawRGBScaled(javax_microedition_lcdui_Graphics* g, IntArray* src, IntArray* scratch, int32_t x,
                            int32_t y, int32_t w, int32_t h, int32_t percent, int32_t value, bool processAlpha,
                            bool alphaMode);
  // Test seam: the Graphics natives the helpers fill triangles and draw blocks with.
  static void (*s_fillTrianglePrimitive)(javax_microedition_lcdui_Graphics* g, int32_t x1, int32_t y1, int32_t x2,
                                         int32_t y2, int32_t x3, int32_t y3);
  static void (*s_drawRGBPrimitive)(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t offset,
                                    int32_t scanLength, int32_t x, int32_t y, int32_t w, int32_t h,
                                    bool processAlpha);

  // ---- sound calls (cGame_sound.cpp; the sound manager is BraeLibPlayer's static side) ----
  // Every request is priority 0 and volume 100, looping endlessly or playing once; nothing is
  // requested while a cut-scene is skipped. Channel 0 carries music, 1 and 2 effects.
  // With music or effects on (either one: the caller picks the flag of its channel).
  static void playSound(int32_t channel, int32_t sound, bool loop);
  static void playMusic(int32_t sound, bool loop);
  // On channel 1 unless its player plays, else channel 2, else dropped.
  static void playEffect(int32_t sound);
  static void playEffectChannel2First(int32_t sound);
  static void stopSoundIfMusicOn(int32_t channel);
  // With music on, a stop for channels 0, 1 and 2.
  static void stopMusicAndEffects();
  // 1 for levels 0, 1 and 6; 2 for levels 2, 3 and 7; 4 for the others.
  static int32_t getLevelMusic();

  // ---- pixel utilities (game/world/cGame_pixels.cpp) ----
  static constexpr int32_t TINT_TILE_SIZE = 16;
  // The w x h block of rgb starting at srcX + scanLength * srcY, drawn at (x, y); on the screen
  // Graphics cut to clipWidth x clipHeight first.
  static void drawRGBClipped(javax_microedition_lcdui_Graphics* g, int32_t clipWidth, int32_t clipHeight, IntArray* rgb,
                             int32_t scanLength, int32_t srcX, int32_t srcY, int32_t x, int32_t y, int32_t w,
                             int32_t h, bool processAlpha);
  // Fills the 16 x 16 tile (made on first use) with the colour, unless it holds that colour already.
  static void setTintTileColor(int32_t argb);

  // ---- typed tables, string table and text package (game/world/cGame_texts.cpp) ----
  // Text package: N (u32), the end offsets of texts 0..N-1 (u32 each, text 0 starts at 0), then the
  // text bytes. A package is read whole and checked before anything is kept: a negative N, offsets
  // that fall back or past the bytes, or bytes cut short leave the package empty. Text i is null
  // when it is empty or i is outside 0..N-1.
  static constexpr int32_t EMPTY_TEXT = 21;
  static constexpr int32_t PAD_ZERO_TEXT = 33;
  static constexpr int32_t UTF8_ENCODING_TEXT = 68;
  static constexpr int32_t STRING_TABLE_FILE_TEXT = PackTables::STRING_TABLE_FILE;
  static constexpr int32_t NUMBER_SEPARATOR_TEXT = 167;
  static constexpr int32_t THOUSANDS_DOT_TEXT = 171;
  static constexpr int32_t THOUSANDS_COMMA_TEXT = 238;
  static constexpr int32_t PAD_TWO_ZEROS_TEXT = 239;
  static void staticInitTexts();
  // Loads the string table once (a short or missing table leaves it unset); the pack stream that was
  // open before is put back.
  static void loadStringTable(String* fileName);
  // String `type` of the table; the empty text when the table is unset or has no such string.
  static String* getPackString(int32_t type);
  // getPackString without the usage report.
  static String* packString(int32_t type);
  // Reads the stream to its end as a text package; the bytes consumed (4 + 4N + text bytes), or 0
  // with an empty package when the bytes are no package.
  static int32_t loadTextPackage(java_io_InputStream* in);
  // Text `id` of the package; null for an empty text or an id outside it.
  static String* getText(int32_t id);
  // getText without the usage report.
  static String* textOf(int32_t id);
  // The package's own decoder: three-byte leads include F0-FF; malformed input is the empty text.
  static String* decodeUtf8(ByteArray* bytes, int32_t start, int32_t length);
  static void cacheAllTexts();
  static void unloadTextPackage();
  static void loadTextPackageFromPack(String* pack, int32_t item);
  // %s0..%s9 take args[0..9]; a placeholder without its argument is kept; null text gives null.
  static String* formatText(String* text, ObjectArray* args);
  static String* formatNumberWithSeparators(int32_t value, int32_t language, String* separator);

  // ---- saved settings, scores and progress (game/world/cGame_saves.cpp) ----
  // Three stores of one record each: settings (5 bytes), best scores (6) and progress (30, or 30 plus
  // a checkpoint snapshot). Every access opens the store, reads or replaces its record and closes it;
  // the saves (settings, scores, progress) hand their record to the stores' writer thread, so the
  // tick that saves never waits for the disk, and a read of a store waits for its save.
  // The record is the first one the store lists. A store that could not be read gets no write until
  // a read of it succeeds, so what is on disk is never replaced by values that were not loaded from
  // it; an invalid progress record is copied to a side store before a new game is written over it.
  static constexpr int32_t PROGRESS_STORE_TEXT = 168;
  static constexpr int32_t SCORES_STORE_TEXT = 169;
  static constexpr int32_t SETTINGS_STORE_TEXT = 170;
  static constexpr int32_t PROGRESS_SIZE = 30;
  static constexpr int32_t SNAPSHOT_WORK_SIZE = 40000;
  static constexpr int32_t LAST_LEVEL = 8;
  static constexpr int32_t MAX_UPGRADE_LEVEL = 3;
  // The side store of an invalid progress record: the progress store's name and this.
  static constexpr const char16_t* INVALID_PROGRESS_SUFFIX = u"-invalid";
  static void staticInitSaves();
  static void openSaveStore(String* store);
  static void closeSaveStore();
  // The store's record, or null; s_recordReadFailed tells a failure (the store then gets no write
  // until a read succeeds) from a store without a record.
  static ByteArray* readRecord(String* store);
  // False when nothing was written.
  static bool writeRecord(String* store, ByteArray* data, int32_t off, int32_t len);
  // writeRecord with the files written behind; false when nothing was handed over.
  static bool writeRecordLater(String* store, ByteArray* data, int32_t off, int32_t len);
  static void saveSettings();
  static void loadSettings();
  static void clearScoreTable();
  static void loadScoreTable();
  static void saveScoreTable();
  static void updateBestScore();
  static void saveProgress();
  static void newGame();
  static void loadProgress();
  static void saveCheckpoint();
  // Null when there is no player.
  static ByteArray* snapshotActors();
  static void saveLevelCounters();
  static void restoreLevelCounters();
  // Whether bytes[0..) is a whole snapshot: records that tile it, the first of a player type, the
  // rest of saved types, and (objectCount >= 0) level-object indices inside 0..objectCount-1.
  static bool checkSnapshot(ByteArray* bytes, int32_t objectCount);
  // Levels 6, 7 and 8 keep a best score.
  static bool isScoredLevel(int32_t level);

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
  static constexpr int32_t GEOMETRY_ITEM = PackTables::GEOMETRY_ITEM;
  static constexpr int32_t PROP_LIST_SIZE = 400;
  static constexpr int32_t ACTOR_LIST_SIZE = 1300;
  static constexpr int32_t SECONDARY_LIST_SIZE = 150;
  static constexpr int32_t DRAW_LIST_SIZE = 1600;
  static constexpr int32_t RECORD_WALL = 1;
  static constexpr int32_t RECORD_FLOOR_RECT = 2;
  static constexpr int32_t RECORD_SIDE = 4;
  static constexpr int32_t RECORD_FLOOR_TRIANGLE = 8;
  static constexpr int32_t RECORD_DUPLICATE = 0x400;
  static constexpr int32_t LEVEL_COUNT = PackTables::LEVEL_COUNT;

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

  // ---- incremental loader and level sprites (game/world/cGame_loading.cpp, cGame_levelSprites.cpp) ----
  // A level's sprites are chosen before any of them is read: the marks come from the draw list, the
  // geometry its actors name and the scripts' spawn instructions, then only marked ids are loaded.
  // Sprites keep their raw module data only until their frame index images exist. A sprite whose item
  // is missing or bad leaves its slot empty (logged) and the rest of its step is skipped; painters
  // skip empty slots. Ids from data outside the tables mark nothing (logged).
  // The tables live in game/world/check/ (PackTables, SpriteTables), where datakit reads them too.
  static constexpr int32_t SPRITE_TABLE_SIZE = PackTables::SPRITE_TABLE_SIZE;
  static constexpr int32_t SHARED_SPRITE_COUNT = PackTables::SHARED_SPRITE_COUNT;
  static constexpr int32_t SURFACE_SPRITE_COUNT = PackTables::SURFACE_SPRITE_COUNT;
  static constexpr int32_t SPRITE_PACK_TEXT = PackTables::SPRITE_PACK;
  static constexpr int32_t STRING_TABLE_TEXT = PackTables::STRING_TABLE_FILE;
  static constexpr int32_t SOUND_PACK_TEXT = PackTables::SOUND_PACK;
  static constexpr int32_t PROMO_IMAGE_PACK_TEXT = PackTables::PROMO_IMAGE_PACK;
  static constexpr int32_t SURFACE_PACK_TEXT = PackTables::SURFACE_PACK;
  static constexpr int32_t SHARED_PACK_TEXT = PackTables::SHARED_PACK;
  static constexpr int32_t MARK_TRACE_TEXT = 172;
  // Per level 0..8: its view profile and its surface sprites (-1 none).
  static constexpr const auto& LEVEL_PROFILE = PackTables::LEVEL_PROFILE;
  static constexpr const auto& LEVEL_BACKDROP_SPRITES = PackTables::LEVEL_BACKDROP_SPRITES;
  static constexpr const auto& LEVEL_EXTRA_SURFACE_SPRITE = PackTables::LEVEL_EXTRA_SURFACE_SPRITE;
  static constexpr const auto& LEVEL_GROUND_SPRITE = PackTables::LEVEL_GROUND_SPRITE;
  static constexpr const auto& LEVEL_QUAD_SPRITE = PackTables::LEVEL_QUAD_SPRITE;
  static constexpr const auto& LEVEL_STRIP_SPRITE = PackTables::LEVEL_STRIP_SPRITE;
  // View distances by profile 0..4 (whole units), scaled by s_viewScale / 256.
  static constexpr const auto& PROFILE_UPDATE_DISTANCE = PackTables::PROFILE_UPDATE_DISTANCE;
  static constexpr const auto& PROFILE_MODEL_DISTANCE = PackTables::PROFILE_MODEL_DISTANCE;
  static constexpr const auto& PROFILE_GEOMETRY_DISTANCE = PackTables::PROFILE_GEOMETRY_DISTANCE;
  static constexpr const auto& PROFILE_ACTOR_DISTANCE = PackTables::PROFILE_ACTOR_DISTANCE;
  static constexpr const auto& PROFILE_PART_DISTANCE = PackTables::PROFILE_PART_DISTANCE;
  // Level sprites every level loads, whatever it marks.
  static constexpr const auto& FORCED_LEVEL_SPRITES = SpriteTables::FORCED_LEVEL_SPRITES;
  // Shared ids that loadActorSprite passes over.
  static constexpr const auto& SKIPPED_SHARED_SPRITES = SpriteTables::SKIPPED_SHARED_SPRITES;
  // Sprite id of the open pack (ASpriteEx::loadFromPack); null, logged, when its item is missing or bad.
  static ASpriteEx* loadPackSprite(int32_t id, int32_t paletteMask, bool buildImages, bool freeData);
  static void loadLevelSprites(int32_t id);
  static void loadActorSprite(int32_t id);
  static int32_t getSharedSpriteId(int32_t id);
  static bool markUsedSprites();
  static bool markActorSprites();
  static void markRecordSprites(int32_t setId);
  // Every sprite-table entry but the menus' 59, 60 and 61, every shared and surface sprite dropped.
  static void releaseSpriteTables();
  // releaseSpriteTables, and the quad span tables dropped.
  static void releaseLevelSprites();
  // Frees every slot of the image pools: the released sprites' images are no longer taken back from
  // them when a slot is reused, and the pools stop holding the sprites.
  static void clearSpriteSlotTable();
  static void setViewDistances();

  // The target cursor back at rest: no target chosen, the cursor idle.
  static void resetTargetCursor();

  // ---- actor lists and the playing tick (game/world/cGame_actors.cpp, cGame_tick.cpp) ----
  // The main list hands out slot numbers (the script names actors by them): an add takes the first
  // null slot below the count, else the slot at the count; a removal nulls the slot and trims the
  // count down past null slots. The secondary list (projectiles and effects) works alike. The draw
  // list has no holes and is kept in depth order. Every listed actor is also in the draw list, so an
  // add that either list cannot take is refused whole (logged).
  static constexpr int32_t LEVEL_FRAMES_MAX = 11;
  static constexpr int32_t COMPLETE_TAP_FRAMES = 24;
  // How often one tick may repeat the world update while a cut-scene is skipped.
  static constexpr int32_t SKIP_PASS_LIMIT = 10000;
  static constexpr int32_t LEVEL_PACK_TEXT = PackTables::LEVEL_PACK;
  // The slot, or -1 (logged) when the main list or the draw list is full or missing.
  static int32_t addActor(cActor* actor);
  // False when the secondary list or the draw list is full or missing.
  static bool addSecondaryActor(cActor* actor);
  // The position it was appended at, before the list is sorted; -1 (logged) when full or missing.
  static int32_t addToDrawList(Object* o);
  static void removeActor(cActor* actor);
  static void removeSecondaryActor(cActor* actor);
  static void removeFromDrawList(Object* o);
  // Rebuilds the actors of a checkpoint snapshot; stops (logged) at a record that does not fit.
  static void restoreCheckpointActors(ByteArray* snapshot);
  static void restoreCheckpoint();
  // One play tick: failed, restarted, complete, or the world advanced.
  static void tickPlaying(cGame* game);
  // The actor pass; the trigger zones and the running event come at its end.
  static void updateActors();
  static void updateButtonPrompt();
  // After the last tap of a completed level in the alternate mode.
  static void finishLevel();
  // Loading `type`, then `state`.
  static void loadThen(int32_t type, int32_t state);
  // Back to the main menu, the level's best score and counters saved.
  static void quitLevel();
  // The level pack opened from the archive and the level built again (at its checkpoint when
  // restoring); false, logged, when the level is refused, which leaves the world empty.
  static bool reloadLevel(bool restoring);
  static void healPlayer();
  // No zone current.
  static void resetZoneState();
  // The rebuilt level's actors put back as the checkpoint holds them, the player healed, the level
  // state and zone reset, and the level marked restarted.
  static void resumeAtCheckpoint();

  // ---- byte utilities of the record code (game/world/cGame_recordBytes.cpp) ----
  // Little-endian. An offset whose bytes are not all inside the array is logged; nothing is written
  // and the read gives 0.
  static void writeIntLE(ByteArray* data, int32_t offset, int32_t value);
  static int32_t readIntLE(ByteArray* data, int32_t offset);
  static void writeShortLE(ByteArray* data, int32_t offset, int32_t value);
  static int16_t readShortLE(ByteArray* data, int32_t offset);
  static void setFontPalette(int32_t font, int32_t palette);

  // ---- what the camera reads of the actors ----
  // The probe bit that stops a running shake.
  static constexpr int32_t PROBE_STOPS_SHAKE = 1 << 22;

  // ---- camera (game/world/cGame_camera.cpp) ----
  // A point in the world (24.8) and the projection the painters use: screen x = s_screenCentreX +
  // (x - camera x) * s_focalLength / d, screen y = s_horizonY + (camera z - z) * s_focalLength / d,
  // d = y - camera y. It follows a target actor (normally the player) or, without one, a level object
  // (the anchor), by mode: 0 jumps (an anchor is approached over s_cameraApproachSteps), 1 springs,
  // 2 scrolls x at s_cameraVelX; any other mode is logged once and becomes 0.
  static constexpr int32_t CAMERA_FOLLOW = 0;
  static constexpr int32_t CAMERA_SPRING = 1;
  static constexpr int32_t CAMERA_SCROLL = 2;
  static constexpr int32_t DEFAULT_FOCAL_LENGTH = 450;
  static constexpr int32_t DEFAULT_SCREEN_CENTRE_X = 400;
  static void updateCamera();
  static void setCameraTarget(cActor* actor, int32_t steps);
  // Nothing reads what the player behaviours pass here.
  static void setViewHint(int32_t value);
  static void setCameraFollow(cActor* actor, int32_t steps, int32_t sx, int32_t sy, int32_t sz);
  static void setCameraAnchor(int32_t object, int32_t steps, int32_t sx, int32_t sy, int32_t sz);
  static void setCameraAnchorHold(int32_t object, int32_t steps, int32_t hold, int32_t sx, int32_t sy, int32_t sz);
  static void setCameraOffset(int32_t x, int32_t y, int32_t z);
  static void setCameraMode(int32_t mode);
  static void setScreenLockMode(int32_t speed);
  // Back to the player; without a player the position stays.
  static void resetCamera();
  static void resetFocalLength();
  static void setProjectionTarget(int32_t focal, int32_t horizon, int32_t steps);
  static void shakeCamera(int32_t duration, int32_t strength);
  static int32_t clampCameraSideShift();
  // True when it placed the camera itself this tick.
  static bool debugCameraControl();
  // Test seam: when set, draws the random numbers of the camera shake, of the effects and of the
  // actors' construction (placement jitter, timers, first poses) in place of randomInt.
  static inline int32_t (*s_testRandom)(int32_t min, int32_t max) = nullptr;
  // randomInt, or the test's draw when one is installed: every game-world draw goes through here.
  static int32_t drawRandom(int32_t min, int32_t max) {
    return s_testRandom ? s_testRandom(min, max) : randomInt(min, max);
  }

  // ---- depth order of the draw list (game/world/cGame_drawOrder.cpp) ----
  // Nearest (smallest y) first; equal y by sideways distance from the player, nearest first; equal keys
  // keep their order. The world painter walks the list backwards.
  static void sortDrawList();

  // ---- rays and particles (game/world/cGame_effects.cpp) ----
  // Screen-space overlays of the world. A particle is int[8]: x, y, start x, start y (both starts 0:
  // dead, spawned again), amplitude, reach, period (ticks, at least 1), age.
  static constexpr int32_t RAY_COUNT = 5;
  static constexpr int32_t PARTICLE_COUNT = 20;
  static constexpr int32_t PARTICLE_X = 0;
  static constexpr int32_t PARTICLE_Y = 1;
  static constexpr int32_t PARTICLE_START_X = 2;
  static constexpr int32_t PARTICLE_START_Y = 3;
  static constexpr int32_t PARTICLE_AMPLITUDE = 4;
  static constexpr int32_t PARTICLE_REACH = 5;
  static constexpr int32_t PARTICLE_PERIOD = 6;
  static constexpr int32_t PARTICLE_AGE = 7;
  static constexpr int32_t PARTICLE_FIELDS = 8;
  static void initRays();
  static void initParticles();
  static void initEffects();
  static bool areRaysActive();
  static bool areParticlesActive();
  static void updateRays();
  static void updateParticles();
  static void updateEffects();
  // Draws on s_graphics, whatever g is.
  static void paintRays(javax_microedition_lcdui_Graphics* g);
  static void paintParticles(javax_microedition_lcdui_Graphics* g);
  static void paintEffects(javax_microedition_lcdui_Graphics* g);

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
  // The constant that names the open pack, -1 when none does (for the usage seam; allocates nothing).
  static int32_t openPackConstant();
  // readPackItem without the usage report.
  static ByteArray* readPackItemBytes(int32_t item);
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

  // ---- world painter, projected strips, boxes and quads (game/world/cGame_worldPaint.cpp,
  //      cGame_strips.cpp) ----
  // The world is painted back to front: backdrop, the draw list from its last (farthest) entry to its
  // first, the aiming cursor, rays, particles, button prompt, HUD and the bars of a form reset. Flat
  // geometry is projected through the camera in whole units: screen x = s_screenCentreX +
  // s_focalLength * X / D, screen y = s_horizonY + s_focalLength * (camera z - z) / D, nothing at
  // D < 1; products and slopes are 64-bit.
  static constexpr int32_t PROFILE_BACKDROP = 7;
  static constexpr int32_t PROFILE_PROPS = 5;
  static constexpr int32_t RESTART_TEXT = 40;
  static constexpr int32_t RESTART_TEXT_Y = 390;
  // Lateral cull of flat geometry: 3000 units either side of the camera (24.8).
  static constexpr int32_t LATERAL_CULL = 768000;
  // A ground strip is never drawn nearer than this (whole units).
  static constexpr int32_t STRIP_NEAREST = 120;
  static constexpr int32_t DASH_COLOUR = 0xD2A900;
  // Test seam: when set, the backdrop, floor, surface and overlay painters the world painter calls
  // (paintSky, paintBackground with top and bottom, paintFlatFloor, paintTexturedFloor,
  // paintPropSurface, paintButtonPrompt, paintHud) do not run; their calls come here instead.
  static inline void (*s_testWorldLayer)(const char* painter, cActor* prop, int32_t a, int32_t b) = nullptr;
  // The world view of the play-related states on s_graphics, with the restart cover while a restart
  // is pending.
  static void paintGame();
  static void paintWorld(javax_microedition_lcdui_Graphics* g);
  // Screen y of the point at the actor's depth and parameter 2 units above it; -1 nearer than 1 unit.
  static int32_t projectScreenY(cActor* a);
  // A shaded ground rectangle, colour stops c0..c3 down its rows.
  static void paintProjectedBox(javax_microedition_lcdui_Graphics* g, cActor* prop, int32_t c0, int32_t c1, int32_t c2,
                                int32_t c3);
  // A banded surface quad (24.8 world values) in 3-row bands, with centre dashes when dashed; a9 and
  // a10 are not used.
  static void paintProjectedQuad(javax_microedition_lcdui_Graphics* g, int32_t farLeftX, int32_t farRightX,
                                 int32_t nearLeftX, int32_t nearRightX, int32_t farY, int32_t nearY, int32_t farZ,
                                 int32_t nearZ, int32_t a9, bool a10, bool dashed);

  // ---- backdrop (game/world/cGame_backdrop.cpp, cGame_surfaces.cpp) ----
  // The backdrop is painted first in every world frame: a sky gradient rising from the ground line
  // with the level's sky image standing on that line, an optional far layer, and the ground below.
  // The ground line (s_groundTopY) is the highest far edge of the flat ground props in view, not the
  // camera's horizon. Colours are 0xAARRGGBB words; every fill is opaque.
  // The sprite that replaces the sky on level 1 while the player stands under cover.
  static constexpr int32_t COVER_SKY_SPRITE = 18;
  // The far layer used with the alternate sky.
  static constexpr int32_t ALTERNATE_FAR_LAYER = 3;
  // Sideways reach of the surface painters either side of the camera (3000 units, 24.8).
  static constexpr int32_t SURFACE_SIDE_REACH = 768000;
  static constexpr int32_t FLAT_FLOOR_COLOR = static_cast<int32_t>(0xFF7173A0u);
  static constexpr int32_t TEXTURED_FLOOR_FLAT_COLOR = static_cast<int32_t>(0xFF40393Du);
  // Height of one floor row image.
  static constexpr int32_t FLOOR_ROW_HEIGHT = 3;
  // The backdrop's colour tables, made once at class start-up.
  static void staticInitBackdrop();
  // Each byte of the two words blended by t (0..256) on its own, b0 + ((t * (b1 - b0)) >> 8), opaque.
  static int32_t blendColor(int32_t c0, int32_t c1, int32_t t);
  // The sky part of the world frame: sky image and far layer chosen, the ground line found, the sky
  // and the far layer painted. False, with nothing painted, when the level's surface sprites are
  // absent or the sky image it names is not loaded: the world frame is then abandoned.
  static bool paintSky(javax_microedition_lcdui_Graphics* g);
  // The ground line of this frame from the draw list (skyHeight: height of the sky image, 0 without).
  static int32_t findGroundLine(int32_t skyHeight);
  // The ground: the level's base colour over (0, top) .. (800, bottom), then its gradient bands from
  // s_groundTopY down.
  static void paintBackground(javax_microedition_lcdui_Graphics* g, int32_t top, int32_t bottom);
  // Whether the prop's world box lies in the surface painters' view: at least 1 unit in front of the
  // camera, not beyond the geometry view distance, within 3000 units to either side (all inclusive).
  static bool isSurfaceInView(cActor* prop);
  // Screen y of the surface's far edge; the default (480, or 480 + skyHeight on level 2) when the
  // prop is out of view or its far edge is not above its near edge on screen.
  static int32_t getFarEdgeScreenY(cActor* prop, int32_t skyHeight);
  // The general sloped or flat surface: one quad, or two when parameter 1 splits it.
  static void paintPropSurface(javax_microedition_lcdui_Graphics* g, cActor* prop);
  // Flag 0x08 props: one line per screen row.
  static void paintFlatFloor(javax_microedition_lcdui_Graphics* g, cActor* prop);
  // Flag 0x01 + 0x02 props: 3-pixel rows of s_floorRowImages, or two flat triangles with s_flatFloors
  // set or without row images.
  static void paintTexturedFloor(javax_microedition_lcdui_Graphics* g, cActor* prop);
  // Test seam: when set, the quads of paintPropSurface go here instead of to paintProjectedQuad.
  struct SurfaceQuad {
    int32_t farLeft, farRight, nearLeft, nearRight, yFar, yNear, zFar, zNear, step;
    bool a, b;
    bool operator==(const SurfaceQuad&) const = default;
  };
  static inline void (*s_testSurfaceQuad)(const SurfaceQuad& quad) = nullptr;
  // Test seam: when set, the sky painter takes each level's sky image and far layer from this table
  // instead of LEVEL_BACKDROP_SPRITES.
  static inline const int32_t (*s_testBackdropSprites)[2] = nullptr;

  // ---- level script, events and trigger zones (game/world/cGame_script.cpp, cGame_events.cpp,
  //      cGame_triggers.cpp) ----
  // A script runs to its end within one call; CALL_SCRIPT nests at most this deep (deeper calls are
  // logged and passed over). An instruction whose operands are fewer than its opcode reads, or name a
  // level object, script or event that does not exist, is logged and passed over, as is an event step
  // on a cast member that is missing.
  static constexpr int32_t MAX_SCRIPT_DEPTH = 16;
  // One call runs at most this many instructions, those of the scripts it calls included: scripts that
  // each call the next several times would otherwise multiply up to the depth bound and never end in
  // practice. What is left once they are spent is logged and passed over.
  static constexpr int32_t MAX_SCRIPT_STEPS = 4096;
  static void runScript(int32_t scriptId, int32_t arg);
  // run false: one pass over the event's timeline, true when all of it is done; run true: every
  // closing step once.
  static bool checkEvent(int32_t eventId, bool run);
  // The running event advanced one tick, closed and ended once its timeline is done.
  static void updateCurrentEvent();
  static void updateTriggerZones();
  // The level ends complete (the play tick takes over), or failed: back to the last checkpoint's
  // prompt when there is one, else to the main menu with the level's counters and checkpoint cleared.
  static void completeLevel();
  static void failLevel();
};
