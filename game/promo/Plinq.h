// Plinq (class 134): the in-game promotion module.
//
// From a data file of its own inside the data archive (string constant 20) and from the application's
// properties the module builds, once, a table of promotion items: one per promoted game, a banner, two
// list pages and a boxed site link (or, in extra mode, the games and one extra item). A promotion
// screen loads texts, a bitmap font and images from that file step by step, one step per update, then
// shows the items as pages: left and right page, up and down move through a list, select hands the
// chosen link to MIDlet::platformRequest (the platform asks the user and opens only http/https links)
// and ends the application. The main menu's badge blinks until the screen has been entered once; the
// existence of a record store (constant 72) keeps that fact across runs.
//
// Everything is static (GameStatics.def includes game/promo/PlinqStatics.def) and runs on the game
// thread: the screen states call update and paint once per frame, and the touch pass hands the
// pointer events to the three pointer bodies in arrival order. The object exists only to receive
// soft-key Commands, a mode this game leaves off.
//
// Against bad data: every parse stops at its entry's end. A header that overruns its entry (or a file
// without entry 0, with fewer than two offsets, or without a language code) leaves the module
// disabled; a loading step that overruns leaves that step's data null. Entries whose offsets fall or
// pass the resource are absent, nothing is allocated beyond the resource's size, and painting copes
// with every image, text and font part missing.
//
// The bodies are split by topic: Plinq.cpp (the object, start-up, init, Commands, forwarders),
// Plinq_data.cpp (file, readers, links, item tables), Plinq_loading.cpp (steps, texts, font),
// Plinq_text.cpp (bitmap text), Plinq_input.cpp (update, selection, hit test, pointer, pause),
// Plinq_paint.cpp (painting), Plinq_links.cpp (entering, opening links, direct mode, visited badge).
#pragma once

#include "classlib/lang/java_lang_Runnable.h"
#include "classlib/lcdui/javax_microedition_lcdui_CommandListener.h"
#include "runtime/Object.h"

#include <cstdint>

class ByteArray;
class IntArray;
class ObjectArray;
class ShortArray;
class String;
class java_io_InputStream;
class javax_microedition_lcdui_Command;
class javax_microedition_lcdui_Displayable;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class javax_microedition_midlet_MIDlet;

class Plinq : public Object, public java_lang_Runnable, public javax_microedition_lcdui_CommandListener {
 public:
  // Page states.
  static constexpr int32_t PAGE_LOADING = 0;
  static constexpr int32_t PAGE_SHOWN = 1;
  static constexpr int32_t PAGE_FINISHED = 4;
  static constexpr int32_t PAGE_PAUSED = 5;
  static constexpr int32_t PAGE_LINK_CHOSEN = 6;
  static constexpr int32_t PAGE_DIRECT_LINK = 7;
  // Action codes of update.
  static constexpr int32_t ACTION_NONE = 0;
  static constexpr int32_t ACTION_UP = 21;
  static constexpr int32_t ACTION_LEFT = 23;
  static constexpr int32_t ACTION_RIGHT = 24;
  static constexpr int32_t ACTION_SELECT = 25;
  static constexpr int32_t ACTION_BACK = 26;
  static constexpr int32_t ACTION_SELECT_BUTTON = 27;
  static constexpr int32_t ACTION_DOWN = 32;
  // Item types.
  static constexpr int32_t TYPE_GAME = 4;
  static constexpr int32_t TYPE_BANNER = 5;
  static constexpr int32_t BADGE_BLINK_MS = 800;
  static constexpr int32_t LINK_SLEEP_MS = 200;
  static constexpr int32_t MASK_ALL = 7;
  static constexpr int32_t UI_IMAGES = 14;
  static constexpr int32_t LINE_WIDTHS = 10;
  static constexpr int32_t MAX_BREAK_LINES = 24;

