// cGame: the page viewer (state 18), the help pages (state 21) and the message ticker. The viewer
// shows the queued pages one per tap over the frozen game (the level script queues them) or over
// black (the upgrade screen's explanation pages); the help pages are four fixed pages in a ring.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Shows text pages in two ways and prepares a scrolling message. queuePage collects pairs of text
// and picture; the viewer state steps through them by taps, paints the current pair with paintPage
// and drops the queue at the end or on the back key. The help state has a page number of its own
// and paints fixed texts wrapped with icons. Both load their sprites on entry through
// loadScreenSprite, which leaves them in the shared sprite table where the painters look them up.
// Body texts pass through formatBodyText, which fills in one application property.
GameStatics& S() { return gameStatics(); }

constexpr int32_t SMALL_FONT = 1;
constexpr int32_t MENU_FONT = 2;
constexpr int32_t SPRITE_PACK_TEXT = PackTables::SPRITE_PACK;
constexpr int32_t PROPERTY_KEY_TEXT = 173;
constexpr int32_t EMPTY_CONSTANT = 21;
constexpr int32_t COUNTER_SEPARATOR = 130;
constexpr int32_t HINT_SPRITE = 29;
constexpr int32_t PICTURE_SPRITE = 51;
constexpr int32_t ICON_SPRITE = 62;
constexpr int32_t SCREEN_SPRITE = 63;
constexpr int32_t LABEL_TAP = 42;
constexpr int32_t LABEL_SKIP = 221;
constexpr int32_t LABEL_BACK = 23;
constexpr int32_t HELP_TITLE = 70;
constexpr int32_t BACK_SOUND = 9;
constexpr int32_t PAGE_SOUND = 10;
// The counter must be above this, so the first tap that counts is in the seventh update after
// entry.
constexpr int32_t TAPS_FROM_TICK = 6;
constexpr int32_t TICKS_COUNTED = 10;
constexpr int32_t HELP_PAGE_COUNT = 4;
constexpr int32_t FROM_PAUSE_MENU = 5;
constexpr int32_t TEXT_LINE_HEIGHT = 25;
constexpr int32_t TICKER_WIDTH = 350;
constexpr int32_t TICKER_SPEED = 8;
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t ANCHOR_TOP_CENTRE = 17;
constexpr int32_t ANCHOR_TOP_LEFT = 20;
constexpr int32_t ALL_LINES = 999;
// The title of each page picture.
constexpr int32_t PAGE_TITLE_TEXT[cGame::PAGE_IMAGES] = {166, 167, 168, 169, 170, 171, 172, 173, 174};
constexpr int32_t HELP_LIST_0[] = {8, 9, 200};
constexpr int32_t HELP_LIST_1[] = {201, 11, 10};
// These three arrays are read with one row index and must keep the same length; paintHelpPage
// walks 3 rows.
constexpr int32_t HELP_ROW_Y[] = {150, 240, 340};
constexpr int32_t HELP_ROW_FRAME[] = {10, 1, 6};
constexpr int32_t HELP_ROW_TEXT[] = {12, 13, 14};

ASpriteEx* interfaceSprite(int32_t index) {
  return static_cast<ASpriteEx*>(ObjectArray::get(S().cGame_sprites, index));
}

