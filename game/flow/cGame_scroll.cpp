// cGame: the scrolling text (state 14). One long text moves up under a fixed title; held keys speed
// it up or run it back. Leaving it after the completed story leads to the promotion screens when
// the module has something to offer.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Runs one long wrapped text upward beneath a fixed title. Entering resets two shared statics, the
// text's top y (cGame_loadingStep) and its speed; an update turns the held keys into a speed,
// measures the text and moves the top; painting draws the text at that y. Update and paint wrap
// the same body with the same font and width, so the measured height matches what is drawn.
GameStatics& S() { return gameStatics(); }

constexpr int32_t SMALL_FONT = 1;
constexpr int32_t MENU_FONT = 2;
constexpr int32_t TITLE_TEXT = 72;
constexpr int32_t BODY_TEXT = 97;
constexpr int32_t LABEL_BACK = 23;
constexpr int32_t BACK_SOUND = 9;
constexpr int32_t START_Y = 448;
// Just below the body's clip, which ends at 40 + 430 = 470, so a restarted text comes in from out
// of sight.
constexpr int32_t RESTART_Y = 480;
constexpr int32_t WRAP_WIDTH = 600;
constexpr int32_t BASE_SPEED = 2;
constexpr int32_t MAX_SPEED = 5;
// Negative because the update subtracts the speed: the top's y grows and the text moves down.
constexpr int32_t BACK_SPEED = -2;
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t ANCHOR_TOP_CENTRE = 17;
constexpr int32_t ALL_LINES = 999;

ASprite* smallFont() {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || sprites->m_length <= SMALL_FONT) return nullptr;
  return static_cast<ASprite*>(sprites->data()[SMALL_FONT]);
}

// Held since an earlier frame (not pressed in this one).
bool held(int32_t k) { return cGame::isKeyDown(k) && !cGame::isKeyPressed(k); }

void scrollLeave() {
  cGame::playMenuEffect(BACK_SOUND);
  if (Application::checkPending(0)) return;
  GameStatics& s = S();
  if (s.cGame_gameCompleted && s.Plinq_enabled) {
    const int32_t offered = Plinq::countAvailable();
    if (Application::checkPending(0)) return;
    if (offered > 0) {
      cGame::stopMusicAndEffects();
      if (Application::checkPending(0)) return;
      cGame::setState(GameState::PROMO_INTRO);
      return;
    }
  }
  cGame::setState(S().cGame_showPromoExit ? 24 : 7);
}

void scrollUpdate() {
  if (cGame::getPressedKey() == 19) {
    scrollLeave();
    if (Application::checkPending(0)) return;
  } else {
    GameStatics& s = S();
    // Held keys add 1 an update, so 2 becomes 3, 4, then 5 and stays there. In the frame of the
    // press itself held() is still false.
    if (held(18) || held(5) || held(11) || held(14) || held(2))
      s.cGame_scrollSpeed = std::min(s.cGame_scrollSpeed + 1, MAX_SPEED);
    else if (held(8) || held(1))
      s.cGame_scrollSpeed = BACK_SPEED;
    else
      s.cGame_scrollSpeed = BASE_SPEED;
  }
  String* body = cGame::scrollingBody();
  if (Application::checkPending(0)) return;
  const int32_t height = cGame::scrollingBodyHeight(body);
  if (Application::checkPending(0)) return;
  GameStatics& s = S();
  // Gone above the top, or run back below the bottom: from the bottom edge again.
  if (s.cGame_loadingStep + height < 0 || s.cGame_loadingStep > RESTART_Y) s.cGame_loadingStep = RESTART_Y;
  // A restart at 480 is moved in the same update, to 478 at base speed. Running back stops at 482:
  // that is over 480, is reset to 480, and 480 - (-2) is 482 again.
  s.cGame_loadingStep -= s.cGame_scrollSpeed;
}

void scrollPaint() {
  Graphics* g = S().cGame_graphics;
  if (g) {
    Graphics::setColor(g, 0x000000);
    Graphics::fillRect(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  }
  String* title = cGame::getText(TITLE_TEXT);
  if (Application::checkPending(0)) return;
  cGame::drawFontText(MENU_FONT, 2, title, 400, 18, ANCHOR_CENTRE);
  if (Application::checkPending(0)) return;
  // Keeps lines that scroll up from painting over the title; the full clip comes back at the end.
  if ((g = S().cGame_graphics)) Graphics::setClip(g, 0, 40, cGame::SCREEN_WIDTH, 430);
  String* body = cGame::scrollingBody();
  if (Application::checkPending(0)) return;
  ASprite* font = smallFont();
  if (body && font) {
    font->setPalette(0);
    ShortArray* lines = font->wrapText(body, WRAP_WIDTH, 0, false);
    if (Application::checkPending(0)) return;
    const int32_t y = S().cGame_loadingStep;
    if (cGame::s_testPaintRecorder) cGame::s_testPaintRecorder({1, 1000 + SMALL_FONT, 0, 400, y, ANCHOR_TOP_CENTRE, body});
    if (lines) font->drawPage(S().cGame_graphics, body, lines, 400, y, 0, ALL_LINES, ANCHOR_TOP_CENTRE, -1);
    if (Application::checkPending(0)) return;
  }
  if ((g = S().cGame_graphics)) Graphics::setClip(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
}

}  // namespace

String* cGame::scrollingBody() { return formatBodyText(BODY_TEXT); }

// Line count, the first element of the wrapped array, times the height of one line: 30 lines with
// spacing 2 and font height 18 give 600. Without a body, font or lines it is 0, and the text then
// restarts once its top passes 0.
int32_t cGame::scrollingBodyHeight(String* body) {
  ASprite* font = smallFont();
  if (!body || !font) return 0;
  ShortArray* lines = font->wrapText(body, WRAP_WIDTH, 0, false);
  if (Application::checkPending(0) || !lines || lines->m_length < 1) return 0;
  const int32_t count = lines->data()[0];
  ASprite* f = smallFont();
  if (!f) return 0;
  return count * (f->getLineSpacing() + f->getFontHeight());
}

void cGame::stateScrollingText(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      setSoftKeys(LABEL_BACK, -1);
      S().cGame_loadingStep = START_Y;
      S().cGame_scrollSpeed = BASE_SPEED;
      break;
    case MSG_UPDATE:
      scrollUpdate();
      break;
    case MSG_PAINT:
      scrollPaint();
      break;
    default:
      break;
  }
}
