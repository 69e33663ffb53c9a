// cGame: the in-game HUD over the world (flash, message ticker, gauges, touch buttons, letterbox,
// level-failed prompt, level-complete panel) and the font-text helper the screens share.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"

#include <algorithm>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

GameStatics& S() { return gameStatics(); }

// MENU_FONT and ICON_SPRITE index cGame_sprites, while the panel, HUD and button sprites come from
// the sprite table. Paint records add 1000 to the first kind so that the two cannot be confused.
constexpr int32_t MENU_FONT = 2;
constexpr int32_t ICON_SPRITE = 26;
constexpr int32_t PANEL_SPRITE = 63;
constexpr int32_t HUD_SPRITE = 68;
constexpr int32_t BUTTON_SPRITE = 73;
constexpr int32_t PANEL_FRAME = 110;
constexpr int32_t TICKER_FRAME = 107;
constexpr int32_t ANCHOR_CENTRE = Graphics::HCENTER | Graphics::VCENTER;
constexpr int32_t ANCHOR_LEFT_CENTRE = Graphics::LEFT | Graphics::VCENTER;
constexpr int32_t TICKER_LEFT = 225;
constexpr int32_t TICKER_WIDTH = 350;
constexpr int32_t TICKER_Y = 79;
constexpr int32_t TICKER_STEP = 8;
constexpr int32_t LETTERBOX_STEP = 3;
// Compared before stepping by 3, so the bars pass from 78 to 81 and stop there.
constexpr int32_t LETTERBOX_FULL = 80;
constexpr int32_t HEALTH_LEFT = 78;
constexpr int32_t HEALTH_WIDTH = 90;
constexpr int32_t FAILED_TEXT = 18;
constexpr int32_t FAILED_SCORED_TEXT = 207;
constexpr int32_t COMPLETE_TEXT = 19;
constexpr int32_t CONTINUE_TEXT = 42;
constexpr int32_t LABEL_BACK = 2;
constexpr int32_t LABEL_RETRY = 5;
constexpr int32_t NO_LABEL = -1;

// Returns null for a missing table or an index outside it, and the slot itself may be empty, so
// callers test the result.
ASprite* interfaceSprite(int32_t index) {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || index < 0 || index >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[index]);
}

// A frame of a sprite of the game's sprite table, seen by the paint seam first.
void paintTableFrame(Graphics* g, int32_t sprite, int32_t frame, int32_t x, int32_t y, int32_t flags = 0) {
  // The first field tells the kind of record: 0 a frame, 1 a text, 3 a palette change, 4 a filled
  // rectangle. The record is made even when the sprite is absent.
  cGame::recordPaint({0, sprite, frame, x, y, flags, nullptr});
  if (ASprite* s = cGame::spriteTableEntry(sprite)) s->paintFrame(g, frame, x, y, flags, 0, 0);
}

// A missing sprite measures 0, which lets the gauge and panel arithmetic go on without a test of
// its own.
int32_t frameWidth(int32_t sprite, int32_t frame) {
  ASprite* s = cGame::spriteTableEntry(sprite);
  return s ? s->getFrameWidth(frame) : 0;
}

int32_t frameHeight(int32_t sprite, int32_t frame) {
  ASprite* s = cGame::spriteTableEntry(sprite);
  return s ? s->getFrameHeight(frame) : 0;
}

// A text in the menu font as its palette stands.
void drawMenuText(Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor) {
  if (!text) return;
  cGame::recordPaint({1, 1000 + MENU_FONT, 0, x, y, anchor, text});
  if (ASprite* font = interfaceSprite(MENU_FONT)) font->drawString(g, text, nullptr, x, y, anchor, true);
}

void fillRecorded(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  // For a fill, the record's flags field carries the width; the height is not recorded.
  cGame::recordPaint({4, 0, 0, x, y, w, nullptr});
  cGame::fillRect(x, y, w, h, g);
}

// Opens the clip to the whole screen rather than to an earlier one, so painters that narrow the
// clip cannot be nested inside another clip.
void restoreClip(Graphics* g) { cGame::setClipOnScreen(0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT, g); }