void paintSpriteFrame(int32_t sprite, int32_t frame, int32_t x, int32_t y) {
  cGame::recordPaint({0, sprite, frame, x, y, 0, nullptr});
  if (ASprite* s = cGame::spriteTableEntry(sprite)) s->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

void fullClip() {
  if (Graphics* g = S().cGame_graphics) Graphics::setClip(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
}

void blackScreen() {
  if (Graphics* g = S().cGame_graphics) {
    // Comes before the fill, which an older, smaller clip would otherwise cut short.
    Graphics::setClip(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
    Graphics::setColor(g, 0x000000);
    Graphics::fillRect(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  }
}

// a + b, a missing text counting as empty.
String* join(String* a, String* b) {
  // Two missing texts give null, so a chain of joins survives a missing part without a check at
  // each step.
  if (!b) return a;
  if (!a) return b;
  return a->concat(b);
}

// True while the given key is being touched; the help page uses it to shift its side arrows.
bool touchKeyHeld(int32_t key) { return S().cGame_touchKeyActive && S().cGame_touchedKey.load() == key; }

// ---- page viewer ----

void viewerEnter() {
  GameStatics& s = S();
  // Reset on entry and not per page, so the waiting time applies to the first page shown.
  s.cGame_pageViewerTicks = 0;
  // A pool of -1 keeps loadScreenSprite from assigning an image pool. The call does nothing if the
  // sprite is already loaded.
  cGame::loadScreenSprite(PICTURE_SPRITE, true, false, -1);
  if (Application::checkPending(0)) return;
  cGame::loadScreenSprite(SCREEN_SPRITE, true, false, -1);
  if (Application::checkPending(0)) return;
  // The pages are still shown and turned, without their pictures.
  if (!cGame::spriteTableEntry(PICTURE_SPRITE))
    g_DebugLog("statePageViewer: no page pictures (sprite %d)", PICTURE_SPRITE);
  cGame::setSoftKeys(LABEL_SKIP, LABEL_TAP);
  S().cGame_pageIndex = 0;
  S().cGame_repaint = 1;
}

// Opened from the upgrade screen, the viewer changes state at once. Otherwise it stores state 13
// as a menu action, which handleMenuAction carries out after the closing transition. Callers drop
// the queue first.
void viewerEnd() {
  GameStatics& s = S();
  if (s.cGame_upgradeScreenOpen) {
    cGame::setState(GameState::LEVEL_END);
  } else {
    s.cGame_stateAfterLoading = 13;
    s.cGame_menuAction = cGame::ACTION_AFTER_LOADING;
  }
}

// A pending pointer release strictly inside the screen, taken.
bool tapped() {
  GameStatics& s = S();
  if (!s.cGame_pointerReleased.load()) return false;
  const int32_t x = s.cGame_releaseX.load(), y = s.cGame_releaseY.load();
  // A release on the border or outside is not taken: the flag stays set for whoever asks next.
  if (x <= 0 || x >= cGame::SCREEN_WIDTH || y <= 0 || y >= cGame::SCREEN_HEIGHT) return false;
  // Cleared so that one tap turns one page.
  s.cGame_pointerReleased.store(0);
  return true;
}

void viewerUpdate() {
  GameStatics& s = S();
  // Stops at 10, which is enough for the comparison with TAPS_FROM_TICK and keeps the counter from
  // growing.
  if (s.cGame_pageViewerTicks < TICKS_COUNTED) ++s.cGame_pageViewerTicks;
  if (cGame::getReleasedKey() == 19) {
    cGame::playMenuEffect(BACK_SOUND);
    if (Application::checkPending(0)) return;
    // The remaining pages are discarded with the queue, whether they were shown or not.
    cGame::dropPageQueue();
    viewerEnd();
  } else if (tapped() && S().cGame_pageViewerTicks > TAPS_FROM_TICK) {
    // A tap that came too early was already consumed by tapped(), so it is lost and does not turn
    // a page later.
    cGame::playMenuEffect(PAGE_SOUND);
    if (Application::checkPending(0)) return;
    GameStatics& r = S();
    // With 3 pages the tap on index 2 raises it to 3 and ends the viewer.
    if (++r.cGame_pageIndex >= r.cGame_pageCount) {
      cGame::dropPageQueue();
      viewerEnd();
    }
  }
  // Advances the transition in every update, and performs the change of state that viewerEnd may
  // have stored.
  cGame::handleMenuAction(true);
}

void viewerPaint() {
  GameStatics& s = S();
  // The flag governs the background; the page below is painted at every call.
  if (s.cGame_repaint || s.cGame_resumed.load()) {
    if (s.cGame_upgradeScreenOpen) {
      blackScreen();
    } else {
      cGame::paintGame();
      if (Application::checkPending(0)) return;
    }
    if (!S().cGame_dialogOpen) fullClip();
    // During a scripted event the game behind keeps moving, so it is painted every frame.
    if (!S().cGame_scriptedEventRunning) S().cGame_repaint = 0;
  }
  GameStatics& r = S();
  ObjectArray* queue = r.cGame_pageQueue;
  const int32_t index = r.cGame_pageIndex;
  // The queue is gone once the viewer has ended, yet painting goes on while the transition closes.
  if (!queue || index < 0 || index >= r.cGame_pageCount || index >= queue->m_length) return;
  IntArray* page = static_cast<IntArray*>(queue->data()[index]);
  if (!page || page->m_length < 2) return;
  // An entry holds the text id first and the picture second, as queuePage wrote them.
  cGame::paintPage(r.cGame_graphics, page->data()[0], page->data()[1]);
}

// ---- help pages ----

void helpEnter() {
  cGame::setSoftKeys(LABEL_BACK, -1);
  S().cGame_helpPage = 0;
  cGame::loadScreenSprite(HINT_SPRITE, true, false, -1);
  if (Application::checkPending(0)) return;
  cGame::loadScreenSprite(SCREEN_SPRITE, true, true, -1);
  if (Application::checkPending(0)) return;
  // The icon sprite goes to image pool 2 and its images are not built here. paintTextList needs it
  // for the icons inside the texts.
  cGame::loadScreenSprite(ICON_SPRITE, false, false, 2);
}

void helpUpdate() {
  const int32_t key = cGame::getReleasedKey();
  if (key == 3 || key == 10 || key == 4 || key == 12) {
    cGame::playMenuEffect(PAGE_SOUND);
    if (Application::checkPending(0)) return;
    // Going back adds 3 instead of subtracting 1, which avoids a negative remainder: from page 0,
    // (0 + 3) % 4 = 3.
    const int32_t step = key == 3 || key == 10 ? HELP_PAGE_COUNT - 1 : 1;
    S().cGame_helpPage = (S().cGame_helpPage + step) % HELP_PAGE_COUNT;
  } else if (key == 19) {
    cGame::playMenuEffect(BACK_SOUND);
    if (Application::checkPending(0)) return;
    // Changes state directly, without the closing transition. The parameter tells which of the two
    // menus to return to.
    cGame::setState(S().cGame_menuParam == FROM_PAUSE_MENU ? 10 : 7);
  }
}

// Makes a new array at each call, so pages 0 and 1 allocate one per paint. A null result is taken
// by paintTextList as an empty list.
IntArray* intList(const int32_t* values, int32_t n) {
  IntArray* list = newArray<IntArray>(n);
  if (list) std::copy(values, values + n, list->data());
  return list;
}

// A body text wrapped with the default icons at width, drawn centred on (x, y).
void paintIconText(int32_t textId, int32_t width, int32_t x, int32_t y) {
  String* text = cGame::formatBodyText(textId);
  if (Application::checkPending(0)) return;
  ASpriteEx* font = interfaceSprite(SMALL_FONT);
  if (!text || !font) return;
  cGame::recordPaint({1, 1000 + SMALL_FONT, 0, x, y, ANCHOR_CENTRE, text});
  // getIconLayout takes no text as argument, so keep this wrap directly before the draw that uses
  // the layout.
  ShortArray* lines = ASpriteEx::wrapTextWithDefaultIcons(font, text, width, 0);
  if (Application::checkPending(0) || !lines) return;
  font->drawPageWithDefaultIcons(S().cGame_graphics, text, lines, ASpriteEx::getIconLayout(), x, y, 0, ALL_LINES,
                                 ANCHOR_CENTRE);
}

void paintHelpPage(int32_t page) {
  switch (page) {
    case 0:
    case 1: {
      // The list is centred on y 240 with 40 pixels between texts.
      IntArray* list = page == 0 ? intList(HELP_LIST_0, 3) : intList(HELP_LIST_1, 3);
      cGame::paintTextList(list, 240, 40);
      break;
    }
    case 2:
      for (int32_t row = 0; row < 3; ++row) {
        ASprite* hints = cGame::spriteTableEntry(HINT_SPRITE);
        const int32_t h = hints ? hints->getFrameHeight(HELP_ROW_FRAME[row]) : 0;
        // Centres the picture on its row: a frame 60 high in the row at 150 starts at 120.
        paintSpriteFrame(HINT_SPRITE, HELP_ROW_FRAME[row], 50, HELP_ROW_Y[row] - h / 2);
        paintIconText(HELP_ROW_TEXT[row], 640, 415, HELP_ROW_Y[row]);
        if (Application::checkPending(0)) return;
      }
      break;
    case 3:
      paintIconText(15, 740, 400, 230);
      break;
    default:
      break;
  }
}

void helpPaint() {
  blackScreen();
  // The body painters of the help pages set no palette themselves, so the shared font is reset
  // here.
  if (ASpriteEx* small = interfaceSprite(SMALL_FONT)) small->setPalette(0);
  const int32_t page = S().cGame_helpPage;
  paintHelpPage(page);
  if (Application::checkPending(0)) return;
  String* title = cGame::getText(HELP_TITLE);
  if (Application::checkPending(0)) return;
  cGame::drawFontText(MENU_FONT, 2, title, 400, 18, ANCHOR_CENTRE);
  // Pages count from 0 inside and from 1 on screen: page 0 shows 1, the separator and 4.
  String* counter = join(StaticClass::getConstantString(EMPTY_CONSTANT), String::valueOfInt(page + 1));
  counter = join(counter, StaticClass::getConstantString(COUNTER_SEPARATOR));
  counter = join(counter, String::valueOfInt(HELP_PAGE_COUNT));
  if (Application::checkPending(0)) return;
  cGame::drawFontText(MENU_FONT, 2, counter, 400, 460, ANCHOR_CENTRE);
  // A held arrow moves outwards, the left one by 5 pixels and the right one by 12.
  paintSpriteFrame(SCREEN_SPRITE, 108, touchKeyHeld(3) ? 20 : 25, 240);
  paintSpriteFrame(SCREEN_SPRITE, 109, touchKeyHeld(4) ? 780 : 768, 240);
}

}  // namespace

// ---- the page queue ----

bool cGame::queuePage(int32_t textId, int32_t image) {
  // The picture number also selects the title in PAGE_TITLE_TEXT, so one outside the range is
  // refused here.
  if (image < 0 || image >= PAGE_IMAGES) {
    g_DebugLog("queuePage: picture %d of page %d does not exist, page dropped", image, textId);
    return false;
  }
  GameStatics& s = S();
  // The first page after a drop gets a new queue with all its pairs allocated; later pages only
  // fill them in.
  if (s.cGame_pageCount <= 0 || !s.cGame_pageQueue) {
    ObjectArray* queue = newObjectArray(PAGE_QUEUE_SIZE, ID_IntArray);
    S().cGame_pageQueue = queue;
    S().cGame_pageCount = 0;
    for (int32_t i = 0; queue && i < PAGE_QUEUE_SIZE; ++i) {
      IntArray* entry = newArray<IntArray>(2);
      ObjectArray::set(S().cGame_pageQueue, i, entry);
    }
  }
  GameStatics& r = S();
  // A full queue refuses the new page and keeps those already waiting.
  if (r.cGame_pageCount >= PAGE_QUEUE_SIZE) {
    g_DebugLog("queuePage: %d pages queued already, page %d dropped", r.cGame_pageCount, textId);
    return false;
  }
  IntArray* entry = static_cast<IntArray*>(ObjectArray::get(r.cGame_pageQueue, r.cGame_pageCount));
  // Covers a pair or queue that could not be allocated; the count stays unchanged.
  if (!entry || entry->m_length < 2) return false;
  entry->data()[0] = textId;
  entry->data()[1] = image;
  // Raised after both values are written, so the viewer does not reach a half-filled pair.
  ++r.cGame_pageCount;
  return true;
}

// The index goes back with the count, and the zero count makes the next queuePage build a new
// queue.
void cGame::dropPageQueue() {
  GameStatics& s = S();
  s.cGame_pageQueue = nullptr;
  s.cGame_pageCount = 0;
  s.cGame_pageIndex = 0;
}

// Passes the application property as the text's one argument. Null means a missing text or a
// pending exception, so callers check for the exception themselves.
String* cGame::formatBodyText(int32_t textId) {
  String* text = getText(textId);
  if (Application::checkPending(0) || !text) return nullptr;
  String* property = nullptr;
  if (javax_microedition_midlet_MIDlet* midlet = S().cGame_midlet) {
    property = midlet->getAppProperty(StaticClass::getConstantString(PROPERTY_KEY_TEXT));
    if (Application::checkPending(0)) return nullptr;
  }
  ObjectArray* args = newObjectArray(1, ID_String);
  // Without room for the arguments the text is returned unformatted.
  if (!args) return text;
  // Stays null when there is no midlet to ask.
  args->data()[0] = property;
  return formatText(text, args);
}

void cGame::loadScreenSprite(int32_t id, bool buildImages, bool freeData, int32_t pool) {
  ObjectArray* table = S().cGame_spriteTable;
  // A filled slot is left alone, so screens can call this at every entry. An id outside the table
  // is ignored.
  if (!table || id < 0 || id >= table->m_length || table->data()[id]) return;
  // Selects the pack that loadFromPack reads from, so it has to come first.
  openPack(StaticClass::getConstantString(SPRITE_PACK_TEXT), nullptr, 0);
  if (Application::checkPending(0)) return;
  ASpriteEx* sprite = ASpriteEx::loadFromPack(id, 1, buildImages, freeData);
  if (Application::checkPending(0)) return;
  if (sprite && pool >= 0) sprite->setImagePool(pool);
  // A null sprite leaves the slot empty, and the next call tries again.
  ObjectArray::set(S().cGame_spriteTable, id, sprite);
  closePackStream();
}

// ---- painters ----

void cGame::paintPage(Graphics* g, int32_t textId, int32_t image) {
  const bool overUpgrades = S().cGame_upgradeScreenOpen;
  // Over the upgrade screen everything sits 26 lower: the body starts at 50 instead of 24, the
  // title at 168 instead of 142.
  const int32_t o = overUpgrades ? 26 : 0;
  if (overUpgrades && g) {
    ASprite* screen = spriteTableEntry(SCREEN_SPRITE);
    // A missing sprite would give 0 - 6 = -6; the clamp turns that into an empty clip.
    const int32_t width = std::clamp((screen ? screen->getFrameWidth(17) : 0) - 6, 0, SCREEN_WIDTH);
    Graphics::setClip(g, 0, 0, width, SCREEN_HEIGHT);
  }
  paintSpriteFrame(SCREEN_SPRITE, 105, 360, 120 + o);
  // A queued picture is one of the titled ones (queuePage refuses the others).
  const bool known = image >= 0 && image < PAGE_IMAGES;
  // An unknown picture costs the page its picture and title; the body is still painted.
  if (known) paintSpriteFrame(PICTURE_SPRITE, image, 5, 160 + o);
  paintSpriteFrame(SCREEN_SPRITE, 18, 120, 165 + o);
  ASpriteEx* font = interfaceSprite(SMALL_FONT);
  String* body = formatBodyText(textId);
  if (Application::checkPending(0)) return;
  if (font && body) {
    font->setPalette(0);
    recordPaint({1, 1000 + SMALL_FONT, 0, 125, 24 + o, ANCHOR_TOP_LEFT, body});
    // Wrapped at 650 from x 125, so lines end at 775 at the latest.
    ShortArray* lines = font->wrapText(body, 650, 0, false);
    if (Application::checkPending(0)) return;
    if (lines) font->drawPage(g, body, lines, 125, 24 + o, 0, ALL_LINES, ANCHOR_TOP_LEFT, -1);
    if (Application::checkPending(0)) return;
  }
  if (known) {
    String* title = getText(PAGE_TITLE_TEXT[image]);
    if (Application::checkPending(0)) return;
    if ((font = interfaceSprite(SMALL_FONT)) && title) {
      recordPaint({1, 1000 + SMALL_FONT, 0, 184, 142 + o, ANCHOR_CENTRE, title});
      font->drawString(g, title, nullptr, 184, 142 + o, ANCHOR_CENTRE, false);
    }
  }
  // Undoes the narrowed clip, which would otherwise cut whatever is painted next.
  if (overUpgrades && g) Graphics::setClip(g, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

// Works in two passes: the first wraps the texts to add up the column's height, the second wraps
// them again and draws, since the top is not known before the heights are.
void cGame::paintTextList(IntArray* textIds, int32_t centreY, int32_t gap) {
  ASpriteEx* icons = static_cast<ASpriteEx*>(spriteTableEntry(ICON_SPRITE));
  // Set before the check for an empty list, so the icon sprite changes even when nothing is drawn.
  ASpriteEx::setIconSprite(icons);
  const int32_t n = textIds ? textIds->m_length : 0;
  if (n == 0) return;
  // The column's height first: each text's lines 25 pixels apart, gap between texts.
  int32_t height = (n - 1) * gap;
  for (int32_t i = 0; i < n; ++i) {
    String* text = formatBodyText(IntArray::get(textIds, i));
    if (Application::checkPending(0)) return;
    ASpriteEx* font = interfaceSprite(SMALL_FONT);
    if (!font || !text) continue;
    ShortArray* lines = ASpriteEx::wrapTextWithIcons(font, text, 740, 0, icons);
    if (Application::checkPending(0)) return;
    // The first element of the wrapped lines is their number. Texts of 2, 1 and 3 lines with gap
    // 40 make 80 + 150 = 230.
    height += (lines && lines->m_length > 0 ? lines->data()[0] : 0) * TEXT_LINE_HEIGHT;
  }
  // Centred on 240, a column 230 high starts at 125, and its texts at 125, 215 and 280.
  int32_t y = centreY - height / 2;
  for (int32_t i = 0; i < n; ++i) {
    String* text = formatBodyText(IntArray::get(textIds, i));
    if (Application::checkPending(0)) return;
    ASpriteEx* font = interfaceSprite(SMALL_FONT);
    if (!font || !text) {
      // A missing text still takes its gap, as the first pass counted a gap for it but no lines.
      y += gap;
      continue;
    }
    ShortArray* lines = ASpriteEx::wrapTextWithIcons(font, text, 740, 0, icons);
    if (Application::checkPending(0)) return;
    const int32_t count = lines && lines->m_length > 0 ? lines->data()[0] : 0;
    recordPaint({1, 1000 + SMALL_FONT, 0, 400, y, ANCHOR_TOP_CENTRE, text});
    font->drawPageWithIcons(S().cGame_graphics, text, lines, ASpriteEx::getIconLayout(), 400, y, 0, ALL_LINES,
                            ANCHOR_TOP_CENTRE, -1, icons, TEXT_LINE_HEIGHT);
    if (Application::checkPending(0)) return;
    // Must advance by the same line height as the first pass, or the column would no longer be
    // centred.
    y += count * TEXT_LINE_HEIGHT + gap;
  }
}

// Draws nothing: it stores the text id, how long the message lasts and where the ticker starts.
void cGame::showMessageBox(int32_t textId, int32_t minimumTicks) {
  S().cGame_messageTextId = textId;
  String* text = getText(textId);
  if (Application::checkPending(0)) return;
  // Stays 0 without a font or text, which leaves the message at its minimum time.
  int32_t width = 0;
  if (ASpriteEx* font = interfaceSprite(MENU_FONT); font && text) {
    font->updateStringSize(text, nullptr);
    if (Application::checkPending(0)) return;
    width = S().ASprite_textWidth;
  }
  // A text 450 wide needs (450 + 350) / 8 - 1 = 99 ticks, so a minimum of 40 gives 99 and one of
  // 120 stays 120. Up to 350 wide the minimum applies as it is.
  GameStatics& s = S();
  // Long enough for the text to scroll from x 575 until its end passes x 225.
  s.cGame_messageTime =
      width > TICKER_WIDTH ? std::max(minimumTicks, (width + TICKER_WIDTH) / TICKER_SPEED - 1) : minimumTicks;
  s.cGame_tickerX = TICKER_START_X;
}

// ---- the states ----

void cGame::statePageViewer(cGame*, int32_t message) {
  // A leave message has no effect here: the update drops the queue itself when the viewer ends.
  switch (message) {
    case MSG_ENTER:
      viewerEnter();
      break;
    case MSG_UPDATE:
      viewerUpdate();
      break;
    case MSG_PAINT:
      viewerPaint();
      break;
    default:
      break;
  }
}

void cGame::stateTextPages(cGame*, int32_t message) {
  // Leaving needs no work, as entry sets the page back to 0 and the loaded sprites stay in the
  // table.
  switch (message) {
    case MSG_ENTER:
      helpEnter();
      break;
    case MSG_UPDATE:
      helpUpdate();
      break;
    case MSG_PAINT:
      helpPaint();
      break;
    default:
      break;
  }
}