  // String constants: file, property keys, special values and separators.
  static constexpr int32_t DATA_FILE_TEXT = 20;
  static constexpr int32_t EMPTY_TEXT = 21;
  static constexpr int32_t NO_LINK_TEXT = 31;
  static constexpr int32_t OFF_LINK_TEXT = 32;
  static constexpr int32_t ZERO_TEXT = 33;
  static constexpr int32_t KEY_VALUE_TEXT = 34;
  static constexpr int32_t PARAMETER_SEPARATOR_TEXT = 35;
  static constexpr int32_t SITE_KEY_TEXT = 36;
  static constexpr int32_t PLACEHOLDER_TEXT = 37;
  static constexpr int32_t GAME_PROPERTY_PREFIX_TEXT = 38;
  static constexpr int32_t POSITION_PARAMETER_TEXT = 39;
  static constexpr int32_t SITE_PARAMETER_TEXT = 40;
  static constexpr int32_t SITE_PARAMS_PROPERTY_TEXT = 41;
  static constexpr int32_t LIST_TEMPLATE_CODE_TEXT = 42;
  static constexpr int32_t LIST_SITE_CODE_TEXT = 43;
  static constexpr int32_t LIST_KEY_SEPARATOR_TEXT = 44;
  static constexpr int32_t WIDE_FONT_TEXT = 46;
  static constexpr int32_t TEMPLATE_PROPERTY_TEXT = 49;
  static constexpr int32_t PARAMETER_MARK_TEXT = 50;
  static constexpr int32_t GAME_PARAMS_PROPERTY_TEXT = 51;
  static constexpr int32_t SITE_PROPERTY_TEXT = 52;
  static constexpr int32_t BANNER_TEXT_PROPERTY_TEXT = 53;
  static constexpr int32_t BANNER_KEY_TEXT = 54;
  static constexpr int32_t BANNER_LINK_PROPERTY_TEXT = 55;
  static constexpr int32_t LIST_A_PARAMS_PROPERTY_TEXT = 56;
  static constexpr int32_t LIST_B_PARAMS_PROPERTY_TEXT = 57;
  static constexpr int32_t BOXED_PARAMETER_TEXT = 58;
  static constexpr int32_t DIRECT_LANGUAGE_TEXT = 64;
  static constexpr int32_t DIRECT_KEY_TEXT = 65;
  static constexpr int32_t DIRECT_PROPERTY_TEXT = 66;
  static constexpr int32_t LINE_SEPARATOR_TEXT = 67;
  static constexpr int32_t TEXT_ENCODING_TEXT = 68;
  static constexpr int32_t BOXED_LANGUAGE_A_TEXT = 69;
  static constexpr int32_t BOXED_LANGUAGE_B_TEXT = 70;
  static constexpr int32_t LANGUAGE_PARAMETER_TEXT = 71;
  static constexpr int32_t VISITED_STORE_TEXT = 72;
  static constexpr int32_t SOFT_BREAK_LANGUAGE_TEXT = 86;
  static constexpr int32_t SOFT_BREAK_TEXT = 87;
  static constexpr int32_t DATA_FILE_NAME_TEXT = 88;
  static constexpr int32_t DATA_FOLDER_TEXT = 89;
  static constexpr int32_t LIST_PROPERTY_KEYS_TEXT = 90;  // 90, 91, 92

  // ---- the object (Plinq.cpp) ----
  void* getInterface(int classId) override;
  void run() override;
  void commandAction(javax_microedition_lcdui_Command* command,
                     javax_microedition_lcdui_Displayable* displayable) override;
  void initFields();
  void init();

  // ---- start-up, init, Commands and forwarders (Plinq.cpp) ----
  static void staticInit();
  // The first call with a canvas keeps midlet and canvas and builds the item tables; every call sets
  // the screen values.
  static void init(javax_microedition_midlet_MIDlet* midlet, Object* canvas, int32_t width, int32_t height,
                   Object* commandTarget);
  static void initDefault(javax_microedition_midlet_MIDlet* midlet, Object* canvas, int32_t width,
                          int32_t height);
  static void setScreenValues(int32_t width, int32_t height);
  static void removeCommands();
  static String* getAppProperty(String* key);
  static java_io_InputStream* openResource(String* name);
  static javax_microedition_lcdui_Image* createImage(ByteArray* data, int32_t offset, int32_t length);
  static void fillTriangle(javax_microedition_lcdui_Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           int32_t x3, int32_t y3);
  static void drawRegion(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image, int32_t x,
                         int32_t y, int32_t w, int32_t h, int32_t transform, int32_t dx, int32_t dy);
  // A missing image draws nothing.
  static void drawImage(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image, int32_t x,
                        int32_t y, int32_t anchor);
  // A missing image measures 0 x 0.
  static int32_t imageWidth(javax_microedition_lcdui_Image* image);
  static int32_t imageHeight(javax_microedition_lcdui_Image* image);
  static javax_microedition_lcdui_Image* uiImage(int32_t index);
  static javax_microedition_lcdui_Image* itemImage(int32_t item);
  static javax_microedition_lcdui_Image* listRowImage(int32_t list, int32_t code);