void paintDamageFlash(Graphics* g) {
  GameStatics& s = S();
  // During a scripted event the flash is neither drawn nor counted down, so what is left of it
  // resumes afterwards.
  if (s.cGame_damageFlash < 1 || s.cGame_scriptedEventRunning) return;
  Graphics::setColor(g, 0xFF0000);
  fillRecorded(g, 0, 0, 15, cGame::SCREEN_HEIGHT);
  fillRecorded(g, cGame::SCREEN_WIDTH - 15, 0, 15, cGame::SCREEN_HEIGHT);
  // Counted per painted frame: a value of 5 gives five frames of red side bars.
  --S().cGame_damageFlash;
}

void paintProgressGauge(Graphics* g) {
  const int32_t max = cGame::getProgressTableValue();
  const int32_t h = frameHeight(HUD_SPRITE, 2);
  // The gauge is revealed from the bottom by moving the clip's top edge. With a frame 100 high, a
  // maximum of 200 and 50 points, y is 150 * 100 / 200 + 8 = 83. A maximum of 0 avoids the
  // division and leaves the clip's top at 8.
  const int32_t y = max != 0 ? (max - S().cGame_progressPoints) * h / max + 8 : 8;
  cGame::setClipOnScreen(0, y, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT, g);
  paintTableFrame(g, HUD_SPRITE, 2, 0, 0);
  restoreClip(g);
}

// The unspent points: one digit below 10, else two, the count first limited to 99 (it is saved
// as a byte).
void paintUpgradePoints(Graphics* g) {
  GameStatics& s = S();
  if (s.cGame_upgradePoints < 10) {
    // Digit frames start at 3, so digit d is frame d + 3.
    paintTableFrame(g, HUD_SPRITE, s.cGame_upgradePoints + 3, 30, 30);
    return;
  }
  // The limit is written back to the game state, not just applied to the display.
  if (s.cGame_upgradePoints > 99) s.cGame_upgradePoints = 99;
  const int32_t points = s.cGame_upgradePoints;
  paintTableFrame(g, HUD_SPRITE, points / 10 + 3, 20, 30);
  paintTableFrame(g, HUD_SPRITE, points % 10 + 3, 40, 30);
}

// The bar cut at 78 + 90 * health / maximum; a player without a maximum has an empty bar.
void paintHealthBar(Graphics* g) {
  cActor* player = S().cActor_player;
  if (!player || player->m_maxHealth <= 0) return;
  // Health 50 of 200 gives 22 + 78 = 100, so the bar shows from 78 to 100. The product is taken in
  // 64 bits to keep large health values from wrapping.
  const int64_t end = int64_t{player->m_health} * HEALTH_WIDTH / player->m_maxHealth + HEALTH_LEFT;
  const int64_t right = std::min<int64_t>(end, cGame::SCREEN_WIDTH);
  // Health of zero or less leaves nothing to show, and the clip stays untouched.
  if (right <= HEALTH_LEFT) return;
  cGame::setClipOnScreen(HEALTH_LEFT, 0, static_cast<int32_t>(right - HEALTH_LEFT), cGame::SCREEN_HEIGHT, g);
  paintTableFrame(g, HUD_SPRITE, 1, HEALTH_LEFT, 14);
  restoreClip(g);
}

bool touchButtonsShown() {
  GameStatics& s = S();
  const int32_t state = s.cGame_state;
  if (state == GameState::PAUSE_MENU || state == GameState::PAUSE_OPTIONS || state == GameState::PAUSE_SOUND_MENU ||
      state == GameState::PAGE_VIEWER)
    return false;
  if (s.cGame_levelFailed || s.cGame_levelComplete || s.cGame_scriptedEventRunning) return false;
  cActor* player = s.cActor_player;
  // Without a player the buttons still show; the painters below therefore accept a null player.
  return !player || (player->m_state != 79 && player->m_state != 80);
}

// A touch button, dim (palette 1 of the button sprite) or not.
void paintButton(Graphics* g, int32_t frame, int32_t x, int32_t y, bool dim, int32_t flags = 0) {
  ASprite* buttons = cGame::spriteTableEntry(BUTTON_SPRITE);
  // The palette belongs to the whole sprite, so it is set back to 0 after the frame. Otherwise the
  // next buttons and the ammunition digits, drawn from the same sprite, would be dim as well.
  if (dim) {
    cGame::recordPaint({3, BUTTON_SPRITE, 0, 0, 0, 1, nullptr});
    if (buttons) buttons->setPalette(1);
  }
  paintTableFrame(g, BUTTON_SPRITE, frame, x, y, flags);
  if (dim && buttons) buttons->setPalette(0);
}

// Each direction has its own pressed frame, and the four straight ones answer to two key codes
// each. With no key held (-1) the pad rests on frame 2 undimmed; any other key belongs to another
// button and dims it.
void paintDirectionPad(Graphics* g, int32_t held) {
  int32_t frame = 2;
  bool dim = false;
  switch (held) {
    case -1: break;
    case 1: case 8: frame = 7; break;
    case 2: case 14: frame = 9; break;
    case 3: case 10: frame = 10; break;
    case 4: case 12: frame = 8; break;
    case 7: frame = 5; break;
    case 9: frame = 3; break;
    case 13: frame = 6; break;
    case 15: frame = 4; break;
    default: dim = true; break;
  }
  paintButton(g, frame, 40, 220, dim);
}

// While this holds, the second button is drawn dim even if its key is down, because it is tested
// before the held key.
bool secondButtonBlocked(cActor* player) {
  if (!player) return false;
  if (player->m_type == 24 || player->m_type == 25) return true;
  if (player->m_type == 20 && player->m_state == 7) return true;
  // Linked to a part-model object.
  return player->m_parent && player->m_parent->m_type == 10;
}

void paintTouchButtons(Graphics* g) {
  const int32_t held = cGame::getHeldKey();
  cActor* player = S().cActor_player;
  paintDirectionPad(g, held);
  // A held key dims the buttons it does not belong to. Each button tests its own key first, so
  // this flag matters only once that test has failed.
  const bool otherHeld = held != -1;
  bool highlighted = player && cActor::canPlayerAct(player);
  if (S().cGame_actionHint) {
    highlighted = true;
    // The hint lasts for one painting and must be set again to keep the button highlighted.
    S().cGame_actionHint = 0;
  }
  if (held == 11)
    paintButton(g, highlighted ? 18 : 14, 530, 310, false);
  else
    paintButton(g, highlighted ? 17 : 13, 530, 310, otherHeld);
  if (secondButtonBlocked(player))
    paintButton(g, 19, 630, 160, true);
  else if (held == 6)
    paintButton(g, 20, 630, 160, false);
  else
    paintButton(g, 19, 630, 160, otherHeld);
  const bool pauseTouched = S().cGame_softKeyTouched && S().cGame_touchedKey.load() == 18;
  paintButton(g, pauseTouched ? 34 : 33, cGame::SCREEN_WIDTH, 0, false, 1);
  const int32_t playerState = player ? player->m_state : -1;
  // In these two player states the button stays dim whether or not its key is held.
  if (playerState == 7 || playerState == 8)
    paintButton(g, 1, 700, 402, true);
  else if (held == 17)
    paintButton(g, 35, 700, 402, false);
  else
    paintButton(g, 1, 700, 402, otherHeld);
  // The stored count may leave 0..99; the two digits show it held inside.
  const int32_t ammo = std::clamp(S().cGame_ammoCount, 0, 99);
  // Digit frames start at 23 here: a count of 37 uses frames 26 and 30. The stored count is not
  // changed.
  paintTableFrame(g, BUTTON_SPRITE, ammo / 10 + 23, 758, 413);
  paintTableFrame(g, BUTTON_SPRITE, ammo % 10 + 23, 768, 413);
}