  // ---- the data file, readers, links and item tables (Plinq_data.cpp) ----
  static bool openDataFile();
  static ByteArray* readEntry(int32_t k);
  // Readers at Plinq::s_readPos. One that would pass the data's end answers -1 or null and leaves the
  // position at -1, where every later read fails too: a parse checks the position once at its end.
  static int32_t readU16(ByteArray* data);
  static ByteArray* readBytes(ByteArray* data);
  static javax_microedition_lcdui_Image* readImage(ByteArray* data);
  static ObjectArray* readStrings(ByteArray* data);
  static bool skipBytes(ByteArray* data, int32_t count);
  static bool isUsableLink(String* s, int32_t mask);
  static String* lookupLink(String* params, String* key, String* linkTemplate);
  static void buildPages();
  static bool parseHeader(ByteArray* header);
  static void computeTextNumbers();
  static void addItem(int32_t item, String* code, int32_t mask, int32_t paramsKey, String* linkTemplate);
  static void buildList(int32_t list, ObjectArray* codes, int32_t item, int32_t lastText, int32_t key);
  static int32_t countAvailable();
  static int32_t firstAvailable();
  static int32_t itemLoadStep(int32_t item);
  static int32_t isAvailable();
  static void closeIndex();
  static bool itemIsAvailable(int32_t item);
  static String* itemLink(int32_t item);
  static int32_t itemType(int32_t item);
  static int32_t codeCount(int32_t list);
  static String* languageCode(int32_t language);
  static int32_t languageCount();

  // ---- staged loading and texts (Plinq_loading.cpp) ----
  static void loadStep(int32_t step);
  static void loadTexts();
  static void loadFont();
  static void loadImages(int32_t step);
  static javax_microedition_lcdui_Image* recolourPng(ByteArray* png, int32_t offset, int32_t length,
                                                     int32_t paletteIndex, int32_t rgb);
  static void finishLoading();
  static void releaseImages(bool all);
  static String* getText(int32_t number);

  // ---- bitmap text (Plinq_text.cpp) ----
  static int32_t glyphField(int32_t c, int32_t field);
  static void drawText(String* text, javax_microedition_lcdui_Graphics* g, int32_t width, int32_t x, int32_t y,
                       int32_t anchor);
  static void drawTextById(int32_t number, javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y,
                           int32_t anchor);
  static void drawTextWrapped(String* text, javax_microedition_lcdui_Graphics* g, int32_t width, int32_t x,
                              int32_t y, int32_t anchor);
  // Only the measurements of a text (Plinq::s_textWidth, s_textHeight, s_lineWidths).
  static void measureText(String* text);
  static ShortArray* computeLineBreaks(String* text, int32_t maxWidth, bool softBreaks);
  static String* wrapText(String* text, int32_t maxWidth, int32_t maxLines, bool softBreaks);
  static String* prepareSoftBreaks(String* text);
  static String* stripSoftBreaks(String* text);
  static void shapeBannerText();
  static void setClipClamped(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);

  // ---- input and update (Plinq_input.cpp) ----
  static bool update(int32_t action);
  static void selectItem();
  static int32_t getActionAt(int32_t x, int32_t y);
  static void pointerPressed(int32_t x, int32_t y);
  static void pointerDragged(int32_t x, int32_t y);
  static void pointerReleased(int32_t x, int32_t y);
  static void pause(bool hide);
  static void resetPointer();

  // ---- painting (Plinq_paint.cpp) ----
  static void paint(javax_microedition_lcdui_Graphics* g);
  static void paintPage(javax_microedition_lcdui_Graphics* g);
  static void paintListPage(javax_microedition_lcdui_Graphics* g);
  static void layoutSelectButton();
  static void paintSelectButton(javax_microedition_lcdui_Graphics* g);
  static void paintSoftKeys(javax_microedition_lcdui_Graphics* g);
  static void drawProgressBar(javax_microedition_lcdui_Graphics* g, int32_t y, int32_t width, int32_t value,
                              int32_t max);
  static void drawArrow(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t size, int32_t colour,
                        bool vertical, bool flip);
  static void fillGradient(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t rgbFrom, int32_t rgbTo, bool mirrored);
  static void setScreenSize();

  // ---- links and the visited flag (Plinq_links.cpp) ----
  static void openEntry(String* statusText, int32_t language);
  static void enterPage(String* statusText, int32_t language);
  static void openPendingUrl();
  static bool findLink();
  static void openLinkDirect();
  static void setVisited();
  static bool isVisited();
  static bool drawNewBadge(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* badge, int32_t x,
                           int32_t y, int32_t anchor);
};