void paintLetterbox(Graphics* g) {
  // The bars are painted at their present height and stepped afterwards, so a change shows on the
  // next painting.
  const int32_t bar = S().cGame_letterbox;
  if (bar > 0) {
    Graphics::setColor(g, 0x000000);
    fillRecorded(g, 0, 0, cGame::SCREEN_WIDTH, bar);
    fillRecorded(g, 0, cGame::SCREEN_HEIGHT - bar, cGame::SCREEN_WIDTH, bar);
    Graphics::setColor(g, 0xFFFFFF);
    Graphics::drawLine(g, 0, bar, cGame::SCREEN_WIDTH, bar);
    Graphics::drawLine(g, 0, cGame::SCREEN_HEIGHT - bar, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT - bar);
  }
  GameStatics& s = S();
  if (!s.cGame_scriptedEventRunning) {
    // Once the event ends the bars shrink by 3 per painting, and the limit at 0 keeps the height
    // from going negative.
    if (s.cGame_letterbox >= 1) s.cGame_letterbox = std::max(0, s.cGame_letterbox - LETTERBOX_STEP);
    return;
  }
  if (s.cGame_letterbox < LETTERBOX_FULL) {
    s.cGame_letterbox += LETTERBOX_STEP;
    return;
  }
  // Reached only when the bars are fully open, so the skip icon never appears while they are still
  // moving.
  if (!s.cGame_eventSkippable || s.cGame_state == GameState::PAGE_VIEWER || s.cGame_levelFailed ||
      s.cGame_levelComplete)
    return;
  cGame::setFontPalette(MENU_FONT, 0);
  ASprite* icons = interfaceSprite(ICON_SPRITE);
  // The size comes from frame 8 although frame 4 or 5 is drawn, so the icon keeps its place when
  // touched.
  const int32_t w = icons ? icons->getFrameWidth(8) : 0, h = icons ? icons->getFrameHeight(8) : 0;
  const bool touched = S().cGame_softKeyTouched && S().cGame_touchedKey.load() == 19;
  const int32_t frame = touched ? 5 : 4, x = cGame::SCREEN_WIDTH - (w + 10), y = cGame::SCREEN_HEIGHT - (h + 15);
  cGame::recordPaint({0, 1000 + ICON_SPRITE, frame, x, y, 0, nullptr});
  if (icons) icons->paintFrame(g, frame, x, y, 0, 0, 0);
}

String* failedText() {
  GameStatics& s = S();
  if (!cGame::isScoredLevel(s.cGame_level)) return cGame::getText(FAILED_TEXT);
  ShortArray* counters = s.cGame_levelCounters;
  // The counters begin with level 6, so level 8 reads entry 2.
  const int32_t score = counters ? ShortArray::get(counters, s.cGame_level - 6) : 0;
  String* number = String::valueOfInt(score);
  // A pending exception ends the work before the next allocation, and null tells the caller there
  // is no text.
  if (Application::checkPending(0)) return nullptr;
  ObjectArray* args = ObjectArray::create(ID_String, 1);
  if (Application::checkPending(0)) return nullptr;
  ObjectArray::set(args, 0, number);
  String* text = cGame::getText(FAILED_SCORED_TEXT);
  return cGame::formatText(text, args);
}

void paintFailedPrompt(Graphics* g) {
  paintTableFrame(g, PANEL_SPRITE, PANEL_FRAME, 400, 240);
  cGame::setFontPalette(MENU_FONT, 0);
  String* text = failedText();
  if (Application::checkPending(0)) return;
  ASprite* font = interfaceSprite(MENU_FONT);
  if (text && font) {
    cGame::recordPaint({1, 1000 + MENU_FONT, 0, 400, 240, ANCHOR_CENTRE, text});
    // The text is wrapped to the width of the panel frame, and the resulting line table is also
    // kept in the shared game state.
    ShortArray* lines = font->wrapText(text, frameWidth(PANEL_SPRITE, PANEL_FRAME), 0, false);
    if (Application::checkPending(0)) return;
    S().cGame_modeChoiceLines = lines;
    if (lines) font->drawPage(g, text, lines, 400, 240, 0, -1, ANCHOR_CENTRE, -1);
  }
  GameStatics& s = S();
  // Scored levels are offered no retry label; other levels get both labels, set only while one is
  // missing.
  if (cGame::isScoredLevel(s.cGame_level)) {
    if (s.cGame_softKeyRight == NO_LABEL) cGame::setSoftKeys(LABEL_BACK, NO_LABEL);
  } else if (s.cGame_softKeyLeft == NO_LABEL || s.cGame_softKeyRight == NO_LABEL) {
    cGame::setSoftKeys(LABEL_BACK, LABEL_RETRY);
  }
}

// The panel opens from the centre over 8 ticks, its text slides in from the right, and a line
// blinks below once a tap is taken.
void paintCompletePanel(Graphics* g) {
  const int32_t k = S().cGame_levelCompleteFrames;
  // The clip grows with k around the screen's centre while the frame itself stays in place. At k =
  // 4 it is half the panel's width and height, and from k = 8 on the whole panel shows.
  const int32_t w = k * frameWidth(PANEL_SPRITE, PANEL_FRAME) / 8;
  const int32_t h = k * frameHeight(PANEL_SPRITE, PANEL_FRAME) / 8;
  cGame::setClipOnScreen((cGame::SCREEN_WIDTH - w) >> 1, (cGame::SCREEN_HEIGHT - h) >> 1, w, h, g);
  paintTableFrame(g, PANEL_SPRITE, PANEL_FRAME, 400, 240);
  restoreClip(g);
  // Starts at x = 1147 for k = 9 and moves 53 pixels left per tick, through 405 at k = 23, to rest
  // at 400 from k = 24.
  if (k > 8) drawMenuText(g, cGame::getText(COMPLETE_TEXT), std::max(1624 - 53 * k, 400), 240, ANCHOR_CENTRE);
  // Shown for 7 of every 15 state frames, those with remainder 8 to 14.
  if (k >= 23 && S().cGame_stateFrames % 15 > 7)
    cGame::drawFontText(MENU_FONT, 2, cGame::getText(CONTINUE_TEXT), 400, 330, ANCHOR_CENTRE);
}

}  // namespace

void cGame::drawFontText(int32_t font, int32_t palette, String* text, int32_t x, int32_t y, int32_t anchor) {
  // A text missing from the package is drawn as nothing, palette and all.
  if (!text) return;
  // Recorded before the sprite is looked up, so the records exist even if the font is missing.
  cGame::recordPaint({3, 1000 + font, 0, 0, 0, palette, nullptr});
  cGame::recordPaint({1, 1000 + font, 0, x, y, anchor, text});
  ASprite* f = interfaceSprite(font);
  if (!f) return;
  // The palette stays set after the call, which is why code using drawMenuText may need to choose
  // the font palette first.
  f->setPalette(palette);
  f->drawString(S().cGame_graphics, text, nullptr, x, y, anchor, false);
}

void cGame::paintHud(Graphics* g) {
  if (!Application::nullCheck(g)) return;
  // Painting order decides what lies on top: the flash and ticker go under the HUD frame, while
  // the letterbox, the prompts and the debug options come over the buttons.
  paintDamageFlash(g);
  if (S().cGame_messageTime > 0) paintTicker(g, S().cGame_messageTextId);
  // Fetching or wrapping text can leave an exception pending; the rest of the HUD is then skipped
  // for this painting.
  if (Application::checkPending(0)) return;
  paintTableFrame(g, HUD_SPRITE, 0, 0, 0);
  paintProgressGauge(g);
  paintUpgradePoints(g);
  paintHealthBar(g);
  if (touchButtonsShown()) paintTouchButtons(g);
  paintLetterbox(g);
  if (S().cGame_levelFailed) paintFailedPrompt(g);
  if (Application::checkPending(0)) return;
  if (S().cGame_levelComplete) paintCompletePanel(g);
  if (Application::checkPending(0)) return;
  paintDebugOptions();
}

void cGame::paintTicker(Graphics* g, int32_t textId) {
  setFontPalette(MENU_FONT, 0);
  String* text = getText(textId);
  if (Application::checkPending(0)) return;
  ASprite* font = interfaceSprite(MENU_FONT);
  int32_t w = 0;
  if (text && font) {
    font->updateStringSize(text, nullptr);
    w = S().ASprite_textWidth;
  }
  // The backing panel is left out once the text's right end has reached the left side of the
  // window.
  if (S().cGame_tickerX + w > TICKER_LEFT) paintTableFrame(g, PANEL_SPRITE, TICKER_FRAME, 400, 104);
  // Confines the text to x from 225 to 575, so a scrolling text appears and vanishes at the
  // panel's sides.
  setClipOnScreen(TICKER_LEFT, 0, TICKER_WIDTH, SCREEN_HEIGHT, g);
  if (w > TICKER_WIDTH) {
    // The pause menu freezes the scroll, but the text is still drawn where it stopped.
    if (S().cGame_state != GameState::PAUSE_MENU) S().cGame_tickerX -= TICKER_STEP;
    drawMenuText(g, text, S().cGame_tickerX, TICKER_Y, ANCHOR_LEFT_CENTRE);
    // The text must leave the window completely before it starts again at 575. A text 400 wide
    // going from 575 in steps of 8 restarts after 94 paintings, at x = -177.
    if (S().cGame_tickerX + w < TICKER_LEFT) S().cGame_tickerX = TICKER_LEFT + TICKER_WIDTH;
  } else {
    // A text that fits is centred at 400, the middle of the window, and leaves the scroll position
    // alone.
    drawMenuText(g, text, 400, TICKER_Y, ANCHOR_CENTRE);
  }
  restoreClip(g);
}
